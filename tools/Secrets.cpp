/*
 * Reads secrets for the command-line tools, either from a terminal with echo switched off or from
 * the first line of a file. The old terminal settings are kept in savedTerminal so that a signal
 * handler can put them back.
 */
#include "Secrets.h"

#include <QFile>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace tolvane {

namespace {

// The terminal as it was before echo went off, put back however the
// process ends while a secret is typed.
termios savedTerminal;

void restoreTerminalAndEnd(int signal)
{
    tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    // The default action is put back and the signal raised again, so the process still ends as
    // that signal would end it.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

QString readSecret(const QString& prompt)
{
    const bool terminal = isatty(STDIN_FILENO) != 0;
    if (terminal) {
        std::fputs(prompt.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        tcgetattr(STDIN_FILENO, &savedTerminal);
        std::signal(SIGINT, restoreTerminalAndEnd);
        std::signal(SIGTERM, restoreTerminalAndEnd);
        std::signal(SIGHUP, restoreTerminalAndEnd);
        termios quiet = savedTerminal;
        quiet.c_lflag &= ~ECHO;
        // ECHONL still echoes the newline, so the next output starts on a fresh line; TCSAFLUSH
        // drops anything typed before the prompt.
        quiet.c_lflag |= ECHONL;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
        for (int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, SIG_DFL);
    }
    if (!read) throw SecretRefused(QStringLiteral("没有读到输入。"));
    // A CRLF line end from a pipe leaves a \r, which is not part of the secret.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return QString::fromLocal8Bit(line);
}

QString readSecretFile(const QString& path, const QString& what)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw SecretRefused(QStringLiteral("无法读取%1“%2”：%3").arg(what, path, f.errorString()));
    QByteArray line = f.readLine();
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    if (line.isEmpty())
        throw SecretRefused(QStringLiteral("%1“%2”的第一行是空的。").arg(what, path));
    return QString::fromUtf8(line);
}

}  // namespace tolvane
