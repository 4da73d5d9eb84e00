#pragma once

#include <QMenu>
#include <functional>

namespace tolvane {

// The window's own menu: restore, move, size, minimise, maximise, close and
// "&关于Tolvane...". The title bar's menu belongs to the window manager here,
// so the main window offers this one on a right click on its menu bar,
// toolbar, status strip or empty workspace, and on Alt+Space.
class WindowMenu : public QMenu {
    Q_OBJECT
public:
    // report: writes the text of a chosen command into the status panel.
    WindowMenu(QWidget* window, std::function<void(const QString&)> report);

    QAction* aboutItem() const { return about_; }

signals:
    void aboutRequested();

private:
    QAction* addCommand(const QString& name, const QString& caption, const QString& help,
                        const QString& chosenText, std::function<void()> run);
    void updateStates();

    QWidget* window_;
    std::function<void(const QString&)> report_;
    QAction* restore_ = nullptr;
    QAction* move_ = nullptr;
    QAction* size_ = nullptr;
    QAction* minimise_ = nullptr;
    QAction* maximise_ = nullptr;
    QAction* about_ = nullptr;
};

}  // namespace tolvane
