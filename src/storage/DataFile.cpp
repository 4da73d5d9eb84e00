/*
 * Opens, creates, copies, restores, compacts and moves data kept either in a local
 * SqlCipherDatabase file or at a PostgreSQL server, chosen by the path's scheme. Local files that
 * are built are written under a temporary name and moved into place only at the end; on any
 * failure the temporary is removed and the error rethrown, with an EngineError's text naming the
 * final path. openDataFile adds the structure check to openDataFileAsIs, and the copy and restore
 * paths open their files unchecked.
 */
#include "DataFile.h"

#include "EngineError.h"
#include "FilePlacement.h"
#include "PostgresDatabase.h"
#include "Schema.h"
#include "SchemaCheck.h"
#include "SqlCipherDatabase.h"

#include <QFileInfo>

namespace tolvane {

bool isServerAddress(const QString& path)
{
    return path.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive) ||
           path.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive);
}

QString shownDataPath(const QString& path)
{
    return isServerAddress(path) ? PostgresDatabase::shownAddress(path) : path;
}

namespace {

// A failure while a file was made under a temporary name, told with the
// name the operator chose.
EngineError namingFinal(const EngineError& e, const QString& temporary, const QString& final)
{
    // Keeps the error number and replaces each mention of the temporary name, such as "a.db.new",
    // with the final one, "a.db".
    return {e.number(), QString(e.description()).replace(temporary, final)};
}

// Lays out a new data file under a temporary name, lets fill write into
// it, and puts it in place only when all of it succeeded.
void buildDataFile(const QString& path, const QString& key, const QString& initialPassword,
                   bool beforeUpgrade, const std::function<void(Database&)>& fill)
{
    // Checked first, so an existing file is never touched or replaced.
    if (QFileInfo::exists(path)) throw fileAlreadyExists(path);
    const QString temporary = path + QStringLiteral(".new");
    // Clears a temporary left by an earlier failed attempt.
    removeWithJournal(temporary);
    try {
        {
            auto db = SqlCipherDatabase::create(temporary, key);
            schema::createTables(*db, initialPassword, beforeUpgrade);
            if (fill) fill(*db);
            db->close();
        }
        moveIntoPlace(temporary, path, ExistingTarget::Refuse);
    } catch (const EngineError& e) {
        removeWithJournal(temporary);
        throw namingFinal(e, temporary, path);
    } catch (...) {
        // Other exceptions also remove the temporary but are rethrown unchanged.
        removeWithJournal(temporary);
        throw;
    }
}

}  // namespace

std::unique_ptr<Database> openDataFile(const QString& path, const QString& key)
{
    auto db = openDataFileAsIs(path, key);
    // Throws before the caller can run any statement in a file of the wrong structure.
    schema::requireOwnStructure(*db);
    return db;
}

std::unique_ptr<Database> openDataFileAsIs(const QString& path, const QString& key)
{
    // For a server the key is not used.
    if (isServerAddress(path)) return PostgresDatabase::open(path);
    return SqlCipherDatabase::open(path, key);
}

namespace {

void createOnServer(const QString& address, const QString& initialPassword, bool beforeUpgrade)
{
    auto db = PostgresDatabase::openEmpty(address);
    // Every program table is checked before any is created, so a partly used schema is left as it
    // was.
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
    buildDataFile(path, key, initialPassword, beforeUpgrade, {});
}

void createFilledDataFile(const QString& path, const QString& key, const QString& initialPassword,
                          const std::function<void(Database&)>& fill)
{
    // Always builds a local file, with beforeUpgrade false.
    buildDataFile(path, key, initialPassword, false, fill);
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
    // The source is checked before the target is even opened, so a refused source writes nothing.
    schema::requireOwnStructure(*from);
    auto into = openDataFileAsIs(target, key);
    return into->copyFrom(*from, progress);
}

void compactDataFile(const QString& source, const QString& target, const QString& key,
                     const EngineProgress& progress)
{
    // Checked before any work, so a long compaction does not fail only at the end.
    if (!QFileInfo(QFileInfo(target).absolutePath()).isWritable()) throw permissionDenied(target);
    const QString temporary = target + QStringLiteral(".compacting");
    removeWithJournal(temporary);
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
        // A copy whose sorted table names differ from the source's is refused as corrupt, and the
        // catch removes it.
        if (sortedTables(*copy) != tables)
            throw EngineError(engine_error::kCorrupt,
                              QStringLiteral("压缩后的数据不完整：“%1”。").arg(target));
        // Closed before the move, which either replaces target whole or leaves it as it was.
        copy->close();
        moveIntoPlace(temporary, target, ExistingTarget::Replace);
    } catch (const EngineError& e) {
        removeWithJournal(temporary);
        throw namingFinal(e, temporary, target);
    } catch (...) {
        removeWithJournal(temporary);
        throw;
    }
}

QList<TableCount> moveData(const QString& source, const QString& target, const QString& key,
                           bool replace, const MoveProgress& progress)
{
    auto from = openDataFile(source, key);
    bool made = false;
    if (isServerAddress(target)) {
        // A server target counts as missing when it lacks the archive table; the probe is closed
        // before createDataFile opens its own connection.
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
    // A target made just now is empty, so the data check is needed only for one that already
    // existed.
    if (!made && !replace && holdsData(*to))
        throw EngineError(engine_error::kFileInUse,
                          QStringLiteral("“%1”中已经有数据，没有复制任何内容。要替换其中的数据，请加 --replace。")
                              .arg(shownDataPath(target)));
    return copyAllRows(*from, *to, progress);
}

}  // namespace tolvane
