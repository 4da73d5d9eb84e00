/*
 * Makes the backup at shutdown. It reads the AutoBackUp setting, asks the user when mode is
 * Asking, and copies the data file to a temporary copy. compactIntoBackup then compacts that copy
 * into the backup file. Every failure ends in a message or in reportError instead of an exception,
 * so the shutdown around it goes on. The temporary copy is removed before copying and again after
 * a completed backup.
 */
#include "AutoBackup.h"

#include "BackupReasons.h"
#include "FileCopy.h"
#include "MaintenancePaths.h"
#include "session/Session.h"
#include "storage/DataFile.h"
#include "storage/Silently.h"
#include "ui/Dialogs.h"
#include "ui/ReportError.h"

#include <QFile>

namespace tolvane {

namespace {

// The backup folder comes from the setting, or the program's folder when the setting is empty,
// followed by the fixed backup file name.
QString backupTarget(const SettingsStore& settings)
{
    QString folder = setting::backUpPath(settings);
    if (folder.isEmpty()) folder = programFolder();
    return withSeparator(folder) + QString::fromUtf8(kBackupFileName);
}

}  // namespace

bool autoBackupIsOn(const SettingsStore& settings)
{
    bool isNumber = false;
    // "1", "2" and " 1 " are on. "0", "0.0", "yes" and an empty setting are off.
    const double value = setting::autoBackUp(settings).trimmed().toDouble(&isNumber);
    return isNumber && value != 0;
}

void runAutoBackup(QWidget* owner, BackupAtExit mode)
{
    Session& s = session();
    QString target;
    try {
        // A failure while reading the settings is reported, and no backup is made.
        if (!autoBackupIsOn(s.settings())) return;
        target = backupTarget(s.settings());
    } catch (...) {
        reportError();
        return;
    }
    const QString cancelled = QStringLiteral("取消备份操作到");
    bool declined = false;
    // Only the Asking mode shows the question. In Unattended mode declined stays false and the
    // target read above is used.
    if (mode == BackupAtExit::Asking)
        silently(
            "a question that cannot be asked lets the backup go ahead to the folder read "
            "before",
            [&] {
                // Any answer other than Yes, closing the box included, declines.
                declined =
                    dialogs().question(QStringLiteral("备份数据吗？"), Dialogs::Icon::Question,
                                       Dialogs::Buttons::YesNo, Dialogs::Answer::Yes, {},
                                       owner) != Dialogs::Answer::Yes;
                // The folder may have changed while the question was open.
                if (!declined) target = backupTarget(s.settings());
            });
    if (declined) return;
    try {
        // The temporary path is built from today's date and the data path, and any file left there
        // is removed so the copy starts fresh.
        const QString temporary = temporaryCopyPath(s.now().date(), s.dataPath);
        QFile::remove(temporary);
        // The same key is used for the copy and for the compaction.
        const QString key = setting::dataKey(s.settings());
        switch (copyDataFileShown(s.dataPath, temporary, key, owner)) {
        case CopyResult::Failed:
            dialogs().message(backupNotMade(cancelled, target,
                                            backupFailureReason(s.dataPath, temporary, target)),
                              Dialogs::Icon::Warning, {}, owner);
            return;
        case CopyResult::Aborted:
            dialogs().message(QStringLiteral("操作无效"), Dialogs::Icon::None, {}, owner);
            return;
        case CopyResult::Done:
            break;
        }
        // compactIntoBackup shows its own message when it fails or is stopped.
        if (!compactIntoBackup(s.dataPath, temporary, target, key, cancelled, owner)) return;
        // Unattended mode ends without the closing message.
        if (mode == BackupAtExit::Asking)
            dialogs().message(QStringLiteral("备份数据至：") + target +
                                  QStringLiteral("完成。按确定后您可以退出了。"),
                              Dialogs::Icon::Information, {}, owner);
        // The temporary copy is removed only here, after a completed backup. When the copy or
        // compaction fails, it stays.
        QFile::remove(temporary);
    } catch (...) {
        reportError();
    }
}

}  // namespace tolvane
