#include "Modal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace tolvane::test {

std::unique_ptr<QObject> whenModal(std::function<void(QWidget*)> act, int timeoutMs) {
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

}  // namespace tolvane::test
