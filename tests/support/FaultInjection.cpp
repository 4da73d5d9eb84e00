/*
 * Runs a test program as a child process with a config directory of its own. When a fault is
 * given, it preloads the fault library with the fault's settings in the environment. It then
 * collects the exit code, the output and the library's match counts, which the library writes at
 * exit into the scratch directory. runProgram reads that report before the directory is removed.
 */
#include "FaultInjection.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace tolvane::test {

ProgramRun runProgram(const QString& program, const QStringList& args,
                      const std::optional<Fault>& fault)
{
    QTemporaryDir scratch;
    const QString report = scratch.filePath(QStringLiteral("fault-report"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child's config lookups point into the scratch directory, so they cannot pick up the
    // user's own settings.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.path());
    if (fault) {
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TOLVANE_FAULT_SHIM));
        env.insert(QStringLiteral("TOLVANE_FAULT_CALLS"), fault->calls);
        env.insert(QStringLiteral("TOLVANE_FAULT_PATH"), fault->path);
        env.insert(QStringLiteral("TOLVANE_FAULT_ERRNO"), fault->error);
        env.insert(QStringLiteral("TOLVANE_FAULT_SKIP"), QString::number(fault->skip));
        env.insert(QStringLiteral("TOLVANE_FAULT_COUNT"), QString::number(fault->count));
        env.insert(QStringLiteral("TOLVANE_FAULT_REPORT"), report);
    }
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    ProgramRun run;
    // After 120 s the child is killed; exitCode then stays -1, as it does after a crash.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    } else if (p.exitStatus() == QProcess::NormalExit) {
        run.exitCode = p.exitCode();
    }
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    QFile counts(report);
    if (counts.open(QIODevice::ReadOnly)) {
        // A missing or unmatched report leaves matched and failed at 0.
        static const QRegularExpression numbers(QStringLiteral("matched=(\\d+) failed=(\\d+)"));
        const auto m = numbers.match(QString::fromLatin1(counts.readAll()));
        run.matched = m.captured(1).toInt();
        run.failed = m.captured(2).toInt();
    }
    return run;
}

QString workstationProgram()
{
    return QStringLiteral(TOLVANE_WORKSTATION_PROGRAM);
}

}  // namespace tolvane::test
