#pragma once

#include <QStringList>
#include <QTabBar>
#include <QWidget>
#include <string>

namespace tolvane::test {

// The object names of window's controls in the order Tab visits them. The
// parts inside a control (a drop-down's text box, a date picker's text, the
// tab strip and its scroll buttons) go with their control and are left out,
// and so do widgets of other windows.
inline QStringList tabOrder(const QWidget* window)
{
    auto isPart = [](const QWidget* w) {
        return w->objectName().isEmpty() || w->objectName().startsWith(u"qt_") ||
               qobject_cast<const QTabBar*>(w->parentWidget());
    };
    QStringList names;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (!window->isAncestorOf(w)) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && !isPart(w)) names << w->objectName();
    }
    return names;
}

// The same, joined by spaces, for comparing with a written chain.
inline std::string tabChain(QWidget& window)
{
    return tabOrder(&window).join(QLatin1Char(' ')).toStdString();
}

}  // namespace tolvane::test
