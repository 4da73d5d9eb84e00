/*
 * Turns the data file's lock-wait notices into override cursors, with a count of open waits shared
 * by every call of the returned closure.
 */
#include "LockWaitCursor.h"

#include "storage/Database.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QThread>
#include <memory>

namespace tolvane {

std::function<void(bool waiting)> lockWaitCursor()
{
    // Waits begun and not yet ended; a stray end restores nothing.
    auto open = std::make_shared<int>(0);
    return [open](bool waiting) {
        const QCoreApplication* app = QCoreApplication::instance();
        // Override cursors belong to the GUI thread; a notice from elsewhere, or one before the
        // application exists, changes neither the count nor the pointer.
        if (!app || QThread::currentThread() != app->thread()) return;
        if (waiting) {
            ++*open;
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        } else if (*open > 0) {
            --*open;
            QGuiApplication::restoreOverrideCursor();
        }
    };
}

void showWaitCursorWhileLocked()
{
    Database::setWaitObserver(lockWaitCursor());
}

}  // namespace tolvane
