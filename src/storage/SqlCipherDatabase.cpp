#define SQLITE_HAS_CODEC 1
#include "SqlCipherDatabase.h"

#include "DiskCondition.h"
#include "EngineError.h"
#include "IntegrityFindings.h"
#include "StoredDate.h"
#include "ValueMemo.h"

#include <sqlcipher/sqlite3.h>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

namespace tolvane {

using Clock = std::chrono::steady_clock;

namespace {
// A wait for a lock polls at most this often (microseconds), well within the
// pause a workstation leaves between two writes of its own.
constexpr int kLongestPoll = 500;
constexpr std::chrono::milliseconds kPauseBetweenWrites{2};
}  // namespace

struct SqlCipherDatabase::ConnectionState {
    int depth = 0;  // write transactions begun and not yet ended
    std::chrono::milliseconds timeout{kBusyTimeoutMs};
    Clock::time_point waitingSince;
    Clock::time_point lastWriteEnded;
    bool waiting = false;  // the engine asked onBusy during the current call
    bool noticed = false;  // the observer was told about this wait

    // After every engine call that may have waited.
    void endWait()
    {
        if (!waiting) return;
        waiting = false;
        if (noticed) {
            noticed = false;
            notifyWaiting(false);
        }
    }
    // A statement that only reads outside a write transaction failed to read;
    // anything else failed to write.
    EngineError lockError(bool readOnlyStatement) const
    {
        return lockedByOtherWorkstation(readOnlyStatement && depth == 0);
    }
};

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString afterColon(const QString& message)
{
    const int i = message.indexOf(u':');
    return i < 0 ? message : message.mid(i + 1).trimmed();
}

// What the first page of a file holds, for a file the engine cannot read
// with the key.
enum class Head {
    Unreadable,  // the system could not read it
    Noise,       // an encrypted page (or random bytes)
    Other,       // a text file, a plain SQLite file, a short file ...
};

// An encrypted page looks like noise; a text file or a plain SQLite file does
// not. This separates "wrong key" from "not a data file", which the engine
// itself reports with one code.
Head readHead(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return Head::Unreadable;
    const qint64 size = f.size();
    if (size < 1024 || size % 1024 != 0) return Head::Other;
    const QByteArray head = f.read(1024);
    if (head.size() != 1024) return Head::Unreadable;
    if (head.startsWith("SQLite format 3")) return Head::Other;
    std::bitset<256> seen;
    for (char c : head) seen.set(static_cast<unsigned char>(c));
    return seen.count() >= 160 ? Head::Noise : Head::Other;
}

bool isLockCode(int rc)
{
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

class SqlCipherStatement final : public Statement {
public:
    SqlCipherStatement(sqlite3* db, sqlite3_stmt* st,
                       std::shared_ptr<SqlCipherDatabase::ConnectionState> connection)
        : db_(db), st_(st), connection_(std::move(connection))
    {
        const int n = sqlite3_column_count(st_);
        kinds_.reserve(n);
        for (int i = 0; i < n; ++i) {
            const char* decl = sqlite3_column_decltype(st_, i);
            kinds_.push_back(fieldKindFromDeclaredType(decl ? QString::fromUtf8(decl) : QString()));
        }
    }
    ~SqlCipherStatement() override { sqlite3_finalize(st_); }

    void bind(int index, const QVariant& value) override
    {
        int rc = SQLITE_OK;
        if (!value.isValid() || value.isNull()) {
            rc = sqlite3_bind_null(st_, index);
        } else {
            switch (value.typeId()) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int(st_, index, value.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(st_, index, value.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(st_, index, value.toDouble());
                break;
            case QMetaType::QDate:
                rc = bindDate(index, value.toDate(), QTime(0, 0));
                break;
            case QMetaType::QDateTime: {
                const QDateTime dt = value.toDateTime();
                rc = bindDate(index, dt.date(), dt.time());
                break;
            }
            case QMetaType::QByteArray: {
                const QByteArray b = value.toByteArray();
                rc = sqlite3_bind_blob64(st_, index, b.constData(), b.size(), SQLITE_TRANSIENT);
                break;
            }
            default:
                rc = bindText(index, value.toString());
            }
        }
        if (rc != SQLITE_OK) throw sqliteError(db_, rc);
    }

    bool step() override
    {
        const int rc = sqlite3_step(st_);
        connection_->endWait();
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        const int code = sqlite3_reset(st_);
        if (isLockCode(code)) throw connection_->lockError(sqlite3_stmt_readonly(st_) != 0);
        const EngineError e = sqliteError(db_, code);
        throw e;
    }

    int columnCount() const override { return static_cast<int>(kinds_.size()); }
    QString columnName(int i) const override
    {
        return QString::fromUtf8(sqlite3_column_name(st_, i));
    }
    FieldKind columnKind(int i) const override { return kinds_[i]; }
    QString originColumn(int i) const override
    {
        const char* o = sqlite3_column_origin_name(st_, i);
        return o ? QString::fromUtf8(o) : QString();
    }

    // A value is read through the column's value object: one engine call
    // for the column instead of one for its type and one each for its bytes.
    QVariant value(int i) const override
    {
        sqlite3_value* v = sqlite3_column_value(st_, i);
        const int type = sqlite3_value_type(v);
        if (type == SQLITE_NULL) return {};
        switch (kinds_[i]) {
        case FieldKind::YesNo:
            return sqlite3_value_int64(v) != 0;
        case FieldKind::Date:
            return dateAt(v);
        case FieldKind::Binary:
            return blobAt(v);
        default:
            break;
        }
        switch (type) {
        case SQLITE_INTEGER:
            return static_cast<qlonglong>(sqlite3_value_int64(v));
        case SQLITE_FLOAT:
            return sqlite3_value_double(v);
        case SQLITE_BLOB:
            return blobAt(v);
        default:
            return textValue(textAt(i, v));
        }
    }

    qint64 int64(int i) const override { return sqlite3_column_int64(st_, i); }

    QByteArrayView utf8(int i) const override
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
        return p ? QByteArrayView(p, sqlite3_column_bytes(st_, i)) : QByteArrayView();
    }

    void reset() override { sqlite3_reset(st_); }

private:
    // Written by hand: QDate::startOfDay and QDateTime::toString each go
    // through the local time zone, which costs microseconds a value in a bulk
    // load.
    int bindDate(int index, const QDate& date, const QTime& time)
    {
        char text[32];
        const int n = formatStoredDate(date, time, text);
        if (n < 0) return bindText(index, QDateTime(date, time).toString(kDateFormat));
        return sqlite3_bind_text(st_, index, text, n, SQLITE_TRANSIENT);
    }
    int bindText(int index, const QString& text)
    {
        const QByteArray u = text.toUtf8();
        return sqlite3_bind_text64(st_, index, u.constData(), u.size(), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    }
    QString textAt(int i, sqlite3_value* v) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        const int n = sqlite3_value_bytes(v);
        if (texts_.empty()) texts_.resize(kinds_.size());
        return texts_[static_cast<size_t>(i)].text(p, n);
    }
    QVariant dateAt(sqlite3_value* v) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return dates_.read(p, sqlite3_value_bytes(v));
    }
    static QByteArray blobAt(sqlite3_value* v)
    {
        const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
        return QByteArray(p, sqlite3_value_bytes(v));
    }

    sqlite3* db_;
    sqlite3_stmt* st_;
    std::shared_ptr<SqlCipherDatabase::ConnectionState> connection_;
    std::vector<FieldKind> kinds_;
    mutable StoredDateReader dates_;
    mutable std::vector<TextMemo> texts_;  // by column
};

}  // namespace

