/*
 * Starts a child process with posix_spawnp, with its standard input, output and error on three
 * pipes. One poll loop then feeds the input and drains both outputs together, so neither side can
 * block the other on a full pipe. The wall time runs from just before the spawn until the child is
 * reaped. residentKb separately reads this process's own memory figures from /proc.
 */
#include "ProcessRun.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QFile>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace tolvane::bench {

namespace {

constexpr qsizetype kHeadBytes = 4096;

struct Pipe {
    int fd[2] = {-1, -1};
    Pipe()
    {
        // O_CLOEXEC keeps the parent's ends out of the child. The dup2 actions give the child
        // plain copies on 0, 1 and 2.
        if (pipe2(fd, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    }
    ~Pipe()
    {
        closeEnd(0);
        closeEnd(1);
    }
    void closeEnd(int i)
    {
        if (fd[i] >= 0) ::close(fd[i]);
        fd[i] = -1;
    }
};

}  // namespace

ProcessResult runProcess(const QString& program, const QStringList& arguments,
                         const QByteArray& input)
{
    std::vector<std::string> args{program.toStdString()};
    for (const QString& a : arguments) args.push_back(a.toStdString());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    Pipe in, out, err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.fd[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err.fd[1], 2);

    ProcessResult result;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(rc));
    // The child's ends must be closed here. While the parent holds the write ends, its reads never
    // see end-of-file and the loop would not finish.
    in.closeEnd(0);
    out.closeEnd(1);
    err.closeEnd(1);

    qsizetype written = 0;
    // An empty input closes standard input at once, so the child sees end-of-file.
    if (input.isEmpty()) in.closeEnd(1);
    char buffer[1 << 16];
    while (out.fd[0] >= 0 || err.fd[0] >= 0) {
        pollfd fds[3];
        int n = 0;
        if (out.fd[0] >= 0) fds[n++] = {out.fd[0], POLLIN, 0};
        if (err.fd[0] >= 0) fds[n++] = {err.fd[0], POLLIN, 0};
        if (in.fd[1] >= 0) fds[n++] = {in.fd[1], POLLOUT, 0};
        if (poll(fds, n, -1) < 0) continue;
        for (int i = 0; i < n; ++i) {
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == in.fd[1]) {
                const ssize_t w =
                    ::write(in.fd[1], input.constData() + written, input.size() - written);
                if (w > 0) written += w;
                // A failed write, or writing the last byte, closes the pipe, which tells the child
                // the input is done.
                if (w < 0 || written == input.size()) in.closeEnd(1);
                continue;
            }
            const ssize_t r = ::read(fds[i].fd, buffer, sizeof buffer);
            // End-of-file or a read error retires that output. The loop ends once both outputs are
            // retired.
            if (r <= 0) {
                (fds[i].fd == out.fd[0] ? out : err).closeEnd(0);
                continue;
            }
            if (fds[i].fd == out.fd[0]) {
                for (ssize_t j = 0; j < r; ++j) result.lines += buffer[j] == '\n';
                // Only the first 4096 bytes are kept: a first read of 65536 bytes appends 4096 and
                // later reads append nothing. Newlines are still counted in all of them.
                if (result.head.size() < kHeadBytes)
                    result.head.append(buffer,
                                       std::min<qsizetype>(r, kHeadBytes - result.head.size()));
            } else {
                result.errors.append(buffer, r);
            }
        }
    }
    in.closeEnd(1);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // A child ended by a signal reports -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

qint64 residentKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray wanted(field);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(wanted))
            return line.mid(wanted.size()).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

}  // namespace tolvane::bench
