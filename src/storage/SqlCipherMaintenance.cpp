// The maintenance half of the SQLCipher data file: page copies in both
// directions (backup and restore), compaction, repair and the structure read
// for the structure check.
#include "SqlCipherDatabase.h"

#include "DiskCondition.h"
#include "EngineError.h"
#include "FilePlacement.h"
#include "Silently.h"
#include "SqlCipherSearch.h"

#include <sqlcipher/sqlite3.h>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <unistd.h>

namespace tolvane {

namespace {

constexpr int kCopyPagesPerStep = 256;
constexpr int kRestartsBeforeOneStep = 2;
constexpr int kBusyRetryMs = 50;
constexpr int kProgressEveryOps = 20000;

// The file a failed page copy step was about: a page copy reads only the
// source and writes only the destination.
QString fileOfPageCopy(int code, const QString& source, const QString& destination)
{
    return code == SQLITE_IOERR_READ || code == SQLITE_IOERR_SHORT_READ ? source : destination;
}

// How a page copy ended.
struct CopyEnd {
    int rc = SQLITE_OK;    // the last step's code; SQLITE_DONE when every page was copied
    bool stopped = false;  // afterStep asked to stop
};

// The one loop every page copy runs. A writer on another workstation may hold
// either file for a moment: a busy step is tried again for as long as any
// statement would wait. pagesPerStep gives each step's size (-1: all that is
// left); afterStep runs after every step that got on, with its code, and
// returns false to stop the copy.
CopyEnd runPageCopy(sqlite3_backup* copy, int timeoutMs, const std::function<int()>& pagesPerStep,
                    const std::function<bool(int rc)>& afterStep)
{
    CopyEnd end;
    int waited = 0;
    while (end.rc == SQLITE_OK) {
        end.rc = sqlite3_backup_step(copy, pagesPerStep());
        if (end.rc == SQLITE_BUSY || end.rc == SQLITE_LOCKED) {
            if (waited >= timeoutMs) break;
            sqlite3_sleep(kBusyRetryMs);
            waited += kBusyRetryMs;
            end.rc = SQLITE_OK;
            continue;
        }
        if (end.rc != SQLITE_OK && end.rc != SQLITE_DONE) break;
        waited = 0;
        if (!afterStep(end.rc)) {
            end.stopped = true;
            break;
        }
    }
    return end;
}

// While a compacted copy is written, the copy's size on disk against the
// source's size is the only measure of how far it has come.
struct CompactWatch {
    QString target;
    qint64 total = 0;
    const EngineProgress* progress = nullptr;
    static int tick(void* self)
    {
        auto* w = static_cast<CompactWatch*>(self);
        const qint64 done = std::min(QFileInfo(w->target).size(), w->total);
        return (*w->progress)(done, w->total) ? 0 : 1;
    }
};

// A compaction in place first builds the compacted file in the engine's
// memory: the memory it has taken against the file's size shows how far it has
// come.
struct InPlaceWatch {
    qint64 memoryBefore = 0;
    qint64 total = 0;
    const EngineProgress* progress = nullptr;
    bool stopped = false;
    static int tick(void* self)
    {
        auto* w = static_cast<InPlaceWatch*>(self);
        const qint64 done =
            std::clamp<qint64>(sqlite3_memory_used() - w->memoryBefore, 0, w->total);
        if ((*w->progress)(done, w->total)) return 0;
        w->stopped = true;
        return 1;
    }
};

}  // namespace

bool SqlCipherDatabase::copyTo(const QString& target, const QString& key,
                               const EngineProgress& progress)
{
    if (QFileInfo::exists(target)) throw fileAlreadyExists(target);
    if (inTransaction())
        throw EngineError(engine_error::kLocked, QStringLiteral("数据文件正在写入，无法复制。"));
    const std::optional<bool> copied = copyBytes(target, key, progress);
    if (copied) return *copied;
    return copyPages(target, key, progress);
}

// The file's bytes as they are, read through the connection's own handle
// while it holds the engine's read lock: no workstation can commit before
// the last byte is read, so the copy is one committed state, and it takes
// about as long as the system's own copy (a page copy decrypts and encrypts
// every page, ten times longer). Writers wait that long. Nothing when the
// copy would not open with key (the caller's key is not this file's).
std::optional<bool> SqlCipherDatabase::copyBytes(const QString& target, const QString& key,
                                                 const EngineProgress& progress)
{
    constexpr qint64 kChunk = 1 << 20;
    const QByteArray targetName = QFile::encodeName(target);
    const int out = ::open(targetName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) throw writeError(errno, target);
    // Every byte of n written to out, else the system's error.
    auto writeAll = [&](const char* data, qint64 n) {
        while (n > 0) {
            const ssize_t w = ::write(out, data, static_cast<size_t>(n));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) throw writeError(w < 0 ? errno : ENOSPC, target);
            data += w;
            n -= w;
        }
    };
    bool stopped = false;
    try {
        exec("BEGIN");
        // The first read takes the lock for the rest of the transaction.
        scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        sqlite3_file* file = nullptr;
        if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
            !file || !file->pMethods)
            throw readFailed(path());
        sqlite3_int64 size = 0;
        if (file->pMethods->xFileSize(file, &size) != SQLITE_OK) throw readFailed(path());
        QByteArray chunk(static_cast<qsizetype>(kChunk), Qt::Uninitialized);
        for (qint64 done = 0; done < size && !stopped;) {
            const int n = static_cast<int>(std::min(kChunk, size - done));
            if (file->pMethods->xRead(file, chunk.data(), n, done) != SQLITE_OK)
                throw readFailed(path());
            writeAll(chunk.constData(), n);
            done += n;
            stopped = progress && !progress(done, size);
        }
        if (!stopped && ::fsync(out) != 0) throw writeError(errno, target);
        exec("COMMIT");
    } catch (...) {
        if (db_ && !sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        ::close(out);
        removeWithJournal(target);
        throw;
    }
    if (::close(out) != 0) {
        const int error = errno;
        removeWithJournal(target);
        throw writeError(error, target);
    }
    if (stopped) {
        removeWithJournal(target);
        return false;
    }
    // A copy keeps this file's key; one that the caller's key does not open
    // is made page by page instead.
    bool opens = false;
    silently("a copy the key does not open is made again page by page", [&] {
        SqlCipherDatabase::open(target, key)->close();
        opens = true;
    });
    if (opens) return true;
    removeWithJournal(target);
    return std::nullopt;
}

