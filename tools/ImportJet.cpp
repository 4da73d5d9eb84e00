/*
 * Runs the import-jet command. Options are taken out of the argument list, and the old file is
 * opened and unlocked with a password from a file, the terminal or standard input.
 * convertOldDataFile then writes the new file while a progress line on standard error is rewritten
 * in place. The per-table report goes to standard output and decides the exit status.
 */
#include "ImportJet.h"

#include "Secrets.h"
#include "convert/Conversion.h"
#include "convert/JetSource.h"
#include "storage/EngineError.h"
#include "storage/SettingsStore.h"

#include <QFileInfo>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace tolvane {

namespace {

constexpr int kPromptAttempts = 3;

// Text goes out in the local 8-bit encoding and is flushed at once. An empty end lets a progress
// line stay open for the next "\r" to overwrite.
void print(FILE* to, const QString& text, const char* end = "\n")
{
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fputs(end, to);
    std::fflush(to);
}

// The database password: the data key is tried first, then the password
// file, or what is typed on the terminal (asked again after a wrong one) or
// read from standard input.
bool unlock(JetSource& source, const QString& dataKey, const std::optional<QString>& passwordFile)
{
    const bool terminal = isatty(STDIN_FILENO) != 0;
    int asked = 0;
    return unlockJetSource(source, dataKey, [&](bool wrongBefore) -> std::optional<QString> {
        if (wrongBefore) print(stderr, QStringLiteral("数据库密码不正确，没有读取任何数据。"));
        // A file or a pipe would give the same wrong password again, so only a terminal is asked a
        // second time.
        if (wrongBefore && (passwordFile || !terminal)) return {};
        // asked is compared before it increments, so three prompts are made and a fourth request
        // gets no password.
        if (asked++ == kPromptAttempts) return {};
        if (passwordFile) return readSecretFile(*passwordFile, QStringLiteral("密码文件"));
        return readSecret(QStringLiteral("旧数据文件的数据库密码："));
    });
}

}  // namespace

int importJet(QStringList args, const SettingsStore& settings)
{
    const bool dryRun = args.removeAll(QStringLiteral("--dry-run")) > 0;
    if (args.contains(QStringLiteral("--password"))) {
        print(stderr, QStringLiteral("不接受命令行上的密码：这台电脑的其他用户都能看到它。"
                                     "请在提示时输入，或用 --password-file F 给出。"));
        return 2;
    }
    std::optional<QString> passwordFile;
    if (const int i = args.indexOf(QStringLiteral("--password-file")); i >= 0) {
        if (i + 1 >= args.size()) return 2;
        passwordFile = args[i + 1];
        args.remove(i, 2);
    }
    if (args.size() != 2) return 2;
    const QString oldFile = args[0];
    ConversionTarget target{args[1], setting::dataKey(settings), setting::initialPassword(settings),
                            dryRun};
    // An existing target is refused before the old file is opened. A dry run writes nothing, so it
    // may name an existing file.
    if (!dryRun && QFileInfo::exists(target.path)) throw fileAlreadyExists(target.path);

    auto source = JetSource::open(oldFile);
    try {
        if (!unlock(*source, target.key, passwordFile)) return 1;
    } catch (const SecretRefused& r) {
        print(stderr, QString::fromStdString(r.what()));
        print(stderr, QStringLiteral("旧数据文件有数据库密码：请在提示时输入，或用 --password-file F "
                                     "给出（文件的第一行）。没有读取任何数据。"));
        return 1;
    }
    const ConversionReport report =
        convertOldDataFile(*source, target, [](const QString& table, qint64 done, qint64 total) {
            if (table.isEmpty()) return;
            print(stderr, QStringLiteral("\r正在转换 %1：%2 / %3 行").arg(table).arg(done).arg(total),
                  "");
        });
    print(stderr, {});
    for (const QString& line : reportLines(report)) print(stdout, line);
    if (report.written)
        print(stdout, QStringLiteral("已写入新数据文件 %1").arg(target.path));
    else if (dryRun && report.holdsArchive())
        print(stdout, QStringLiteral("试转换：没有写入任何文件。"));
    // A dry run passes when the conversion is complete without writing; a real run must also have
    // written the file.
    return report.complete() && (report.written || dryRun) ? 0 : 1;
}

}  // namespace tolvane
