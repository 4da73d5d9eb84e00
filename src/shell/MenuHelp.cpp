#include "MenuHelp.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

namespace tolvane {

namespace {

// The caption as the operator reads it: mnemonic markers dropped, "&&" kept as "&".
QString readableCaption(const QString& caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&') out += u'&', ++i;
            continue;
        }
        if (caption[i] == u'\t') break;  // the shortcut column
        out += caption[i];
    }
    return out;
}

}  // namespace

MenuHelp::MenuHelp(std::function<void(const QString&)> show, QObject* parent)
    : QObject(parent), show_(std::move(show))
{
}

void MenuHelp::attach(QMenu* menu)
{
    if (!menu || menu->property("tolvaneMenuHelp").toBool()) return;
    menu->setProperty("tolvaneMenuHelp", true);
    menu->installEventFilter(this);
    connect(menu, &QMenu::hovered, this, &MenuHelp::highlight);
    connect(menu, &QMenu::aboutToHide, this, [this] {
        // Moving between the menus of the menu bar hides one and opens the
        // next; only when no menu is left open have the menus closed.
        QTimer::singleShot(0, this, [this] {
            if (QApplication::activePopupWidget()) return;
            lastHighlighted_ = nullptr;
            show_(QStringLiteral("就绪"));
        });
    });
    for (QAction* a : menu->actions())
        if (a->menu()) attach(a->menu());
}

QString MenuHelp::textFor(const QAction* action)
{
    if (!action || action->isSeparator()) return {};
    const QVariant fixed = action->property(kSystemHelp);
    if (fixed.isValid()) return fixed.toString();
    QString text = action->statusTip();
    if (text.isEmpty()) text = readableCaption(action->text());
    if (!action->isEnabled()) text += QStringLiteral(" (无效)");
    return text;
}

void MenuHelp::highlight(QAction* action)
{
    lastHighlighted_ = action;
    show_(textFor(action));
}

bool MenuHelp::eventFilter(QObject* watched, QEvent* event)
{
    // The menu itself reports only items it can activate; separators and
    // disabled items are found under the mouse here.
    if (event->type() == QEvent::MouseMove) {
        auto* menu = static_cast<QMenu*>(watched);
        const auto* move = static_cast<QMouseEvent*>(event);
        QAction* under = menu->actionAt(move->position().toPoint());
        if (under && under != lastHighlighted_) highlight(under);
    } else if (event->type() == QEvent::ActionAdded) {
        auto* added = static_cast<QActionEvent*>(event);
        if (added->action()->menu()) attach(added->action()->menu());
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tolvane
