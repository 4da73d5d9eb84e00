#pragma once

#include <QPoint>
#include <QString>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QPrinter;
class QProgressBar;
class QWidget;

namespace tolvane {

// What the windows below the main window may use of it: its status panels,
// progress bar, menu items, the workspace that holds the child windows and
// the list pop-up menu. The main window registers itself in the session.
class MainFrame {
public:
    virtual ~MainFrame() = default;

    // Owner of the program's dialogs and of modeless owned windows.
    virtual QWidget* frameWidget() = 0;
    virtual QMdiArea* workspace() = 0;
    // Adds window as a child window the first time, shows it and brings it
    // to the front. The child is destroyed when it closes.
    virtual QMdiSubWindow* showChild(QWidget* window) = 0;

    // Status bar panels 1 to 5, left to right.
    virtual void setStatusText(int panel, const QString& text) = 0;
    virtual QString statusText(int panel) const = 0;
    virtual QProgressBar* progressBar() = 0;

    // A menu item by its name (mnuCZY, mnuExit ...); nullptr when unknown.
    virtual QAction* menuItem(const QString& name) const = 0;
    // Opens the list pop-up menu at a screen position over currentList.
    virtual void popupListMenu(const QPoint& globalPos) = 0;
    // The program's printer, as the printer set-up left it.
    virtual QPrinter& printer() = 0;
};

}  // namespace tolvane
