#pragma once

#include "FindStatement.h"

#include <QWidget>
#include <memory>
#include <optional>

namespace tolvane {

namespace Ui {
class QueryWindow;
}

// "失业人员档案查询": finds archive records by a combination of criteria,
// exactly or as substrings, with up to three month ranges. Up to 1000 hits
// are listed in the window's own list; more go to the list window, which
// pages through them. One instance, a maximised child window of the main
// window; a double-click on a hit asks for it to be located in the archive
// entry window (the main window connects archiveLocateRequested).
class QueryWindow : public QWidget {
    Q_OBJECT
public:
    explicit QueryWindow(QWidget* parent = nullptr);
    ~QueryWindow() override;

    // The open query window in the main window's workspace, or nullptr.
    static QueryWindow* openInstance();

    // The criteria as the panel holds them now.
    FindCriteria criteria() const;
    // The statement of the current result: the last search the data file
    // accepted; nothing before the first one.
    const std::optional<SelectStatement>& currentResult() const { return current_; }

    // The most hits the window lists itself.
    static constexpr int kMaxListed = 1000;

    // The designed controls (QueryWindow.ui).
    const Ui::QueryWindow& ui() const { return *ui_; }

signals:
    // A hit's 编号 to locate in the archive entry window.
    void archiveLocateRequested(const QString& number);

public slots:
    void findExact();
    void searchFuzzy();
    void clearCriteria();
    void viewResult();
    void closeWindow();
    void locateSelected();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitTabStripToPanel();
    void watchEditorKeys();
    void runSearch(bool exact);
    void arrange();

    std::unique_ptr<Ui::QueryWindow> ui_;
    std::optional<SelectStatement> current_;
};

}  // namespace tolvane
