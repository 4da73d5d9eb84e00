/*
 * Polls every 5 ms for a visible modal window and passes it once to a callback, stopping then or
 * at the time limit.
 */
#include "Modal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace tolvane::test {

std::unique_ptr<QObject> watchModal(std::function<void(QWidget*)> act, int timeoutMs)
{
    auto timer = std::make_unique<QTimer>();
    QTimer* t = timer.get();
    QElapsedTimer started;
    started.start();
    QObject::connect(t, &QTimer::timeout, t, [t, started, act, timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            t->stop();
            act(modal);
        } else if (started.elapsed() > timeoutMs) {
            t->stop();
        }
    });
    t->start(5);
    return timer;
}

void whenModal(std::function<void(QWidget*)> act, int timeoutMs)
{
    // Parented to qApp once released; the handler below, connected after the acting one, runs
    // after it on the same tick and finds the timer stopped once it has acted or given up.
    QObject* watch = watchModal(std::move(act), timeoutMs).release();
    watch->setParent(qApp);
    // Done once it has acted or given up.
    QObject::connect(static_cast<QTimer*>(watch), &QTimer::timeout, watch, [watch] {
        if (!static_cast<QTimer*>(watch)->isActive()) watch->deleteLater();
    });
}

}  // namespace tolvane::test
