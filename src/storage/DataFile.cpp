#include "DataFile.h"

#include "EngineError.h"
#include "PostgresDatabase.h"
#include "Schema.h"
#include "SchemaCheck.h"
#include "SqlCipherDatabase.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace tolvane {

bool isServerAddress(const QString& path)
{
    return path.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive) ||
           path.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive);
}

std::unique_ptr<Database> openDataFile(const QString& path, const QString& key)
{
    auto db = openDataFileAsIs(path, key);
    schema::requireOwnStructure(*db);
    return db;
}

std::unique_ptr<Database> openDataFileAsIs(const QString& path, const QString& key)
{
    if (isServerAddress(path)) return PostgresDatabase::open(path);
    return SqlCipherDatabase::open(path, key);
}

namespace {

void createOnServer(const QString& address, const QString& initialPassword, bool beforeUpgrade)
{
    auto db = PostgresDatabase::openEmpty(address);
    for (const schema::TableSchema& table : schema::tables())
        if (db->hasTable(table.name))
            throw EngineError(engine_error::kFileInUse,
                              QStringLiteral("服务器“%1”上已经有本程序的表“%2”。")
                                  .arg(PostgresDatabase::shownAddress(address), table.name));
    schema::createTables(*db, initialPassword, beforeUpgrade);
}

}  // namespace

void createDataFile(const QString& path, const QString& key, const QString& initialPassword,
                    bool beforeUpgrade)
{
    if (isServerAddress(path)) return createOnServer(path, initialPassword, beforeUpgrade);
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
    auto db = openDataFileAsIs(source, key);
    return db->copyTo(target, key, progress);
}

bool restoreDataFile(const QString& source, const QString& target, const QString& key,
                     const EngineProgress& progress)
{
    auto from = openDataFileAsIs(source, key);
    schema::requireOwnStructure(*from);
    auto into = openDataFileAsIs(target, key);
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
        QStringList tables;
        {
            auto db = SqlCipherDatabase::open(source, key);
            tables = db->tableNames();
            db->compactInto(temporary, key, progress);
        }
        auto copy = SqlCipherDatabase::open(temporary, key);
        if (copy->tableNames() != tables)
            throw EngineError(engine_error::kCorrupt,
                              QStringLiteral("压缩后的数据不完整：“%1”。").arg(target));
        copy->close();
        replaceFile(temporary, target);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
}

QList<TableCount> moveData(const QString& source, const QString& target, const QString& key,
                           bool replace, const MoveProgress& progress)
{
    auto from = openDataFile(source, key);
    bool made = false;
    if (isServerAddress(target)) {
        auto probe = PostgresDatabase::openEmpty(target);
        if (!probe->hasTable(QString::fromUtf8(schema::kArchiveTable))) {
            probe->close();
            createDataFile(target, key, QString());
            made = true;
        }
    } else if (!QFileInfo::exists(target)) {
        createDataFile(target, key, QString());
        made = true;
    }
    auto to = openDataFile(target, key);
    if (!made && !replace && holdsData(*to))
        throw EngineError(engine_error::kFileInUse,
                          QStringLiteral("“%1”中已经有数据，没有复制任何内容。要替换其中的数据，请加 --replace。")
                              .arg(isServerAddress(target) ? PostgresDatabase::shownAddress(target) : target));
    return copyAllRows(*from, *to, progress);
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
