/*
 * Builds the control menu for one window. addCommand adds each command with its help text, and
 * when the command is chosen it puts off both the status report and the action until the next pass
 * of the event loop. Each time the menu is about to show, updateStates enables only the commands
 * that fit the window's current maximised or minimised state.
 */
#include "WindowMenu.h"

#include "MenuHelp.h"

#include <QTimer>
#include <QWindow>

namespace tolvane {

WindowMenu::WindowMenu(QWidget* window, std::function<void(const QString&)> report)
    : QMenu(window), window_(window), report_(std::move(report))
{
    setObjectName(QStringLiteral("mnuWindowControl"));
    // The handle is fetched each time a command runs. windowHandle() can be null, and then move
    // and size do nothing.
    auto handle = [this] { return window_->windowHandle(); };
    restore_ = addCommand(QStringLiteral("mnuWinRestore"), QStringLiteral("恢复(&R)"),
                          QStringLiteral("恢复窗口"), QStringLiteral("Clicked Restore"),
                          [this] { window_->showNormal(); });
    move_ = addCommand(QStringLiteral("mnuWinMove"), QStringLiteral("移动(&M)"),
                       QStringLiteral("移动窗口"), QStringLiteral("Clicked on Move the Window"),
                       [handle] {
                           if (QWindow* w = handle()) w->startSystemMove();
                       });
    size_ = addCommand(QStringLiteral("mnuWinSize"), QStringLiteral("大小(&S)"),
                       QStringLiteral("改变窗口尺寸"), QStringLiteral("Clicked Size"), [handle] {
                           if (QWindow* w = handle())
                               w->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
                       });
    minimise_ =
        addCommand(QStringLiteral("mnuWinMinimise"), QStringLiteral("最小化(&N)"),
                   QStringLiteral("最小化窗口"), QStringLiteral("Clicked on Minimise the window"),
                   [this] { window_->showMinimized(); });
    maximise_ =
        addCommand(QStringLiteral("mnuWinMaximise"), QStringLiteral("最大化(&X)"),
                   QStringLiteral("最大化窗口"), QStringLiteral("Clicked on Maximise the window"),
                   [this] { window_->showMaximized(); });
    addSeparator();
    QAction* close = addCommand(QStringLiteral("mnuWinClose"), QStringLiteral("关闭(&C)"),
                                QStringLiteral("关闭窗口"), QStringLiteral("Clicked Close"),
                                [this] { window_->close(); });
    // The Alt+F4 shortcut is shown in the menu, which is only ever opened as a popup.
    close->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    close->setShortcutVisibleInContextMenu(true);
    addSeparator();
    about_ = addCommand(QStringLiteral("mnuWinAbout"), QStringLiteral("&关于Tolvane..."),
                        QStringLiteral("关于此系统"), QString(), [this] { emit aboutRequested(); });
    connect(this, &QMenu::aboutToShow, this, &WindowMenu::updateStates);
}

QAction* WindowMenu::addCommand(const QString& name, const QString& caption, const QString& help,
                                const QString& chosenText, std::function<void()> run)
{
    QAction* a = addAction(caption);
    a->setObjectName(name);
    a->setProperty(MenuHelp::kSystemHelp, help);
    // chosenText and run are captured by value, so each command keeps its own copy after
    // addCommand returns.
    connect(a, &QAction::triggered, this, [this, chosenText, run = std::move(run)] {
        // After the menus have closed (and panel 1 reads "就绪"), as the
        // command itself runs once the menu is gone.
        QTimer::singleShot(0, this, [this, chosenText, run] {
            // A command with no chosenText, such as the about command, writes nothing to the
            // status panel.
            if (!chosenText.isEmpty()) report_(chosenText);
            run();
        });
    });
    return a;
}

// For example, a maximised window enables only restore and minimise. A minimised window enables
// restore, move and maximise. A normal window enables everything except restore.
void WindowMenu::updateStates()
{
    const bool maximised = window_->isMaximized();
    const bool minimised = window_->isMinimized();
    restore_->setEnabled(maximised || minimised);
    move_->setEnabled(!maximised);
    size_->setEnabled(!maximised && !minimised);
    minimise_->setEnabled(!minimised);
    maximise_->setEnabled(!maximised);
}

}  // namespace tolvane
