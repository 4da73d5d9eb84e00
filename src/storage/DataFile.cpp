#include "DataFile.h"

#include "EngineError.h"
#include "Schema.h"
#include "SchemaCheck.h"
#include "SqlCipherDatabase.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace tolvane {

std::unique_ptr<Database> openDataFile(const QString& path, const QString& key)
{
    auto db = SqlCipherDatabase::open(path, key);
    schema::requireOwnStructure(*db);
    return db;
}

std::unique_ptr<Database> openDataFileAsIs(const QString& path, const QString& key)
{
    return SqlCipherDatabase::open(path, key);
}

void createDataFile(const QString& path, const QString& key, const QString& initialPassword,
                    bool beforeUpgrade)
{
    if (QFileInfo::exists(path)) throw fileAlreadyExists(path);
    const QString temporary = path + QStringLiteral(".new");
    QFile::remove(temporary);
    try {
        auto db = SqlCipherDatabase::create(temporary, key);
        schema::createTables(*db, initialPassword, beforeUpgrade);
        db->close();
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    if (!QFile::rename(temporary, path)) {
        QFile::remove(temporary);
        throw EngineError(engine_error::kDiskOrNetwork,
                          QStringLiteral("无法写入文件“%1”。").arg(path));
    }
}

bool copyDataFile(const QString& source, const QString& target, const QString& key,
                  const EngineProgress& progress)
{
    auto db = SqlCipherDatabase::open(source, key);
    return db->copyTo(target, key, progress);
}

bool restoreDataFile(const QString& source, const QString& target, const QString& key,
                     const EngineProgress& progress)
{
    auto from = SqlCipherDatabase::open(source, key);
    schema::requireOwnStructure(*from);
    auto into = SqlCipherDatabase::open(target, key);
    return into->copyFrom(*from, progress);
}

void compactDataFile(const QString& source, const QString& target, const QString& key,
                     const EngineProgress& progress)
{
    if (!QFileInfo(QFileInfo(target).absolutePath()).isWritable()) throw permissionDenied(target);
    const QString temporary = target + QStringLiteral(".compacting");
    QFile::remove(temporary);
    QFile::remove(temporary + QStringLiteral("-journal"));
    try {
        // The engine lists a compacted file's tables in an order of its own.
        auto sortedTables = [](Database& db) {
            QStringList names = db.tableNames();
            names.sort();
            return names;
        };
        QStringList tables;
        {
            auto db = SqlCipherDatabase::open(source, key);
            tables = sortedTables(*db);
            db->compactInto(temporary, key, progress);
        }
        auto copy = SqlCipherDatabase::open(temporary, key);
        if (sortedTables(*copy) != tables)
            throw EngineError(engine_error::kCorrupt,
                              QStringLiteral("压缩后的数据不完整：“%1”。").arg(target));
        copy->close();
        replaceFile(temporary, target);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
}

void replaceFile(const QString& from, const QString& to)
{
    // rename() replaces an existing target in one step; QFile::rename would
    // refuse it, and removing it first leaves a moment with no file at all.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return;
    const int error = errno;
    if (error == EACCES || error == EPERM || error == EROFS || error == EBUSY)
        throw permissionDenied(to);
    throw EngineError(engine_error::kDiskOrNetwork, QStringLiteral("无法写入文件“%1”。").arg(to));
}

}  // namespace tolvane