namespace {

QString mainFile(sqlite3* db)
{
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    return name ? QString::fromUtf8(name) : QString();
}

// The encrypted export reports a failed file call of its own statements, and
// ATTACH a file it cannot make, only in the message, under the general code.
int codeOfMessage(const QString& message, int code)
{
    for (const int io : {SQLITE_FULL, SQLITE_IOERR, SQLITE_CANTOPEN})
        if (message == QLatin1String(sqlite3_errstr(io))) return io;
    if (message.startsWith(QLatin1String("unable to open database"))) return SQLITE_CANTOPEN;
    return code;
}

// A failed read, write or other file call of the engine on path.
EngineError fileCallError(sqlite3* db, int code, const QString& path)
{
    switch (code) {
    case SQLITE_IOERR_READ:
    case SQLITE_IOERR_SHORT_READ:
        return readFailed(path);
    case SQLITE_IOERR_WRITE:
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_DIR_FSYNC:
    case SQLITE_IOERR_TRUNCATE:
        if (db) {
            const int error = sqlite3_system_errno(db);
            if (error == ENOSPC || error == EDQUOT) return diskFull(path);
        }
        return diskIsFull(path, false) ? diskFull(path) : writeFailed(path);
    default:
        return diskOrNetworkError(path);
    }
}

}  // namespace

