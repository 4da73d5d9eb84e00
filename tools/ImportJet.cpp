#include "ImportJet.h"

#include "convert/Conversion.h"
#include "convert/JetSource.h"
#include "storage/EngineError.h"
#include "storage/SettingsStore.h"

#include <QFileInfo>
#include <cstdio>
#include <optional>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace tolvane {

namespace {

constexpr int kPromptAttempts = 3;

void print(FILE* to, const QString& text, const char* end = "\n")
{
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fputs(end, to);
    std::fflush(to);
}

// Read from the terminal with the echo off, so the password is not shown.
std::optional<QString> promptHidden(const QString& prompt)
{
    print(stderr, prompt, "");
    termios saved{};
    const bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    int c = 0;
    while ((c = std::getchar()) != EOF && c != '\n') line.push_back(char(c));
    if (terminal) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fputc('\n', stderr);
    if (c == EOF && line.empty()) return {};
    return QString::fromLocal8Bit(line);
}

// The database password: the data key is tried first; then the one given
// on the command line, or asked on the terminal (a command line can be read
// by other users of the machine, a prompt cannot).
bool unlock(JetSource& source, const QString& dataKey, const std::optional<QString>& given)
{
    int asked = 0;
    return unlockJetSource(source, dataKey, [&](bool wrongBefore) -> std::optional<QString> {
        if (wrongBefore) print(stderr, QStringLiteral("数据库密码不正确，没有读取任何数据。"));
        if (given) return wrongBefore ? std::nullopt : given;
        if (!isatty(STDIN_FILENO)) {
            print(stderr, QStringLiteral("旧数据文件有数据库密码，请用 --password 给出。"));
            return {};
        }
        if (asked++ == kPromptAttempts) return {};
        return promptHidden(QStringLiteral("旧数据文件的数据库密码："));
    });
}

}  // namespace

int importJet(QStringList args, const SettingsStore& settings)
{
    const bool dryRun = args.removeAll(QStringLiteral("--dry-run")) > 0;
    std::optional<QString> password;
    if (const int i = args.indexOf(QStringLiteral("--password")); i >= 0) {
        if (i + 1 >= args.size()) return 2;
        password = args[i + 1];
        args.remove(i, 2);
    }
    if (args.size() != 2) return 2;
    const QString oldFile = args[0];
    ConversionTarget target{args[1], setting::dataKey(settings), setting::initialPassword(settings),
                            dryRun};
    if (!dryRun && QFileInfo::exists(target.path)) throw fileAlreadyExists(target.path);

    auto source = JetSource::open(oldFile);
    if (!unlock(*source, target.key, password)) return 1;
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
    return report.complete() && (report.written || dryRun) ? 0 : 1;
}

}  // namespace tolvane