bool SqlCipherDatabase::copyPages(const QString& target, const QString& key,
                                  const EngineProgress& progress)
{
    sqlite3* dest = nullptr;
    try {
        dest = openHandle(target, key);
    } catch (const EngineError&) {
        removeWithJournal(target);  // made, but not readable as a new file
        throw;
    }
    auto fail = [&](const EngineError& e) {
        sqlite3_close_v2(dest);
        removeWithJournal(target);
        throw e;
    };
    sqlite3_backup* copy = sqlite3_backup_init(dest, "main", handle(), "main");
    if (!copy) fail(sqliteError(dest, sqlite3_errcode(dest)));
    // The engine starts the copy afresh whenever another workstation commits
    // between two steps. A file that keeps changing is then copied in one
    // step, holding off writers only for that long.
    int restarts = 0;
    qint64 lastDone = 0;
    const CopyEnd end = runPageCopy(
        copy, lockTimeoutMs(),
        [&] { return restarts >= kRestartsBeforeOneStep ? -1 : kCopyPagesPerStep; },
        [&](int) {
            const qint64 total = sqlite3_backup_pagecount(copy);
            const qint64 done = total - sqlite3_backup_remaining(copy);
            if (done <= lastDone) ++restarts;  // started afresh
            lastDone = done;
            return !progress || progress(done, total);
        });
    endLockWait();
    const int finished = sqlite3_backup_finish(copy);
    if (end.stopped) {
        sqlite3_close_v2(dest);
        removeWithJournal(target);
        return false;
    }
    if (end.rc != SQLITE_DONE) {
        // The source's error when the source failed, else the copy's.
        const int code = finished != SQLITE_OK ? finished : end.rc;
        fail(sqliteError(finished != SQLITE_OK ? dest : db_, code,
                         fileOfPageCopy(code, path_, target)));
    }
    if (sqlite3_close(dest) != SQLITE_OK) fail(sqliteError(dest, sqlite3_errcode(dest)));
    return true;
}