EngineError sqliteError(sqlite3* db, int rc, const QString& file)
{
    using namespace engine_error;
    int ext = db ? sqlite3_extended_errcode(db) : rc;
    const QString msg =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    if ((ext & 0xff) == SQLITE_ERROR) ext = codeOfMessage(msg, ext);
    const QString path = file.isEmpty() ? mainFile(db) : file;
    switch (ext) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return {
            kDuplicateKey,
            QStringLiteral("不能添加或修改记录，因为这样会在索引、主键或关系中产生重复值（%1）。")
                .arg(afterColon(msg))};
    case SQLITE_CONSTRAINT_NOTNULL:
        return {kFieldRequired, QStringLiteral("字段“%1”不能为空。").arg(afterColon(msg))};
    default:
        break;
    }
    switch (ext & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return lockedByOtherWorkstation(false);
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return noAccess();
    case SQLITE_CANTOPEN:
        // Also a full disk or table of open files: the journal or a new
        // file could not be made.
        return cannotOpen(path);
    case SQLITE_NOTADB:
        return {kUnrecognizedFormat, QStringLiteral("无法识别的数据库格式。")};
    case SQLITE_CORRUPT:
        return {kCorrupt, QStringLiteral("数据文件已损坏，无法读取。")};
    case SQLITE_FULL:
        return diskFull(path);
    case SQLITE_IOERR:
        return fileCallError(db, ext, path);
    case SQLITE_TOOBIG:
        return {kRecordTooLarge, QStringLiteral("记录太大。")};
    case SQLITE_MISMATCH:
        return {kTypeConversion, QStringLiteral("数据类型转换错误。")};
    case SQLITE_CONSTRAINT:
        return {kFieldRequired, QStringLiteral("数据不符合字段的规则（%1）。").arg(msg)};
    default:
        break;
    }
    static const QRegularExpression noTable(QStringLiteral("^no such table: (?:\\w+\\.)?(.+)$"));
    static const QRegularExpression noColumn(QStringLiteral("^no such column: (.+)$"));
    if (auto m = noTable.match(msg); m.hasMatch())
        return {kTableNotFound, QStringLiteral("找不到输入表或查询“%1”。").arg(m.captured(1))};
    if (auto m = noColumn.match(msg); m.hasMatch()) return itemNotFound(m.captured(1));
    return {kGeneral, QStringLiteral("数据库引擎错误：%1").arg(msg)};
}

