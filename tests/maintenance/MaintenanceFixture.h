#pragma once

#include "TestData.h"
#include "maintenance/FileCopy.h"
#include "maintenance/MaintenancePaths.h"
#include "storage/DataFile.h"

#include <QFile>
#include <QTemporaryDir>

namespace tolvane::test {

// The progress of every copy, counted; stops the copy at the given call,
// or the given copy (a backup's second is its compaction) at its first
// call, when told to.
struct ScriptedProgress {
    int advances = 0;
    int stopAt = 0;  // 0: never
    int copies = 0;
    int stopCopy = 0;  // 0: never
    ScriptedProgress()
    {
        setCopyProgressFactory([this](QWidget*) {
            const int copy = ++copies;
            return std::make_unique<ModalProgress>([this, copy](qint64, qint64) {
                ++advances;
                return (stopAt == 0 || advances < stopAt) && copy != stopCopy;
            });
        });
    }
    ~ScriptedProgress() { setCopyProgressFactory({}); }
};

// A session over a data file with rows, a program folder and a backup
// folder of its own, and a fixed day (12 March 2025).
struct Maintenance {
    TestSession t;
    QTemporaryDir program;
    QTemporaryDir backups;
    ScriptedProgress progress;

    explicit Maintenance(qint64 rows = 20) : t(rows)
    {
        setProgramFolder(program.path());
        t.session().setClock([] { return QDateTime(QDate(2025, 3, 12), QTime(9, 30)); });
    }
    ~Maintenance() { setProgramFolder({}); }

    Session& s() { return t.session(); }
    ScriptedDialogs& d() { return t.dialogs(); }
    QString backupFile() const { return backups.filePath(QStringLiteral("danganbackup.dat")); }
    QString temporaryCopy() const { return program.filePath(QStringLiteral("250312.dat")); }
};

inline qint64 archiveRows(const QString& path)
{
    auto db = openDataFile(path, kTestKey);
    return db->scalar(QStringLiteral("SELECT count(*) FROM dangan")).toLongLong();
}

// A backup of the data at path (a data file or a server's) written at
// target, as the backup window leaves one.
inline void writeBackup(const QString& path, const QString& target)
{
    copyDataFile(path, target, kTestKey);
}

inline QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

}  // namespace tolvane::test
