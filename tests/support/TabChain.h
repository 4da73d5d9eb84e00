#pragma once

#include <QStringList>
#include <QTabBar>
#include <QWidget>
#include <string>

namespace tolvane::test {

// The object names of the controls Tab reaches in window, in order, joined by
// spaces. Parts Qt builds inside its own widgets (a spin box's line edit, a
// tab widget's tab bar and its scroll buttons) are left out.
inline std::string tabChain(QWidget& window)
{
    QStringList names;
    for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain()) {
        if (w->window() != &window || !(w->focusPolicy() & Qt::TabFocus)) continue;
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) ||
            qobject_cast<QTabBar*>(w->parentWidget()))
            continue;
        names << name;
    }
    return names.join(QLatin1Char(' ')).toStdString();
}

}  // namespace tolvane::test
