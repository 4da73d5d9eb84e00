#include "KeyCommands.h"

#include "storage/DataFile.h"
#include "storage/DataKey.h"
#include "storage/Criteria.h"
#include "storage/PasswordHash.h"
#include "storage/Recordset.h"
#include "storage/Schema.h"
#include "storage/SettingsStore.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace tolvane {

namespace {

// A key shorter than this falls to a search of every key within hours.
constexpr int kShortestKey = 8;

// The terminal as it was before echo went off, put back however the
// process ends while a secret is typed.
termios savedTerminal;

void restoreTerminalAndEnd(int signal)
{
    tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void say(const QString& text, FILE* to = stderr)
{
    std::fputs((text + u'\n').toLocal8Bit().constData(), to);
}

struct Refused : std::runtime_error {
    explicit Refused(const QString& why) : std::runtime_error(why.toStdString()) {}
};

// One line from the terminal without echo, or from standard input when it is
// not a terminal.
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
        quiet.c_lflag |= ECHONL;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
        for (int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, SIG_DFL);
    }
    if (!read) throw Refused(QStringLiteral("没有读到输入。"));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return QString::fromLocal8Bit(line);
}

// The first line of a key file, without its line end.
QString readKeyFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Refused(QStringLiteral("无法读取密钥文件“%1”：%2").arg(path, f.errorString()));
    QByteArray line = f.readLine();
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    if (line.isEmpty()) throw Refused(QStringLiteral("密钥文件“%1”的第一行是空的。").arg(path));
    return QString::fromUtf8(line);
}

// Typed twice, so a slip of the finger does not lock the office out.
QString readNewSecret(const QString& prompt, const QString& again, const QString& differ)
{
    const QString first = readSecret(prompt);
    if (readSecret(again) != first) throw Refused(differ);
    return first;
}

// The parser for one command: its options and exactly the positional
// arguments named; anything else is a usage error.
void parse(QCommandLineParser& parser, const QStringList& args, int positional)
{
    if (!parser.parse(QStringList{QStringLiteral("tolvane-data")} + args) ||
        parser.positionalArguments().size() != positional)
        throw std::invalid_argument("arguments");
}

int refused(const Refused& r)
{
    say(QString::fromStdString(r.what()));
    return 1;
}

}  // namespace

int rekeyCommand(const QStringList& args)
{
    QCommandLineParser parser;
    const QCommandLineOption oldKeyFile(QStringLiteral("old-key-file"), {}, QStringLiteral("F"));
    const QCommandLineOption newKeyFile(QStringLiteral("new-key-file"), {}, QStringLiteral("F"));
    parser.addOptions({oldKeyFile, newKeyFile});
    parse(parser, args, 1);
    const QString file = parser.positionalArguments().at(0);
    try {
        const QString oldKey = parser.isSet(oldKeyFile) ? readKeyFile(parser.value(oldKeyFile))
                                                        : readSecret(QStringLiteral("原来的密钥："));
        const QString newKey =
            parser.isSet(newKeyFile)
                ? readKeyFile(parser.value(newKeyFile))
                : readNewSecret(QStringLiteral("新的密钥："), QStringLiteral("再输入一次新的密钥："),
                                QStringLiteral("两次输入的新密钥不一样，密钥没有更换。"));
        if (setting::isBuiltInKey(newKey))
            throw Refused(QStringLiteral("新密钥不能是程序内置的密钥，密钥没有更换。"));
        if (newKey.size() < kShortestKey)
            throw Refused(QStringLiteral("新密钥至少要有 %1 个字符，密钥没有更换。").arg(kShortestKey));
        rekeyDataFile(file, oldKey, newKey);
    } catch (const Refused& r) {
        return refused(r);
    }
    say(QStringLiteral("数据文件“%1”的密钥已更换。请把新密钥写入每台工作站的设置 App/DataKey"
                       "（公共设置文件 /etc/xdg/Tolvane/tolvane.ini），备份文件也请同样更换密钥。")
            .arg(file),
        stdout);
    return 0;
}

int resetPasswordCommand(const QStringList& args, const SettingsStore& settings)
{
    QCommandLineParser parser;
    parse(parser, args, 2);
    const QString file = parser.positionalArguments().at(0);
    const QString name = parser.positionalArguments().at(1);
    auto db = openDataFile(file, setting::dataKey(settings));
    auto operators = Recordset::open(*db, QString::fromUtf8(schema::kOperatorTable));
    if (!operators->findFirst(Criteria::equals(QStringLiteral("Name"), name))) {
        say(QStringLiteral("数据文件中没有操作员“%1”。").arg(name));
        return 1;
    }
    QString password;
    try {
        password = readNewSecret(QStringLiteral("新密码："), QStringLiteral("再输入一次新密码："),
                                 QStringLiteral("两次输入的密码不一样，密码没有更改。"));
        if (password.isEmpty()) throw Refused(QStringLiteral("密码不能为空，密码没有更改。"));
    } catch (const Refused& r) {
        return refused(r);
    }
    const QString storedName = operators->value(QStringLiteral("Name")).toString();
    {
        WriteTransaction write(*db);
        operators->edit();
        operators->setValue(QStringLiteral("PWD"), hashPassword(password));
        operators->update();
        auto log = Recordset::open(*db, QString::fromUtf8(schema::kLogTable));
        log->addNew();
        log->setValue(QStringLiteral("操作员"), storedName);
        log->setValue(QStringLiteral("操作"), QStringLiteral("重设密码"));
        log->setValue(QStringLiteral("是否完成"), true);
        log->setValue(QStringLiteral("时间"), QDateTime::currentDateTime());
        log->update();
        write.commit();
    }
    say(QStringLiteral("操作员“%1”的密码已更改。").arg(storedName), stdout);
    return 0;
}

}  // namespace tolvane
