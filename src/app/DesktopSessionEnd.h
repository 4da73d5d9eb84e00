#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace tolvane {

// Notices the end of the desktop session: the session manager asking the
// program to save its data (logging out), or the system's SIGTERM or SIGHUP
// (logging out, shutting down, a closed terminal). Each arrives as
// requested() on the GUI thread, from the event loop. The signal handler
// itself only writes a byte into a socket pair that a notifier watches, as
// nothing else may be done inside one.
//
// One at a time: the handlers are the process's; the ones found are put back
// when it goes.
class DesktopSessionEnd : public QObject {
    Q_OBJECT
public:
    explicit DesktopSessionEnd(QObject* parent = nullptr);
    ~DesktopSessionEnd() override;

signals:
    void requested();

private:
    void readSignals();

    int sockets_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tolvane
