/*
 * Implements rekey and reset-password on top of a few shared helpers. Secrets come from readSecret
 * or readSecretFile, and new ones go through readNewSecret. Every SecretRefused ends in refused(),
 * which prints its message and returns exit code 1. Arguments go through parse(), whose
 * std::invalid_argument reaches the caller. Both commands check everything they read before the
 * data file is changed.
 */
#include "KeyCommands.h"

#include "Secrets.h"
#include "storage/DataFile.h"
#include "storage/DataKey.h"
#include "storage/Criteria.h"
#include "storage/PasswordHash.h"
#include "storage/Recordset.h"
#include "storage/Schema.h"
#include "storage/SettingsStore.h"

#include <QCommandLineParser>
#include <QDateTime>

#include <cstdio>
#include <stdexcept>

namespace tolvane {

namespace {

// A key shorter than this falls to a search of every key within hours.
constexpr int kShortestKey = 8;

using Refused = SecretRefused;

// Adds the line end and writes in the local 8-bit encoding; messages go to standard error unless
// stdout is named.
void say(const QString& text, FILE* to = stderr)
{
    std::fputs((text + u'\n').toLocal8Bit().constData(), to);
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
    // QCommandLineParser takes the first element as the program name, so one is put before the
    // command's own arguments. An unknown option or a wrong count of positionals throws.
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
        const QString oldKey = parser.isSet(oldKeyFile) ? readSecretFile(parser.value(oldKeyFile))
                                                        : readSecret(QStringLiteral("原来的密钥："));
        const QString newKey =
            parser.isSet(newKeyFile)
                ? readSecretFile(parser.value(newKeyFile))
                : readNewSecret(QStringLiteral("新的密钥："), QStringLiteral("再输入一次新的密钥："),
                                QStringLiteral("两次输入的新密钥不一样，密钥没有更换。"));
        // Both checks run before rekeyDataFile, so a refused key leaves the file untouched. size()
        // counts UTF-16 units, so a key of 8 such units passes the length check.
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
    // findFirst leaves the record set on the matching operator, which edit() below changes. An
    // unknown name ends with exit code 1 before any password is asked.
    if (!operators->findFirst(Criteria::equals(QStringLiteral("Name"), name))) {
        say(QStringLiteral("数据文件中没有操作员“%1”。").arg(name));
        return 1;
    }
    QString password;
    try {
        // The password is read before the transaction opens, so no write is held while someone
        // types.
        password = readNewSecret(QStringLiteral("新密码："), QStringLiteral("再输入一次新密码："),
                                 QStringLiteral("两次输入的密码不一样，密码没有更改。"));
        if (password.isEmpty()) throw Refused(QStringLiteral("密码不能为空，密码没有更改。"));
    } catch (const Refused& r) {
        return refused(r);
    }
    // The name as stored in the record, not as typed, goes into the log and the message.
    const QString storedName = operators->value(QStringLiteral("Name")).toString();
    {
        // The new hash and its log row commit together in one transaction.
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
