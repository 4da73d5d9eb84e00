#include "DesktopSessionEnd.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <csignal>

namespace tolvane {

namespace {

constexpr std::array kSignals{SIGTERM, SIGHUP};

// Where the handler writes; -1 while no DesktopSessionEnd lives.
volatile std::sig_atomic_t writeEnd = -1;
std::array<struct sigaction, kSignals.size()> previous{};

extern "C" void onEndSignal(int number)
{
    const int savedErrno = errno;
    const int fd = writeEnd;
    if (fd >= 0) {
        const char byte = static_cast<char>(number);
        // A full socket already holds a request; nothing is lost.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

DesktopSessionEnd::DesktopSessionEnd(QObject* parent) : QObject(parent)
{
    Q_ASSERT_X(writeEnd < 0, "DesktopSessionEnd", "only one at a time");
    // Without a socket pair (no descriptor left) the signals keep their
    // default action and end the program at once, as before.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, sockets_) == 0) {
        notifier_ = std::make_unique<QSocketNotifier>(sockets_[1], QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this,
                &DesktopSessionEnd::readSignals);
        writeEnd = sockets_[0];
        struct sigaction action {};
        action.sa_handler = onEndSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &previous[i]);
    }
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager&) { emit requested(); });
}

DesktopSessionEnd::~DesktopSessionEnd()
{
    if (sockets_[0] < 0) return;
    for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous[i], nullptr);
    writeEnd = -1;
    notifier_.reset();
    ::close(sockets_[0]);
    ::close(sockets_[1]);
}

void DesktopSessionEnd::readSignals()
{
    // Several signals may have come since the last read: one request.
    char bytes[16];
    while (::read(sockets_[1], bytes, sizeof bytes) > 0) continue;
    emit requested();
}

}  // namespace tolvane