sqlite3* SqlCipherDatabase::openHandle(const QString& path, const QString& key)
{
    sqlite3* db = nullptr;
    // CREATE is needed for ATTACH of a new file during compaction; callers
    // have checked the file exists before an ordinary open. A connection is
    // only ever used by the thread that opened it (a worker opens its own),
    // so it goes without the engine's connection mutex, which every column
    // read would otherwise lock and unlock.
    const int rc =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const EngineError e = sqliteError(db, rc, path);
        sqlite3_close(db);
        throw e;
    }
    sqlite3_extended_result_codes(db, 1);
    const QByteArray k = key.toUtf8();
    sqlite3_key(db, k.constData(), k.size());
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return db;
}

SqlCipherDatabase::SqlCipherDatabase(sqlite3* db, QString path)
    : db_(db), path_(std::move(path)), state_(std::make_shared<ConnectionState>())
{
    sqlite3_busy_handler(db_, &SqlCipherDatabase::onBusy, state_.get());
}

// Our own wait instead of the engine's busy timeout, whose sleeps grow to
// 100 ms: a reader beside a workstation that saves continuously would mostly
// sleep through the moments between that workstation's transactions. Short
// polls find them (see beginWrite), and a writer waiting for readers gets in
// as soon as they have read.
int SqlCipherDatabase::onBusy(void* state, int attempts)
{
    auto& c = *static_cast<ConnectionState*>(state);
    const Clock::time_point now = Clock::now();
    // Each lock the call asks for is waited for on its own, as the engine's
    // own timeout does.
    if (attempts == 0) c.waitingSince = now;
    c.waiting = true;
    const auto waited = now - c.waitingSince;
    if (!c.noticed && waited >= std::chrono::milliseconds(kWaitNoticeMs)) {
        c.noticed = true;
        notifyWaiting(true);
    }
    if (waited >= c.timeout) return 0;
    const std::chrono::microseconds poll{std::min(100 << std::min(attempts, 3), kLongestPoll)};
    std::this_thread::sleep_for(poll);
    return 1;
}

// The key is only tested by the first read, which counts the file's objects.
int SqlCipherDatabase::firstRead(qint64& objects)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            objects = sqlite3_column_int64(st, 0);
            rc = SQLITE_OK;
        }
    }
    if (st) sqlite3_finalize(st);
    state_->endWait();
    return rc;
}

std::unique_ptr<SqlCipherDatabase> SqlCipherDatabase::open(const QString& path, const QString& key)
{
    if (!QFileInfo(path).isFile()) throw fileNotFound(path);
    std::unique_ptr<SqlCipherDatabase> db(new SqlCipherDatabase(openHandle(path, key), path));
    qint64 objects = 0;
    int rc = db->firstRead(objects);
    if (rc == SQLITE_NOTADB) {
        switch (readHead(path)) {
        case Head::Unreadable:
            throw readFailed(path);
        case Head::Other:
            throw unrecognizedFormat(path);
        case Head::Noise:
            break;
        }
        // A wrong key, or the engine could not read the bytes the key is
        // derived with (it then takes random ones): only another attempt
        // tells them apart.
        db.reset(new SqlCipherDatabase(openHandle(path, key), path));
        rc = db->firstRead(objects);
        if (rc == SQLITE_NOTADB) throw readHead(path) == Head::Unreadable ? readFailed(path)
                                                                           : invalidPassword();
    }
    if (isLockCode(rc)) throw lockedByOtherWorkstation(true);
    if (rc != SQLITE_OK) throw sqliteError(db->db_, rc, path);
    if (objects == 0) throw unrecognizedFormat(path);  // empty file: not a data file
    db->exec("PRAGMA journal_mode=DELETE");
    db->exec("PRAGMA synchronous=FULL");
    return db;
}

std::unique_ptr<SqlCipherDatabase> SqlCipherDatabase::create(const QString& path,
                                                             const QString& key)
{
    if (QFileInfo::exists(path)) throw fileAlreadyExists(path);
    std::unique_ptr<SqlCipherDatabase> db(new SqlCipherDatabase(openHandle(path, key), path));
    db->exec("PRAGMA journal_mode=DELETE");
    db->exec("PRAGMA synchronous=FULL");
    return db;
}

