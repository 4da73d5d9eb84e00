#pragma once

#include <QWidget>
#include <array>
#include <memory>

class QLabel;
class QMdiSubWindow;
class QPushButton;

namespace tolvane {

class ListView;
class Recordset;

// "列表查看": shows a record set as a paged list, one row a record and one
// column a shown field. One instance, a maximised child window of the main
// window, hidden until a fill with records shows it. The list holds one page
// (100 rows unless the operator chose otherwise); only that page is read from
// the record set.
class ListWindow : public QWidget {
    Q_OBJECT
public:
    explicit ListWindow(QWidget* parent = nullptr);
    ~ListWindow() override;

    // The open list window, made (hidden, in the main window's workspace)
    // when there is none.
    static ListWindow* instance();
    // The open list window, or nullptr.
    static ListWindow* openInstance();

    // Sets the title line and the title used for the count line, the list's
    // tag and printing. The count line and tag change only with the next fill.
    void setStitle(const QString& NewTitle);
    // bR true: rs becomes the listed record set. With records, the window is
    // shown with every field and the first page; without, the rows go (the
    // columns stay) and the count line reads 0.
    void fill(bool bR, std::unique_ptr<Recordset> rs);
    // Rebuilds the columns from the column flags and shows the first page.
    void fillList();
    // Gives the window the focus; fails (error 5) while it is hidden.
    void giveFocus();

    Recordset* rFill() const { return rFill_.get(); }
    const QString& sTitle() const { return sTitle_; }
    float sngPageSize() const { return sngPageSize_; }
    float sngPageRows() const { return sngPageRows_; }
    // The sub-window that holds the window in the main window's workspace.
    QMdiSubWindow* subWindow() const;

    QLabel* LblBackColor;
    std::array<QLabel*, 2> LblTitle{};
    std::array<QLabel*, 2> lblNUM{};
    ListView* Lvw;
    QPushButton* cmdPrV;
    QPushButton* cmdPrint;
    QPushButton* cmdSet;
    QPushButton* CmdToOut;
    QPushButton* cmdNext;
    QPushButton* cmdPre;
    QPushButton* cmdAll;
    QPushButton* cmdListCount;
    QPushButton* cmdListCol;

public slots:
    void nextPage();
    void previousPage();
    void showAllRows();
    void askRowsPerPage();
    // List output and the column chooser (fPViewOutput.cpp).
    void previewList();
    void printOut();
    void printSelected();
    void exportRows();
    void chooseColumns();
    // Preview (bShow) of the selected rows.
    void printSelectedRows(bool bShow);

    // Registers Lvw as the list the main window's list pop-up menu acts on,
    // with the title as its tag.
    void registerCurrentList();
    // The details of the selected row in a message box.
    void showRecordDetails();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildControls();
    void fillHeader();
    void fillPage();
    void setCountLine(const QString& text);
    void showWindow();
    void arrange();
    void setBusy(bool busy);

    std::unique_ptr<Recordset> rFill_;
    QString sTitle_;
    float sngPageSize_ = 100;
    float sngPageRows_ = 0;
};

}  // namespace tolvane