bool SqlCipherDatabase::copyFrom(Database& source, const EngineProgress& progress)
{
    auto* from = dynamic_cast<SqlCipherDatabase*>(&source);
    if (!from)
        throw EngineError(engine_error::kNotSupported,
                          QStringLiteral("此数据库引擎不支持该操作。"));
    if (inTransaction())
        throw EngineError(engine_error::kLocked, QStringLiteral("数据文件正在写入，无法替换。"));
    sqlite3_backup* copy = sqlite3_backup_init(handle(), "main", from->handle(), "main");
    if (!copy) throw sqliteError(db_, sqlite3_errcode(db_));
    // The destination stays locked from the first step to the last; until
    // then every page written can still be rolled back.
    const CopyEnd end = runPageCopy(
        copy, lockTimeoutMs(), [] { return kCopyPagesPerStep; },
        [&](int rc) {
            const qint64 total = sqlite3_backup_pagecount(copy);
            return rc == SQLITE_DONE || !progress ||
                   progress(total - sqlite3_backup_remaining(copy), total);
        });
    endLockWait();
    // Finishing an unfinished copy rolls the destination back.
    const int finished = sqlite3_backup_finish(copy);
    if (end.stopped) return false;
    if (end.rc != SQLITE_DONE) {
        const int code = finished != SQLITE_OK ? finished : end.rc;
        throw sqliteError(db_, code, fileOfPageCopy(code, from->path_, path_));
    }
    if (progress) progress(1, 1);
    return true;
}

void SqlCipherDatabase::compactInto(const QString& target, const QString& key,
                                    const EngineProgress& progress)
{
    if (QFileInfo::exists(target)) throw fileAlreadyExists(target);
    const qint64 pages = scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
    const qint64 pageSize = scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    CompactWatch watch{target, pages * pageSize, &progress};
    try {
        execute(QStringLiteral("ATTACH DATABASE ? AS tolvane_copy KEY ?"), {target, key});
    } catch (const EngineError& e) {
        const EngineError failure = failureWriting(e, target);
        removeWithJournal(target);
        throw failure;
    }
    if (progress) sqlite3_progress_handler(db_, kProgressEveryOps, &CompactWatch::tick, &watch);
    try {
        // One read transaction: every table is copied from the same state,
        // whatever other workstations commit meanwhile.
        exec("BEGIN");
        exec("SELECT sqlcipher_export('tolvane_copy')");
        exec("COMMIT");
    } catch (const EngineError& e) {
        const EngineError failure = failureWriting(e, target);
        sqlite3_progress_handler(db_, 0, nullptr, nullptr);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "DETACH DATABASE tolvane_copy", nullptr, nullptr, nullptr);
        removeWithJournal(target);
        throw failure;
    }
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    execute(QStringLiteral("DETACH DATABASE tolvane_copy"));
}

// A compaction writes only its target: a file that cannot be made or a full
// disk is the target's. The export passes on a failed read or write of its
// own statements as the bare message, so that error names both files.
EngineError SqlCipherDatabase::failureWriting(const EngineError& e, const QString& target)
{
    using namespace engine_error;
    if (e.number() != kDiskOrNetwork && e.number() != kFileInUse && e.number() != kGeneral)
        return e;
    const int code = sqlite3_extended_errcode(db_);
    if (code == SQLITE_ERROR &&
        QLatin1String(sqlite3_errmsg(db_)) == QLatin1String(sqlite3_errstr(SQLITE_IOERR)))
        return {kDiskOrNetwork,
                QStringLiteral("把“%1”压缩到“%2”时出现磁盘或网络错误。请检查磁盘和网络连接后再试。")
                    .arg(path_, target)};
    return sqliteError(db_, code, target);
}

bool SqlCipherDatabase::compactInPlace(const EngineProgress& progress)
{
    if (inTransaction())
        throw EngineError(engine_error::kLocked, QStringLiteral("数据文件正在写入，无法压缩。"));
    const qint64 total = scalar(QStringLiteral("PRAGMA page_count")).toLongLong() *
                         scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    // The engine writes its temporary files without the key, so the
    // compacted copy it builds stays in memory (about the compacted size).
    exec("PRAGMA temp_store=MEMORY");
    InPlaceWatch watch{sqlite3_memory_used(), total, &progress};
    if (progress) sqlite3_progress_handler(db_, kProgressEveryOps, &InPlaceWatch::tick, &watch);
    try {
        // VACUUM takes the exclusive lock at once and writes the file
        // through the rollback journal: other workstations wait, and an
        // interruption leaves the file as it was.
        exec("VACUUM");
    } catch (...) {
        sqlite3_progress_handler(db_, 0, nullptr, nullptr);
        if (watch.stopped) return false;
        throw;
    }
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    if (progress) progress(total, total);
    return true;
}

