/*
 * Builds the reasons given to the operator for a backup that was not made, and runs the last
 * compaction step. backupFailureReason checks, in order, whether the data file is there, the
 * temporary copy's folder and the backup folder, and only then falls back to a detail text.
 * compactIntoBackup calls it when compaction throws, unless the operator stopped the progress
 * window.
 */
#include "BackupReasons.h"

#include "FileCopy.h"
#include "MaintenancePaths.h"
#include "storage/DataFile.h"
#include "storage/EngineError.h"
#include "ui/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace tolvane {

QString backupNotMade(const QString& prefix, const QString& target, const QString& reason)
{
    // The message is the prefix, the target, a new line, "原因：" and then the reason.
    return prefix + target + QStringLiteral("\n原因：") + reason;
}

QString backupStoppedReason()
{
    return QStringLiteral("备份已被停止，没有生成新的备份数据。");
}

QString writeProblem(const QString& folder, qint64 needed)
{
    const QString shown = QDir::toNativeSeparators(folder);
    // Writability is checked first, so disk space is only examined for a folder that can be
    // written.
    if (!canWriteIn(folder))
        return QStringLiteral("文件夹“%1”不存在或不能写入（可能被写保护，或者没有写入的权限）。")
            .arg(shown);
    const QStorageInfo disk(folder);
    // A negative bytesAvailable means unknown and is not taken as too little.
    if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < needed) {
        // Rounds up to whole megabytes: 1 byte gives 1 MB, 1048576 gives 1 MB and 1048577 gives 2
        // MB.
        auto megabytes = [](qint64 bytes) { return QString::number((bytes + 1048575) / 1048576); };
        return QStringLiteral("文件夹“%1”所在的磁盘空间不足：剩余 %2 MB，备份约需 %3 MB。")
            .arg(shown, megabytes(disk.bytesAvailable()), megabytes(needed));
    }
    return {};
}

QString backupFailureReason(const QString& dataPath, const QString& temporary,
                            const QString& target, const QString& detail)
{
    // Data on a server has no file to look at: the engine's own words say
    // what went wrong.
    if (!isServerAddress(dataPath) && !fileExists(dataPath))
        return QStringLiteral("数据文件“%1”不存在或不能读取。")
            .arg(QDir::toNativeSeparators(dataPath));
    // QFileInfo gives 0 for a path with no file, and then only writability can fail.
    const qint64 needed = QFileInfo(dataPath).size();
    // The temporary copy's folder is checked first, then the backup folder, and the first problem
    // found is the reason.
    for (const QString& file : {temporary, target}) {
        const QString problem = writeProblem(QFileInfo(file).absolutePath(), needed);
        if (!problem.isEmpty()) return problem;
    }
    return detail.isEmpty() ? QStringLiteral("复制数据文件时出错。") : detail;
}

bool compactIntoBackup(const QString& dataPath, const QString& temporary, const QString& target,
                       const QString& key, const QString& prefix, QWidget* owner)
{
    bool stopped = false;
    try {
        auto progress = makeCopyProgress(owner);
        // The callback returns the progress window's answer. Returning false asks compactDataFile
        // to stop, and stopped records that the operator did so.
        compactDataFile(temporary, target, key, [&](qint64 done, qint64 total) {
            stopped = !progress->advance(done, total);
            return !stopped;
        });
        return true;
    } catch (const EngineError& e) {
        // The engine reports a stop as an interruption; the operator reads
        // that the backup was stopped, any other failure why.
        const QString reason =
            stopped ? backupStoppedReason()
                    : backupFailureReason(dataPath, temporary, target, e.description());
        dialogs().message(backupNotMade(prefix, target, reason), Dialogs::Icon::Warning, {}, owner);
        return false;
    }
}

}  // namespace tolvane
