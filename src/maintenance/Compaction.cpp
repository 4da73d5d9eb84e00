#include "Compaction.h"

#include "FileCopy.h"
#include "MaintenancePaths.h"
#include "session/DataFileOpening.h"
#include "session/OperationLog.h"
#include "session/Session.h"
#include "storage/DataFile.h"
#include "storage/EngineError.h"
#include "ui/Dialogs.h"
#include "ui/ReportError.h"

namespace tolvane {

namespace {

const QString kCompactedOnServer =
    QStringLiteral("服务器已整理数据（VACUUM），回收了删除和修改留下的空间，数据压缩完毕!");

// The session's data file, opened again when a maintenance step left it
// closed.
Database& sessionDatabase()
{
    Session& s = session();
    if (!s.database) openSessionFile();
    if (!s.database) throw objectInvalid();
    return *s.database;
}

// Compacts the data file in place through the session's connection, so
// every row another workstation has committed stays and the others go on
// with the compacted file. False, with the file unchanged, when the operator
// stopped it ("操作无效") or another workstation kept the file longer than a
// statement waits.
bool compactOpenDataFile(QWidget* owner)
{
    Database& db = sessionDatabase();
    bool done = false;
    try {
        auto progress = makeCopyProgress(owner);
        done = db.compactInPlace(
            [&](qint64 part, qint64 total) { return progress->advance(part, total); });
    } catch (const EngineError& e) {
        if (e.number() != engine_error::kLocked && e.number() != engine_error::kReadLocked) throw;
        dialogs().message(
            QStringLiteral("另一个工作站正在使用数据文件，数据没有压缩，请稍后再试。"),
            Dialogs::Icon::Warning, {}, owner);
        return false;
    }
    if (!done) dialogs().message(QStringLiteral("操作无效"), Dialogs::Icon::None, {}, owner);
    return done;
}

// Writes a compacted copy of the data file at target; a file of that name is
// replaced only by a complete copy. False (reported) when it failed.
bool compactInto(const QString& target, QWidget* owner)
{
    Session& s = session();
    try {
        auto progress = makeCopyProgress(owner);
        compactDataFile(s.dataPath, target, setting::dataKey(s.settings()),
                        [&](qint64 done, qint64 total) { return progress->advance(done, total); });
        return true;
    } catch (...) {
        reportError();
    }
    return false;
}

// The file the operator names for the compacted copy, ".dat" added; empty
// when the dialog was cancelled. The data on a server is compacted where it
// is, so there is no file to name.
QString compactionTarget(QWidget* owner)
{
    const QString& dataPath = session().dataPath;
    if (isServerAddress(dataPath)) return dataPath;
    Dialogs::FileRequest request;
    request.caption = QStringLiteral("另存为");
    request.filters = {QStringLiteral("Tolvane数据文件 (dangan.dat)")};
    request.acceptTypedNames = true;
    const auto chosen = dialogs().saveFile(request, owner);
    if (!chosen || chosen->isEmpty()) return {};
    QString target = *chosen;
    if (!target.endsWith(QStringLiteral(".dat"))) target += QStringLiteral(".dat");
    return target;
}

}  // namespace

void runCompaction(QWidget* owner)
{
    Session& s = session();
    QString target;
    try {
        if (dialogs().question(
                QStringLiteral("经压缩优化的数据可以使数据得以修复并使文件减小。是否继续?"),
                Dialogs::Icon::Question, Dialogs::Buttons::YesNo, Dialogs::Answer::Yes, {},
                owner) != Dialogs::Answer::Yes)
            return;
        if (s.openWindowCount != 0) {
            dialogs().message(QStringLiteral("必须关闭所有窗口"), Dialogs::Icon::Warning, {},
                              owner);
            return;
        }
        target = compactionTarget(owner);
        if (target.isEmpty()) return;
    } catch (...) {
        return;
    }

    if (target == s.dataPath || isSameFile(target, s.dataPath)) {
        try {
            if (compactOpenDataFile(owner))
                dialogs().message(isServerAddress(target) ? kCompactedOnServer
                                                          : QStringLiteral("数据压缩完毕!"),
                                  Dialogs::Icon::Information, {}, owner);
        } catch (...) {
            reportError();
        }
    } else if (compactInto(target, owner)) {
        try {
            const auto answer = dialogs().question(
                QStringLiteral("修复压缩后的数据已保存于 '") + target +
                    QStringLiteral("',该数据大小已减小并已得到优化，要替换现在数据吗?"),
                Dialogs::Icon::Information, Dialogs::Buttons::YesNo, Dialogs::Answer::Yes, {},
                owner);
            // The copy may already lack what other workstations saved since:
            // the data file is compacted where it is instead.
            if (answer == Dialogs::Answer::Yes && compactOpenDataFile(owner))
                dialogs().message(QStringLiteral("成功替换现有数据"), Dialogs::Icon::Information,
                                  {}, owner);
        } catch (...) {
            reportError();
        }
    }

    // The session's record sets start afresh over the compacted file.
    try {
        openSessionFile();
    } catch (...) {
        reportError();
    }
    try {
        writeLog(QStringLiteral("压缩数据"), true);
    } catch (...) {
        reportError();
    }
}

}  // namespace tolvane