SqlCipherDatabase::~SqlCipherDatabase()
{
    close();
}

sqlite3* SqlCipherDatabase::handle() const
{
    if (!db_) throw objectInvalid();
    return db_;
}

// Transaction control and settings: a wait here is always for a write.
void SqlCipherDatabase::exec(const char* sql)
{
    char* err = nullptr;
    const int rc = sqlite3_exec(handle(), sql, nullptr, nullptr, &err);
    state_->endWait();
    sqlite3_free(err);
    if (isLockCode(rc)) throw state_->lockError(false);
    if (rc != SQLITE_OK) throw sqliteError(db_, rc);
}

std::unique_ptr<Statement> SqlCipherDatabase::prepare(const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray u = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(handle(), u.constData(), u.size(), &st, nullptr);
    state_->endWait();
    // Preparing reads the schema: a wait here is a read's unless a write
    // transaction is open.
    if (isLockCode(rc)) throw state_->lockError(true);
    if (rc != SQLITE_OK) throw sqliteError(db_, rc);
    return std::make_unique<SqlCipherStatement>(db_, st, state_);
}

bool SqlCipherDatabase::inTransaction() const
{
    return state_->depth > 0;
}

void SqlCipherDatabase::beginWrite()
{
    if (state_->depth == 0) {
        // While a write commits, no other workstation can begin to read. A
        // workstation that saves one row after another leaves a moment
        // between its writes, in which those waiting to read get in.
        const Clock::time_point due = state_->lastWriteEnded + kPauseBetweenWrites;
        if (Clock::now() < due) std::this_thread::sleep_until(due);
        // IMMEDIATE takes the write lock at once, so two workstations never
        // both read-then-write into a deadlock.
        exec("BEGIN IMMEDIATE");
    }
    ++state_->depth;
}

void SqlCipherDatabase::commit()
{
    if (state_->depth == 0) return;
    if (state_->depth == 1) {
        exec("COMMIT");
        state_->lastWriteEnded = Clock::now();
    }
    --state_->depth;
}

void SqlCipherDatabase::rollback()
{
    if (state_->depth == 0) return;
    state_->depth = 0;
    if (db_ && !sqlite3_get_autocommit(db_)) exec("ROLLBACK");
}

void SqlCipherDatabase::setLockTimeout(int ms)
{
    state_->timeout = std::chrono::milliseconds(std::max(ms, 0));
}

int SqlCipherDatabase::lockTimeoutMs() const
{
    return static_cast<int>(state_->timeout.count());
}

void SqlCipherDatabase::endLockWait()
{
    state_->endWait();
}

qint64 SqlCipherDatabase::lastInsertKey() const
{
    return sqlite3_last_insert_rowid(handle());
}

qint64 SqlCipherDatabase::changedRows() const
{
    return sqlite3_changes(handle());
}

QStringList SqlCipherDatabase::tableNames()
{
    QStringList names;
    auto st =
        prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT "
                               "LIKE 'sqlite%' ORDER BY rowid"));
    while (st->step()) names << st->value(0).toString();
    st->reset();
    return names;
}

bool SqlCipherDatabase::hasTable(const QString& table)
{
    return scalar(
               QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"),
               {table})
               .toLongLong() > 0;
}

