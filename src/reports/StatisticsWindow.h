#pragma once

#include "statistics/CountTable.h"

#include <QWidget>
#include <memory>

class QPrinter;

namespace tolvane {

namespace Ui {
class StatisticsWindow;
}

// "统计报表": the archive's counts by 性别, 学历, 失业原因, 原单位, age band
// and month of 交档时间 and 调档时间, over the whole archive or a range of
// months, each as a table and a chart; the files due for hand-over at
// retirement. Reads only. The counts start once the window is on the screen,
// with their progress in the window's bar.
class StatisticsWindow : public QWidget {
    Q_OBJECT
public:
    explicit StatisticsWindow(QWidget* parent = nullptr);
    ~StatisticsWindow() override;

    const Ui::StatisticsWindow& ui() const { return *ui_; }
    // The tables of the last count (empty before the first), the retirement
    // table last.
    const QList<CountTable>& tables() const { return tables_; }
    // "全部档案" or the range counted.
    QString rangeText() const;

    // Paints the shown table and its chart on printer, one page.
    void paintReport(QPrinter& printer);

public slots:
    // Counts again with the range, top N and months chosen.
    void count();
    void showDueList();
    void preview();
    void printOut();
    void exportTables();

signals:
    // A count has finished (also when it was stopped).
    void counted();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showTable(int index);
    StatisticsRange chosenRange() const;
    QString heading() const;

    std::unique_ptr<Ui::StatisticsWindow> ui_;
    QList<CountTable> tables_;
    StatisticsRange counted_;
    bool started_ = false;
    bool counting_ = false;
};

}  // namespace tolvane
