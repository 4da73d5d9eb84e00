/*
 * Keeps a seeded benchmark data file ready for reuse. An existing file whose archive count matches
 * is kept, and its search index is built if missing. Otherwise the file is deleted and seeded
 * again under a temporary name, which is renamed into place only once seeding finishes.
 */
#include "SeededFile.h"

#include "ArchiveGenerator.h"
#include "storage/DataFile.h"
#include "storage/SettingsStore.h"
#include "storage/Silently.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <stdexcept>

namespace tolvane::bench {

qint64 archiveRows(const QString& file, const QString& key)
{
    return openDataFile(file, key)
        ->scalar(QStringLiteral("SELECT count(*) FROM dangan"))
        .toLongLong();
}

QString seededFilePath(const QString& name)
{
    const QString dir = qEnvironmentVariable("TOLVANE_BENCH_DATA");
    return (dir.isEmpty() ? QCoreApplication::applicationDirPath() : dir) + u'/' + name;
}

void prepareSeededFile(const QString& file, const QString& key, qint64 rows, quint64 seed,
                       bool shuffled)
{
    if (QFileInfo::exists(file)) {
        bool complete = false;
        silently("a file that cannot be counted is seeded again", [&] {
            // complete is only set in here, so any count other than rows leaves it false and the
            // file is removed.
            complete = archiveRows(file, key) == rows;
            if (complete && openDataFile(file, key)->searchIndexMissing()) {
                std::fprintf(stderr, "Building the search index of %s ...\n", qPrintable(file));
                openDataFile(file, key)->rebuildSearchIndex({});
            }
        });
        if (complete) return;
        QFile::remove(file);
    }
    const QString partial = file + QStringLiteral(".seeding");
    // Clears a partial file left by an interrupted run.
    QFile::remove(partial);
    std::fprintf(stderr, "Seeding %lld rows into %s ...\n", static_cast<long long>(rows),
                 qPrintable(file));
    QElapsedTimer timer;
    timer.start();
    createDataFile(partial, key, setting::initialPassword(SettingsStore()));
    {
        auto db = openDataFile(partial, key);
        seedArchive(*db, {rows, seed, shuffled});
    }
    if (!QFile::rename(partial, file)) throw std::runtime_error("cannot rename the seeded file");
    std::fprintf(stderr, "Seeded in %.1f s\n", timer.elapsed() / 1000.0);
}

}  // namespace tolvane::bench