bool SqlCipherDatabase::isUniqueColumn(const QString& table, const QString& column)
{
    const QString name = (table + u'.' + column).toLower();
    if (const auto known = uniqueColumns_.constFind(name); known != uniqueColumns_.cend())
        return *known;
    auto pragmaRows = [&](const char* pragma, const QString& of) {
        auto st = prepare(
            QStringLiteral("PRAGMA %1(%2)").arg(QString::fromLatin1(pragma), quoteIdentifier(of)));
        std::vector<QVariantList> rows;
        while (st->step()) {
            QVariantList row;
            for (int c = 0; c < st->columnCount(); ++c) row << st->value(c);
            rows.push_back(std::move(row));
        }
        st->reset();
        return rows;
    };
    auto same = [&](const QVariant& v) {
        return v.toString().compare(column, Qt::CaseInsensitive) == 0;
    };
    bool required = false;  // table_info: cid, name, type, notnull, ...
    for (const QVariantList& c : pragmaRows("table_info", table))
        if (c.size() > 3 && same(c[1])) required = c[3].toLongLong() != 0;
    bool unique = false;  // index_list: seq, name, unique, origin, partial
    for (const QVariantList& index : pragmaRows("index_list", table)) {
        if (!required || unique || index.size() < 3 || index[2].toLongLong() == 0) continue;
        if (index.size() > 4 && index[4].toLongLong() != 0) continue;
        const std::vector<QVariantList> parts = pragmaRows("index_info", index[1].toString());
        unique = parts.size() == 1 && parts[0].size() > 2 && same(parts[0][2]);
    }
    uniqueColumns_.insert(name, unique);
    return unique;
}

QList<ColumnInfo> SqlCipherDatabase::columns(const QString& table)
{
    QList<ColumnInfo> cols;
    auto st = prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)));
    while (st->step()) {
        ColumnInfo c;
        c.name = st->value(1).toString();
        c.declaredType = st->value(2).toString();
        c.kind = fieldKindFromDeclaredType(c.declaredType);
        cols << c;
    }
    st->reset();
    if (cols.isEmpty())
        throw EngineError(engine_error::kTableNotFound,
                          QStringLiteral("找不到输入表或查询“%1”。").arg(table));
    return cols;
}

void SqlCipherDatabase::addTextColumn(const QString& table, const QString& column, int size)
{
    WriteTransaction t(*this);
    execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 VARCHAR(%3)")
                .arg(quoteIdentifier(table), quoteIdentifier(column))
                .arg(size));
    t.commit();
}

qint64 SqlCipherDatabase::setPageCacheBytes(qint64 bytes)
{
    // cache_size counts pages when positive and KiB when negative.
    const qint64 previous = scalar(QStringLiteral("PRAGMA cache_size")).toLongLong();
    const qint64 pageSize = scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    execute(QStringLiteral("PRAGMA cache_size = %1").arg(-std::max<qint64>(bytes / 1024, 1)));
    return previous < 0 ? -previous * 1024 : previous * pageSize;
}

QStringList SqlCipherDatabase::integrityProblems()
{
    // "Page N: unable to get the page. error code=C": the check could not read
    // a page, which says nothing about the file when C is a failed read.
    static const QRegularExpression unreadPage(QStringLiteral("error code=(\\d+)$"));
    // "failed to get page N": a page of a chain (long values, such as the
    // search index's) that the check could not fetch although its number is
    // in the file: a failed read too.
    static const QRegularExpression unreadChainPage(QStringLiteral("failed to get page \\d+$"));
    QStringList problems;
    auto st = prepare(QStringLiteral("PRAGMA integrity_check"));
    while (st->step()) {
        // One row may hold several findings, one a line, after a heading
        // that names the database.
        const QStringList lines = st->value(0).toString().split(u'\n', Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            if (line == u"ok" || line.startsWith(QLatin1String("*** in database"))) continue;
            if (const auto m = unreadPage.match(line);
                (m.hasMatch() && (m.captured(1).toInt() & 0xff) == SQLITE_IOERR) ||
                unreadChainPage.match(line).hasMatch()) {
                st->reset();
                throw readFailed(path_);
            }
            problems << describeIntegrityFinding(line);
        }
    }
    st->reset();
    return problems;
}

void SqlCipherDatabase::close()
{
    if (!db_) return;
    sqlite3_close_v2(db_);
    db_ = nullptr;
    state_->depth = 0;
}

}  // namespace tolvane
