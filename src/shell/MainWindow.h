#pragma once

#include "session/MainFrame.h"
#include "storage/SelectStatement.h"

#include <QMainWindow>
#include <memory>

class QMdiArea;
class QPrinter;

namespace tolvane {

namespace Ui {
class MainWindow;
}

class ArchiveWindow;
class MenuHelp;
class WindowMenu;

// The frame of the program: menus, toolbar, the workspace that holds the
// child windows, and the status strip. Closing it is the program's shutdown:
// the exit question (after a login, unless the session is unloading), the
// child windows, the data file, then the automatic backup after a login
// (without its questions while unloading, as at the end of the desktop
// session).
class MainWindow : public QMainWindow, public MainFrame {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up's first part: the window menu, menu help and menu icons.
    void setUpMenus();
    void decorateMenus();
    // A system that sets its printers up in its own control panel rather
    // than through the program; never this one.
    static bool systemSetsUpPrinters() { return false; }

    // MainFrame
    QWidget* frameWidget() override { return this; }
    QMdiArea* workspace() override;
    QMdiSubWindow* showChild(QWidget* window) override;
    void setStatusText(int panel, const QString& text) override;
    QString statusText(int panel) const override;
    QProgressBar* progressBar() override;
    QAction* menuItem(const QString& name) const override;
    void popupListMenu(const QPoint& globalPos) override;
    QPrinter& printer() override;

    const Ui::MainWindow& ui() const { return *ui_; }
    WindowMenu* windowMenu() const { return windowMenu_; }
    // The window menu at a screen position.
    void popupWindowMenu(const QPoint& globalPos);
    // True while the closing steps run (the exit question answered).
    bool isClosing() const { return closing_; }

public slots:
    // 系统(&S)
    void runBackup();
    void changePassword();
    void runOperatorRights();
    void changeOperator();
    void showOptions();
    void printerSetup();
    void viewLog();
    void clearLog();
    void exitSystem();
    // Compaction, started from the login window; it has no menu item.
    void compactFromMenu();
    // 资料(&Z), 工具(&T) and the toolbar's list of every archive
    void showArchiveWindow();
    void showQueryWindow();
    // A query hit's number located in the archive entry window, which is
    // opened first when needed and brought to the front when the row is found.
    void locateInArchiveWindow(const QString& number);
    void showArchiveList();
    // "统计报表", opened once and brought to the front after.
    void showStatistics();
    // A read-only list of statement in the list window under title (the
    // archive entry window's 列表).
    void showStatementList(const QString& title, const SelectStatement& statement);
    // 帮助(&H)
    void showHelpContents();
    void showHelpSearch();
    void showAbout();
    // The list pop-up menu's print, preview and export of currentList, under
    // the title kept in its tag.
    void printCurrentList();
    void previewCurrentList();
    void exportCurrentList();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The designed menus and toolbar get their commands, icons and the hidden
    // place of the list pop-up menu.
    void connectMenus();
    void connectToolbar();
    void connectListMenu();
    // The archive entry window in the workspace, if one is open.
    ArchiveWindow* archiveWindow() const;
    // A new archive entry window in the workspace, unless its opening fails.
    void openArchiveWindow();
    void setMenuHelp(const QString& name, const QString& help);
    void setMenuIcon(const QString& name, const QString& key);
    // The call point of the automatic backup at shutdown.
    void autoBackupOnExit();

    std::unique_ptr<Ui::MainWindow> ui_;
    WindowMenu* windowMenu_ = nullptr;
    MenuHelp* menuHelp_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
    bool closing_ = false;
};

}  // namespace tolvane
