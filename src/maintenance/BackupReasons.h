#pragma once

#include <QString>

class QWidget;

namespace tolvane {

// Why a backup did not come about, in the operator's words. A failed copy
// or compaction is examined after the fact: the folder it writes into, then
// the room left on that disk; otherwise the engine's own description
// stands.

// Every backup message that tells of a backup not made: the text the
// operator knows ("取消备份操作到：" and the target), then the reason.
QString backupNotMade(const QString& prefix, const QString& target, const QString& reason);

// The reason when the operator stopped the backup.
QString backupStoppedReason();

// The reason a write into folder of about needed bytes failed: the folder
// cannot be written, or the disk holds too little; empty when neither is
// the case.
QString writeProblem(const QString& folder, qint64 needed);

// The data file that cannot be read, else writeProblem for the temporary
// copy's folder, then for the backup's folder, else detail (or a general
// text when there is none).
QString backupFailureReason(const QString& dataPath, const QString& temporary,
                            const QString& target, const QString& detail = {});

// The last step of a backup: compacts the temporary copy into target (an
// earlier backup there is replaced only by a complete one) with the copy's
// progress window. A stop or a failure is told to the operator as a backup
// not made (prefix as for backupNotMade) and gives false.
bool compactIntoBackup(const QString& dataPath, const QString& temporary, const QString& target,
                       const QString& key, const QString& prefix, QWidget* owner);

}  // namespace tolvane