QStringList SqlCipherDatabase::repair()
{
    const QStringList found = integrityProblems();
    if (found.isEmpty()) return found;
    // Indexes are the part the engine can rebuild from the rows themselves.
    try {
        WriteTransaction rebuild(*this);
        exec("REINDEX");
        rebuild.commit();
    } catch (const EngineError&) {
        return found;
    }
    return integrityProblems();
}

StructureDefinition SqlCipherDatabase::structure()
{
    StructureDefinition def;
    QStringList tables{QStringLiteral("sqlite_master")};
    {
        auto st = prepare(QStringLiteral(
            "SELECT type, name FROM sqlite_master WHERE type IN ('table','view') ORDER BY rowid"));
        while (st->step()) {
            if (st->value(0).toString() == u"view")
                def.queries << st->value(1).toString();
            else
                tables << st->value(1).toString();
        }
        st->reset();
    }
    for (const QString& name : tables) {
        TableDefinition table;
        table.name = name;
        silently("a table that cannot be read shows what was read of it", [&] {
            auto st = prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(name)));
            while (st->step()) {
                FieldDefinition field;
                field.name = st->value(1).toString();
                field.properties = fieldProperties();
                table.fields << field;
            }
            st->reset();
            auto indexes =
                prepare(QStringLiteral("PRAGMA index_list(%1)").arg(quoteIdentifier(name)));
            while (indexes->step())
                table.indexes << IndexDefinition{indexes->value(1).toString(), {}};
            indexes->reset();
            for (IndexDefinition& index : table.indexes) {
                auto cols = prepare(
                    QStringLiteral("PRAGMA index_info(%1)").arg(quoteIdentifier(index.name)));
                while (cols->step()) index.fields << cols->value(2).toString();
                cols->reset();
            }
            auto keys =
                prepare(QStringLiteral("PRAGMA foreign_key_list(%1)").arg(quoteIdentifier(name)));
            while (keys->step()) {
                const QString relation = keys->value(2).toString() + name;
                if (!def.relations.contains(relation)) def.relations << relation;
            }
            keys->reset();
        });
        def.tables << table;
    }
    return def;
}

QList<SchemaObject> SqlCipherDatabase::schemaObjects()
{
    QList<SchemaObject> objects;
    {
        auto st = prepare(QStringLiteral(
            "SELECT type, name, tbl_name, sql FROM sqlite_master "
            "WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' OR type <> 'table' ORDER BY rowid"));
        while (st->step()) {
            const QString type = st->value(0).toString();
            SchemaObject o;
            o.name = st->value(1).toString();
            o.table = st->value(2).toString();
            const QString sql = st->value(3).toString();
            if (type == u"index") continue;  // read with their tables below
            if (type == u"view")
                o.kind = SchemaObject::Kind::View;
            else if (type == u"trigger")
                o.kind = SchemaObject::Kind::Trigger;
            else if (sql.startsWith(QStringLiteral("CREATE VIRTUAL"), Qt::CaseInsensitive)) {
                o.kind = SchemaObject::Kind::VirtualTable;
                o.searchIndex = o.name == QString::fromUtf8(search::kIndexTable) &&
                                sql.trimmed() == search::createIndexSql();
            } else {
                o.searchIndex = search::isIndexDataTable(o.name);
            }
            objects << o;
        }
        st->reset();
    }
    const qsizetype count = objects.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (objects[i].kind != SchemaObject::Kind::Table) continue;
        const QString table = objects[i].name;
        auto columns = prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)));
        while (columns->step()) objects[i].columns << columns->value(1).toString();
        columns->reset();
        // index_list: seq, name, unique, origin ('c' made by CREATE INDEX), partial
        auto indexes = prepare(QStringLiteral("PRAGMA index_list(%1)").arg(quoteIdentifier(table)));
        while (indexes->step()) {
            SchemaObject index;
            index.kind = SchemaObject::Kind::Index;
            index.name = indexes->value(1).toString();
            index.table = table;
            index.automatic = indexes->value(3).toString() != u"c";
            index.partial = indexes->value(4).toLongLong() != 0;
            objects << index;
        }
        indexes->reset();
    }
    for (SchemaObject& index : objects) {
        if (index.kind != SchemaObject::Kind::Index) continue;
        auto cols =
            prepare(QStringLiteral("PRAGMA index_info(%1)").arg(quoteIdentifier(index.name)));
        while (cols->step()) index.columns << cols->value(2).toString();
        cols->reset();
    }
    return objects;
}

}  // namespace tolvane
