#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace tolvane::test {

// Chinese text arrives as one key event carrying the committed text, as from
// an input method; QTest cannot click keys for characters outside ASCII.
inline void typeText(QWidget* widget, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

}  // namespace tolvane::test
