#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QMenu;

namespace tolvane {

// Shows a help text in a status panel while a menu item is highlighted, by
// mouse or keyboard: the item's help text (its status tip) or else its
// caption, with " (无效)" for a disabled item, nothing for a separator, and
// "就绪" once the menus have closed. Items of the window menu carry a fixed
// text of their own (property kSystemHelp), shown whatever their state.
class MenuHelp : public QObject {
    Q_OBJECT
public:
    static constexpr auto kSystemHelp = "systemHelp";

    explicit MenuHelp(std::function<void(const QString&)> show, QObject* parent = nullptr);

    // Follows menu and, now and later, every submenu it holds.
    void attach(QMenu* menu);
    // The text for a highlighted item (nullptr: the space between items).
    static QString textFor(const QAction* action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void highlight(QAction* action);

    std::function<void(const QString&)> show_;
    QPointer<QAction> lastHighlighted_;
};

}  // namespace tolvane
