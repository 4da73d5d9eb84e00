/*
 * Serves the program's database interface from a PostgreSQL server through libpq. A shared
 * Connection holds the PGconn and the session state every statement needs: the transaction depth,
 * the schema's advisory-lock key, the table and column spellings used to translate SQL, cached
 * translations and one result read ahead. PostgresStatement binds parameters as text (bytes as
 * binary bytea). It runs a statement unprepared on its first run and prepared afterwards, and
 * reads values back by each column's server type. PostgresDatabase opens the connection, nests
 * write transactions under one advisory lock, reports the schema from the server catalogs, and
 * backs up or restores by copying rows to or from a data file.
 */
#include "PostgresDatabase.h"

#include "DataFile.h"
#include "DataMove.h"
#include "FilePlacement.h"
#include "PostgresDialect.h"
#include "Schema.h"
#include "SqlCipherDatabase.h"
#include "StoredDate.h"

#include <libpq-fe.h>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <poll.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace tolvane {

using namespace engine_error;

namespace {

// Type numbers of the server's built-in types.
enum : Oid {
    kBoolOid = 16,
    kByteaOid = 17,
    kInt8Oid = 20,
    kInt2Oid = 21,
    kInt4Oid = 23,
    kOidOid = 26,
    kFloat4Oid = 700,
    kFloat8Oid = 701,
    kDateOid = 1082,
    kTimestampOid = 1114,
    kTimestampTzOid = 1184,
    kNumericOid = 1700,
};

// Lets Result free a PGresult with PQclear when it leaves scope, so every early return or throw
// below releases the server's result.
struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// A function-local static, so the one prompt stored by setPasswordPrompt is shared by every later
// connect.
PostgresDatabase::PasswordPrompt& passwordPrompt()
{
    static PostgresDatabase::PasswordPrompt prompt;
    return prompt;
}

// Yes/no columns are smallint 0/1 on the server (PostgresDialect.h), and no
// other column of the program's is.
FieldKind kindOfType(Oid type)
{
    // Any type not listed, such as text or varchar, is shown as Text.
    switch (type) {
    case kInt2Oid:
    case kBoolOid:
        return FieldKind::YesNo;
    case kInt8Oid:
    case kInt4Oid:
    case kOidOid:
    case kFloat4Oid:
    case kFloat8Oid:
    case kNumericOid:
        return FieldKind::Number;
    case kDateOid:
    case kTimestampOid:
    case kTimestampTzOid:
        return FieldKind::Date;
    case kByteaOid:
        return FieldKind::Binary;
    default:
        return FieldKind::Text;
    }
}

// PQresultErrorField gives null for a field the server did not send. That becomes an empty string,
// so the comparisons in serverError simply fail to match.
QString field(const PGresult* r, int code)
{
    const char* v = PQresultErrorField(r, code);
    return v ? QString::fromUtf8(v) : QString();
}

QString quotedIn(const QString& message)
{
    // Example: relation "orders" does not exist gives orders. A message without a quoted part is
    // returned whole.
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    const auto m = quoted.match(message);
    return m.hasMatch() ? m.captured(1) : message;
}

// The server's error as the engine error the program speaks.
EngineError serverError(const PGresult* r, bool reading, const QString& address)
{
    // The SQLSTATE checks run in order. Exact codes such as 23505, 23502 and 22001 come before the
    // class prefixes 23 and 22 they belong to, so moving a prefix test up would hide them.
    const QString state = field(r, PG_DIAG_SQLSTATE);
    const QString message = field(r, PG_DIAG_MESSAGE_PRIMARY);
    const QString table = field(r, PG_DIAG_TABLE_NAME);
    if (state == u"23505") {
        // Reads the column list out of the detail text. Example: Key ("a", b)=(1, 2) captures "a",
        // b; after the quotes go it splits into a and b, each named table.column.
        static const QRegularExpression key(QStringLiteral("^Key \\((.+)\\)="));
        QString columns = key.match(field(r, PG_DIAG_MESSAGE_DETAIL)).captured(1);
        columns.remove(u'"');
        QStringList named;
        for (const QString& c : columns.split(QStringLiteral(", "), Qt::SkipEmptyParts))
            named << table + u'.' + c;
        return {kDuplicateKey,
                QStringLiteral("不能添加或修改记录，因为这样会在索引、主键或关系中产生重复值（%1）。")
                    .arg(named.join(QStringLiteral(", ")))};
    }
    if (state == u"23502")
        return {kFieldRequired,
                QStringLiteral("字段“%1”不能为空。").arg(table + u'.' + field(r, PG_DIAG_COLUMN_NAME))};
    // A lock wait timeout, a deadlock and a serialization failure all become the other-workstation
    // lock error. Reading is passed on so that error can tell a read from a write.
    if (state == u"55P03" || state == u"40P01" || state == u"40001")
        return lockedByOtherWorkstation(reading);
    if (state == u"42P01")
        return {kTableNotFound, QStringLiteral("找不到输入表或查询“%1”。").arg(quotedIn(message))};
    if (state == u"42703") return itemNotFound(quotedIn(message));
    if (state == u"22001")
        return {kFieldTooSmall,
                QStringLiteral("字段太小，不能接受要添加的数据量（%1）。").arg(message)};
    if (state.startsWith(u"22")) return {kTypeConversion, QStringLiteral("数据类型转换错误。")};
    if (state.startsWith(u"23"))
        return {kFieldRequired, QStringLiteral("数据不符合字段的规则（%1）。").arg(message)};
    if (state == u"42501")
        return {kNoPermission, QStringLiteral("服务器拒绝了此操作：没有所需的权限（%1）。").arg(message)};
    // Class 08 and 57P codes mean the connection or the server went away. They are reported with
    // the address shown without its password.
    if (state.startsWith(u"08") || state.startsWith(u"57P"))
        return serverUnreachable(address, message);
    if (state == u"53100") return {kDiskOrNetwork, QStringLiteral("磁盘或网络错误（%1）。").arg(message)};
    if (state == u"XX001" || state == u"XX002")
        return {kCorrupt, QStringLiteral("服务器上的数据已损坏，无法读取（%1）。").arg(message)};
    return {kGeneral, QStringLiteral("数据库引擎错误：%1").arg(message)};
}

// The key of the advisory lock every write transaction of one data takes.
qint64 lockKeyOf(const QString& schema)
{
    // Hashes the UTF-8 of the prefixed schema name, so every process on the same schema computes
    // the same key. The final shift drops one bit, so the result fits a non-negative qint64.
    quint64 h = 1469598103934665603ULL;  // FNV-1a, stable across runs
    for (char c : (QStringLiteral("tolvane:") + schema).toUtf8()) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return static_cast<qint64>(h >> 1);
}

}  // namespace

// Session state shared through shared_ptr by PostgresDatabase and each of its statements, so all
// of them work on one PGconn and all see close() as a null conn.
struct PostgresDatabase::Connection {
    PGconn* conn = nullptr;
    QString address;
    // Counts nested beginWrite calls. Only the outermost sends BEGIN and COMMIT.
    int depth = 0;
    int generation = 0;  // counts new connections; prepared statements live in one
    // Set between beginSnapshot and endSnapshot; while set, beginWrite refuses.
    bool consistentRead = false;
    qint64 lastInsertKey = 0;
    // The row count of the last changing statement, as read by changedRows.
    qint64 changed = 0;
    int lockTimeoutMs = 8000;
    // Set once in connect from the current schema's name.
    qint64 lockKey = 0;
    // Numbers prepared-statement names. It is never reset on reconnect, so a name is not reused on
    // one Connection.
    int nextStatement = 0;
    // The spellings postgres::translate works from, replaced whole by loadNames.
    postgres::Names names;
    // Translations cached by source SQL text. They are cleared whenever names change, since a
    // translation is made from them.
    QHash<QString, std::shared_ptr<const postgres::Translation>> translations;
    // Column names per table oid for originColumn, cleared on reconnect because oids are looked up
    // again in the new session.
    QHash<Oid, QHash<int, QString>> attributeNames;

    // A statement's next rows, asked for before its caller needed them
    // (PostgresStatement::readOnAhead): the server reads them while the
    // caller reads the rows before. Only that statement, run again with the
    // same parameters, takes them.
    struct Ahead {
        const void* owner = nullptr;
        std::vector<QByteArray> values;
        std::vector<char> isNull;
        std::chrono::steady_clock::time_point sentAt;
        bool onTheWire = false;  // sent, result not received yet
        Result result;
    };
    Ahead ahead;

    ~Connection()
    {
        if (conn) PQfinish(conn);
    }

    // Builds the unreachable error from the address without its password and libpq's last message,
    // or an empty message when conn is null.
    EngineError lost() const
    {
        return serverUnreachable(PostgresDatabase::shownAddress(address),
                                 conn ? QString::fromUtf8(PQerrorMessage(conn)) : QString());
    }

    void requireOpen() const
    {
        if (!conn) throw objectInvalid();
    }

    // A connection that broke is made anew before a statement outside a
    // transaction; inside one the transaction is lost with it.
    void reconnectIfBroken()
    {
        requireOpen();
        if (PQstatus(conn) == CONNECTION_OK) return;
        // Inside a transaction a reset would throw away the work done so far without a word, so
        // the caller gets the error instead.
        if (depth > 0) throw lost();
        ahead = {};
        PQreset(conn);
        if (PQstatus(conn) != CONNECTION_OK) throw lost();
        // A new generation makes every statement prepare again, because prepared statements die
        // with the old session. setUp restores the session settings the reset lost.
        ++generation;
        attributeNames.clear();
        setUp();
    }

    // Runs after connect, after every reset and when the lock timeout changes. The ISO, YMD date
    // style gives dates back as year-month-day text.
    void setUp()
    {
        // 0 means "no limit" to the server; a timeout of 0 gives up at once.
        simple(QStringLiteral("SET lock_timeout = %1; SET DateStyle = ISO, YMD")
                   .arg(std::max(lockTimeoutMs, 1)),
               false);
    }

    // Sends with send, waits for every result and gives the last; a failure
    // becomes the engine error. The wait observer hears of a wait longer
    // than Database::kWaitNoticeMs.
    Result call(const std::function<int(PGconn*)>& send, bool reading)
    {
        // libpq takes one statement at a time per connection, so a result read ahead must be
        // collected before anything is sent.
        settleAhead();
        reconnectIfBroken();
        // A send that fails locally means the connection is unusable.
        if (!send(conn)) throw lost();
        return receive(reading);
    }

    // Receives the rows read ahead if they are still on their way, so that
    // the connection can take another statement; they stay for their
    // statement. A failure drops them: that statement, run again, meets it
    // itself.
    void settleAhead()
    {
        if (!ahead.onTheWire) return;
        // Cleared before receiving, so a failure inside receive cannot leave the flag set for the
        // next call.
        ahead.onTheWire = false;
        if (!silently("rows read ahead that failed are read again when asked for",
                      [&] { ahead.result = receive(true); }))
            ahead = {};
    }

    void dropAhead()
    {
        settleAhead();
        ahead = {};
    }

    // Waits for every result of the statement sent and gives the last.
    Result receive(bool reading)
    {
        // Polls the socket rather than blocking in PQgetResult. That way it can wake after
        // kWaitNoticeMs and tell the wait observer once; after that the poll waits without a
        // limit.
        const int socket = PQsocket(conn);
        const auto start = std::chrono::steady_clock::now();
        bool noticed = false;
        Result last;
        Result failure;
        bool broken = false;
        for (;;) {
            while (!broken && PQisBusy(conn)) {
                pollfd p{socket, POLLIN, 0};
                int timeout = -1;
                if (!noticed) {
                    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - start)
                                            .count();
                    // The rest of the notice delay. Once it has passed, the value is 0, poll
                    // returns at once with 0, and the wait is marked as noticed.
                    timeout = static_cast<int>(std::max<qint64>(0, kWaitNoticeMs - waited));
                }
                const int ready = poll(&p, 1, timeout);
                if (ready == 0) {
                    noticed = true;
                    Database::notifyWaiting(true);
                    continue;
                }
                // A signal interrupting poll is not a failure; the wait just resumes.
                if (ready < 0 && errno == EINTR) continue;
                // Any other poll failure, or input libpq cannot read, marks the connection broken
                // and ends the loop.
                if (ready < 0 || !PQconsumeInput(conn)) broken = true;
            }
            if (broken) break;
            // PQgetResult gives null after the statement's last result. Every result is drained so
            // the connection is free for the next statement.
            Result r(PQgetResult(conn));
            if (!r) break;
            const ExecStatusType status = PQresultStatus(r.get());
            if (status == PGRES_FATAL_ERROR || status == PGRES_NONFATAL_ERROR ||
                status == PGRES_BAD_RESPONSE) {
                // Only the first error is kept, as it names the cause. Later results are still
                // read off the connection.
                if (!failure) failure = std::move(r);
            } else {
                last = std::move(r);
            }
        }
        if (noticed) Database::notifyWaiting(false);
        // A broken connection outranks a server error, since the statement's outcome is then
        // unknown.
        if (broken || PQstatus(conn) != CONNECTION_OK) throw lost();
        if (failure) {
            // A lock error counts as a read only outside a transaction.
            const EngineError e = serverError(failure.get(), reading && depth == 0,
                                              PostgresDatabase::shownAddress(address));
            throw e;
        }
        return last;
    }

    Result simple(const QString& text, bool reading)
    {
        // Transaction and session statements: rows read ahead before them
        // may not be what a read after them sees.
        dropAhead();
        const QByteArray sql = text.toUtf8();
        // PQsendQuery accepts several statements in one text, which setUp and beginWrite rely on,
        // but it takes no parameters.
        return call([&](PGconn* c) { return PQsendQuery(c, sql.constData()); }, reading);
    }

    // Parameters go as text, with their types left for the server to infer from the SQL.
    Result query(const QString& text, const QList<QByteArray>& values = {})
    {
        const QByteArray sql = text.toUtf8();
        std::vector<const char*> params;
        for (const QByteArray& v : values) params.push_back(v.constData());
        return call(
            [&](PGconn* c) {
                return PQsendQueryParams(c, sql.constData(), static_cast<int>(params.size()),
                                         nullptr, params.data(), nullptr, nullptr, 0);
            },
            true);
    }

    void loadNames()
    {
        postgres::Names fresh;
        // Lists every column of the tables, views and foreign tables of the current schema,
        // ordered by table oid and column number.
        const Result r = query(QStringLiteral(
            "SELECT c.relname, a.attname FROM pg_class c "
            "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
            "WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r','p','v','m','f') "
            "ORDER BY c.oid, a.attnum"));
        const QString key = QString::fromLatin1(postgres::kKeyColumn);
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            const QString table = QString::fromUtf8(PQgetvalue(r.get(), i, 0));
            const QString column = QString::fromUtf8(PQgetvalue(r.get(), i, 1));
            // The first spelling seen for a lowercased name is kept, so of two tables differing
            // only in case, the older one's spelling wins.
            if (!fresh.spelled.contains(table.toLower())) fresh.spelled.insert(table.toLower(), table);
            // The key column is not recorded as a name; it only marks its table as having the key.
            if (column == key)
                fresh.tablesWithKey.insert(table.toLower());
            else if (!fresh.spelled.contains(column.toLower()))
                fresh.spelled.insert(column.toLower(), column);
        }
        // The old names are replaced only after the query succeeded. Cached translations are
        // dropped because they were made from the old names.
        names = std::move(fresh);
        translations.clear();
    }

    std::shared_ptr<const postgres::Translation> translation(const QString& sql)
    {
        // The same SQL text gives the same shared translation, so statements prepared from one
        // text share it.
        if (const auto it = translations.constFind(sql); it != translations.cend()) return *it;
        auto t = std::make_shared<const postgres::Translation>(postgres::translate(sql, names));
        // Once above 2000 entries the cache is emptied whole, keeping memory bounded; later calls
        // translate again.
        if (translations.size() > 2000) translations.clear();
        translations.insert(sql, t);
        return t;
    }

    // The table column a result column reads, by the table's number and the
    // column's.
    QString attributeName(Oid table, int column)
    {
        // InvalidOid or a column number of 0 or less means the result column is computed rather
        // than read from a table, so it has no origin.
        if (table == InvalidOid || column <= 0) return {};
        auto it = attributeNames.find(table);
        // One catalog query per table and connection generation fills the map for all of that
        // table's columns.
        if (it == attributeNames.end()) {
            const Result r =
                query(QStringLiteral("SELECT attnum, attname FROM pg_attribute WHERE attrelid = $1 "
                                     "AND attnum > 0 AND NOT attisdropped"),
                      {QByteArray::number(table)});
            QHash<int, QString> names;
            for (int i = 0; i < PQntuples(r.get()); ++i)
                names.insert(std::atoi(PQgetvalue(r.get(), i, 0)),
                             QString::fromUtf8(PQgetvalue(r.get(), i, 1)));
            it = attributeNames.insert(table, names);
        }
        return it->value(column);
    }

    // Creates the non-deterministic ICU collation that translated SQL names for case-blind
    // comparison. IF NOT EXISTS makes repeated calls harmless.
    void ensureNoCaseCollation()
    {
        simple(QStringLiteral("CREATE COLLATION IF NOT EXISTS %1 (provider = icu, locale = "
                              "'und-u-ks-level2', deterministic = false)")
                   .arg(QString::fromLatin1(postgres::kNoCaseCollation)),
               false);
    }
};

namespace {

// One translated statement on the shared connection. bind fills parameters, and step runs the
// statement on its first call and then walks the rows. The column methods read the last result or,
// before any run, the described prepared statement. The whole result stays in memory, and
// readOnAhead can start the next page of a keyed query before it is needed.
class PostgresStatement final : public Statement {
public:
    PostgresStatement(std::shared_ptr<PostgresDatabase::Connection> c,
                      std::shared_ptr<const postgres::Translation> t)
        : c_(std::move(c)), t_(std::move(t))
    {
        // Every parameter starts as NULL, in text format, with a type the server infers.
        const auto n = static_cast<size_t>(t_->parameters);
        values_.resize(n);
        isNull_.assign(n, true);
        formats_.assign(n, 0);
        types_.assign(n, 0);
    }

    ~PostgresStatement() override
    {
        // A read ahead owned by this statement must not outlive it, since its owner is compared
        // only as an address.
        if (c_->ahead.owner == this) c_->dropAhead();
        // Nothing to deallocate when the statement was never prepared, was prepared in an earlier
        // session, or the connection is closed or broken.
        if (name_.isEmpty() || generation_ != c_->generation || !c_->conn ||
            PQstatus(c_->conn) != CONNECTION_OK)
            return;
        silently("a statement the server keeps prepared goes with the connection anyway", [&] {
            c_->simple(QStringLiteral("DEALLOCATE ") + name_, false);
        });
    }

    void bind(int index, const QVariant& value) override
    {
        // Parameters count from 1, as the SQL's placeholders do.
        if (index < 1 || index > t_->parameters)
            throw EngineError(kGeneral, QStringLiteral("参数 %1 超出范围。").arg(index));
        const auto i = static_cast<size_t>(index - 1);
        // An invalid or null QVariant binds SQL NULL.
        isNull_[i] = !value.isValid() || value.isNull();
        formats_[i] = 0;
        types_[i] = 0;
        if (isNull_[i]) {
            values_[i].clear();
            return;
        }
        switch (value.typeId()) {
        case QMetaType::Bool:
            // Booleans go as 1 or 0 because yes/no columns are smallint on the server.
            values_[i] = value.toBool() ? "1" : "0";
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::ULongLong:
            values_[i] = QByteArray::number(value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            // Seventeen significant digits let the server read back exactly the same double.
            values_[i] = QByteArray::number(value.toDouble(), 'g', 17);
            break;
        case QMetaType::QDate:
            bindDate(i, value.toDate(), QTime(0, 0));
            break;
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            bindDate(i, dt.date(), dt.time());
            break;
        }
        case QMetaType::QByteArray:
            // Bytes go in binary format typed as bytea, so no escaping is needed.
            values_[i] = value.toByteArray();
            formats_[i] = 1;
            types_[i] = kByteaOid;
            break;
        default:
            // Everything else, strings included, goes as UTF-8 text.
            values_[i] = value.toString().toUtf8();
        }
    }

    bool step() override
    {
        // Only the first step after construction or reset runs the statement; later steps move
        // through the rows already received.
        if (!result_) execute();
        // row_ starts at -1, so the first step moves to row 0. An empty result returns false at
        // once.
        return ++row_ < rows_;
    }

    int columnCount() const override
    {
        // A statement that returns the inserted key shows no columns, matching the zero rows
        // execute leaves it with.
        if (t_->returnsKey) return 0;
        return PQnfields(meta());
    }
    QString columnName(int i) const override
    {
        const QString name = QString::fromUtf8(PQfname(meta(), i));
        // A name the translation shortened is shown in its long form; any other name is shown
        // unchanged.
        return t_->longNames.value(name, name);
    }
    FieldKind columnKind(int i) const override { return kindOfType(PQftype(meta(), i)); }
    QString originColumn(int i) const override
    {
        const PGresult* m = meta();
        // The table and column numbers the server reports for this result column give the table
        // column's name through the connection's cache.
        return c_->attributeName(PQftable(m, i), PQftablecol(m, i));
    }

    QVariant value(int i) const override
    {
        // Values can be read only after a step that returned true.
        if (!result_ || row_ < 0 || row_ >= rows_) throw noCurrentRecord();
        const PGresult* r = result_.get();
        if (PQgetisnull(r, row_, i)) return {};
        const char* text = PQgetvalue(r, row_, i);
        const int size = PQgetlength(r, row_, i);
        switch (PQftype(r, i)) {
        case kInt2Oid:
            // smallint holds yes/no columns, so any nonzero value is true.
            return std::strtoll(text, nullptr, 10) != 0;
        case kBoolOid:
            // The server's text for a boolean is t or f.
            return text[0] == 't';
        case kInt8Oid:
        case kInt4Oid:
        case kOidOid:
            return static_cast<qlonglong>(std::strtoll(text, nullptr, 10));
        case kFloat4Oid:
        case kFloat8Oid:
            return std::strtod(text, nullptr);
        case kNumericOid:
            // A numeric with no point, exponent or N (as in NaN) is whole. Example: 42 becomes the
            // qlonglong 42, while 4.50 becomes the double 4.5.
            if (std::strpbrk(text, ".eEN") == nullptr)
                return static_cast<qlonglong>(std::strtoll(text, nullptr, 10));
            return std::strtod(text, nullptr);
        case kDateOid:
        case kTimestampOid:
        case kTimestampTzOid:
            return dates_.read(text, size);
        case kByteaOid:
            return bytes(text, size);
        default:
            // Sized to the result's column count on the first text value read, giving one TextMemo
            // per column.
            if (texts_.empty()) texts_.resize(static_cast<size_t>(PQnfields(r)));
            return textValue(texts_[static_cast<size_t>(i)].text(text, size));
        }
    }

    qint64 int64(int i) const override
    {
        if (!result_ || row_ < 0 || row_ >= rows_) throw noCurrentRecord();
        // Reads the column's text as a decimal integer without a NULL check. libpq gives an empty
        // string for NULL, which reads as 0.
        return std::strtoll(PQgetvalue(result_.get(), row_, i), nullptr, 10);
    }

    // Results come as text, which the server sends in UTF-8.
    QByteArrayView utf8(int i) const override
    {
        if (!result_ || row_ < 0 || row_ >= rows_) throw noCurrentRecord();
        const PGresult* r = result_.get();
        // A NULL gives an empty view, the same as an empty string.
        if (PQgetisnull(r, row_, i)) return {};
        // The view points into result_ and is valid only until reset or a new run releases that
        // result.
        return QByteArrayView(PQgetvalue(r, row_, i), PQgetlength(r, row_, i));
    }

    void reset() override
    {
        // Drops the rows, so the next step runs the statement again with the parameters bound by
        // then. The prepared name stays.
        result_.reset();
        row_ = -1;
        rows_ = 0;
    }

    void readOnAhead(int keyParameter, int keyColumn, int limitParameter, qint64 limit) override
    {
        // Starts the next page of a keyed read without waiting for it. The same statement is sent
        // with the key parameter set to the last row's key column and the limit parameter set to
        // limit. Any run that does not fit this pattern just returns, and the next run asks for
        // its rows normally.
        if (!result_ || !t_->reading || rows_ == 0 || keyParameter < 1 ||
            keyParameter > t_->parameters || limitParameter < 1 ||
            limitParameter > t_->parameters || keyColumn < 0 ||
            keyColumn >= PQnfields(result_.get()))
            return;
        const auto k = static_cast<size_t>(keyParameter - 1);
        const auto l = static_cast<size_t>(limitParameter - 1);
        // A result shorter than it was allowed to be is the last.
        if (isNull_[l] || rows_ < std::strtoll(values_[l].constData(), nullptr, 10)) return;
        // The key must be a text parameter to take the row's text value, and a NULL last key gives
        // no next page.
        if (formats_[k] != 0 || PQgetisnull(result_.get(), rows_ - 1, keyColumn)) return;
        if (!c_->conn || PQstatus(c_->conn) != CONNECTION_OK) return;
        // Only one result can be in flight, so a read ahead of any other statement is given up.
        c_->dropAhead();
        // The read ahead goes by the prepared name, so it must be prepared first.
        prepareOnServer();
        PostgresDatabase::Connection::Ahead next;
        next.owner = this;
        next.values = values_;
        next.isNull = isNull_;
        next.values[k] = QByteArray(PQgetvalue(result_.get(), rows_ - 1, keyColumn),
                                    PQgetlength(result_.get(), rows_ - 1, keyColumn));
        next.values[l] = QByteArray::number(limit);
        next.isNull[l] = false;
        const auto pointers = pointersOf(next.values, next.isNull);
        const auto lengths = lengthsOf(next.values);
        // The send time lets takeAhead judge the rows' age.
        next.sentAt = std::chrono::steady_clock::now();
        const QByteArray name = name_.toUtf8();
        // Not sent: the next run asks for the rows itself (and meets a
        // broken connection there).
        if (!PQsendQueryPrepared(c_->conn, name.constData(), t_->parameters, pointers.data(),
                                 lengths.data(), formats_.data(), 0))
            return;
        // Marked in flight only when sent. From then on, call and settleAhead collect it before
        // anything else uses the connection.
        next.onTheWire = true;
        c_->ahead = std::move(next);
    }

    // When the rows now held were asked for: the send time of a read ahead, otherwise the start of
    // the run.
    std::chrono::steady_clock::time_point rowsReadAt() const override { return askedAt_; }

private:
    void bindDate(size_t i, const QDate& date, const QTime& time)
    {
        char text[32];
        const int n = formatStoredDate(date, time, text);
        // Uses the stored-date text when formatStoredDate returns a length, and ISO date-time text
        // when it returns a negative count.
        values_[i] = n < 0 ? QDateTime(date, time).toString(Qt::ISODate).toUtf8() : QByteArray(text, n);
    }

    static QByteArray bytes(const char* text, int size)
    {
        // Text format: \x followed by two hex digits a byte.
        if (size >= 2 && text[0] == '\\' && text[1] == 'x')
            return QByteArray::fromHex(QByteArray::fromRawData(text + 2, size - 2));
        return QByteArray(text, size);
    }

    // The parameter texts and lengths libpq takes, of values (null where
    // isNull says so).
    static std::vector<const char*> pointersOf(const std::vector<QByteArray>& values,
                                               const std::vector<char>& isNull)
    {
        std::vector<const char*> p(values.size());
        for (size_t i = 0; i < values.size(); ++i)
            p[i] = isNull[i] ? nullptr : values[i].constData();
        return p;
    }
    static std::vector<int> lengthsOf(const std::vector<QByteArray>& values)
    {
        std::vector<int> l(values.size());
        for (size_t i = 0; i < values.size(); ++i) l[i] = static_cast<int>(values[i].size());
        return l;
    }

    // A name from an earlier connection generation no longer exists on the server.
    bool isPrepared() const { return !name_.isEmpty() && generation_ == c_->generation; }

    void prepareOnServer() const
    {
        if (isPrepared()) return;
        // The collation must exist before the server parses SQL that names it.
        if (t_->needsNoCase) c_->ensureNoCaseCollation();
        // Names such as tolvane_1 and tolvane_2 come from the connection's counter, so a new
        // prepare never collides with an old one.
        name_ = QStringLiteral("tolvane_%1").arg(++c_->nextStatement);
        const QByteArray name = name_.toUtf8();
        c_->call(
            [&](PGconn* c) {
                return PQsendPrepare(c, name.constData(), t_->sql.constData(), t_->parameters,
                                     nullptr);
            },
            t_->reading);
        // The generation is recorded only after the prepare succeeded, so a failed prepare is
        // tried again next time.
        generation_ = c_->generation;
        // A description kept from before may be of the old session's statement.
        description_.reset();
    }

    // The shape of the rows: the last result's, or the prepared statement's.
    const PGresult* meta() const
    {
        // Before the first run, column names and types come from describing the prepared
        // statement. That prepares it on the server, and the description is kept until the next
        // prepare.
        if (result_) return result_.get();
        if (!description_ || !isPrepared()) {
            prepareOnServer();
            const QByteArray name = name_.toUtf8();
            description_ = c_->call(
                [&](PGconn* c) { return PQsendDescribePrepared(c, name.constData()); }, true);
        }
        return description_.get();
    }

    // Rows read ahead for this run are used while younger than this.
    static constexpr std::chrono::milliseconds kAheadUsableFor{1000};

    // Takes the rows read ahead for this statement when they are for the
    // parameters bound now; drops rows read ahead for other ones.
    bool takeAhead()
    {
        PostgresDatabase::Connection::Ahead& a = c_->ahead;
        // Rows read ahead for another statement stay for that statement.
        if (a.owner != this) return false;
        // Rows for other parameters, or older than kAheadUsableFor, may not match what a run now
        // would read, so they are given up.
        if (a.values != values_ || a.isNull != isNull_ ||
            std::chrono::steady_clock::now() - a.sentAt > kAheadUsableFor) {
            c_->dropAhead();
            return false;
        }
        // Collects the rows if they are still arriving. A failure there clears the read ahead,
        // which the check below catches.
        c_->settleAhead();
        if (a.owner != this || !a.result) {
            c_->ahead = {};
            return false;
        }
        result_ = std::move(a.result);
        // askedAt_ takes the send time, so rowsReadAt tells how old the rows really are.
        askedAt_ = a.sentAt;
        c_->ahead = {};
        return true;
    }

    void execute()
    {
        // runs_ decides when the statement becomes worth preparing on the server.
        ++runs_;
        if (t_->reading && takeAhead()) {
            row_ = -1;
            rows_ = PQntuples(result_.get());
            return;
        }
        // A change makes rows read before it out of date.
        if (!t_->reading) c_->dropAhead();
        askedAt_ = std::chrono::steady_clock::now();
        const auto values = pointersOf(values_, isNull_);
        const auto lengths = lengthsOf(values_);
        // A statement run again is worth keeping prepared on the server.
        if (runs_ > 1 || isPrepared()) {
            prepareOnServer();
            const QByteArray name = name_.toUtf8();
            result_ = c_->call(
                [&](PGconn* c) {
                    return PQsendQueryPrepared(c, name.constData(), t_->parameters, values.data(),
                                               lengths.data(), formats_.data(), 0);
                },
                t_->reading);
        } else {
            // The first run goes unprepared and states types_, so a bytea parameter is typed as
            // such.
            if (t_->needsNoCase) c_->ensureNoCaseCollation();
            result_ = c_->call(
                [&](PGconn* c) {
                    return PQsendQueryParams(c, t_->sql.constData(), t_->parameters, types_.data(),
                                             values.data(), lengths.data(), formats_.data(), 0);
                },
                t_->reading);
        }
        row_ = -1;
        // A null result, from a statement that gave none, counts as no rows.
        rows_ = result_ ? PQntuples(result_.get()) : 0;
        if (result_ && !t_->reading) {
            const char* changed = PQcmdTuples(result_.get());
            // PQcmdTuples gives an empty string for commands that do not count rows, which becomes
            // 0.
            c_->changed = changed && *changed ? std::strtoll(changed, nullptr, 10) : 0;
        }
        if (t_->returnsKey) {
            // The inserted key is the first column of the last row returned. rows_ then goes to 0,
            // so step reports no rows.
            if (rows_ > 0)
                c_->lastInsertKey = std::strtoll(PQgetvalue(result_.get(), rows_ - 1, 0), nullptr, 10);
            rows_ = 0;
        }
        // A schema change alters the spellings translate relies on, so they are read again and the
        // cached translations are dropped.
        if (t_->changesSchema) c_->loadNames();
    }

    std::shared_ptr<PostgresDatabase::Connection> c_;
    std::shared_ptr<const postgres::Translation> t_;
    std::vector<QByteArray> values_;
    std::vector<char> isNull_;
    std::vector<int> formats_;
    std::vector<Oid> types_;
    Result result_;
    int row_ = -1;
    int rows_ = 0;
    int runs_ = 0;
    std::chrono::steady_clock::time_point askedAt_;  // of result_
    // mutable because the const meta() may prepare the statement and cache its description.
    mutable QString name_;
    mutable int generation_ = -1;
    mutable Result description_;
    mutable StoredDateReader dates_;
    // Made lazily by value() on the first text read.
    mutable std::vector<TextMemo> texts_;  // by column
};

}  // namespace

void PostgresDatabase::setPasswordPrompt(PasswordPrompt prompt)
{
    // Takes effect for every connect after this call.
    passwordPrompt() = std::move(prompt);
}

QString PostgresDatabase::shownAddress(const QString& address)
{
    QUrl url(address);
    if (!url.isValid()) return address;
    url.setPassword(QString());
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("password"));
    url.setQuery(query);
    return url.toString();
}

PostgresDatabase::PostgresDatabase(std::shared_ptr<Connection> connection) : c_(std::move(connection))
{
}

PostgresDatabase::~PostgresDatabase()
{
    close();
}

std::unique_ptr<PostgresDatabase> PostgresDatabase::open(const QString& address)
{
    return connect(address, true);
}

std::unique_ptr<PostgresDatabase> PostgresDatabase::openEmpty(const QString& address)
{
    return connect(address, false);
}

std::unique_ptr<PostgresDatabase> PostgresDatabase::connect(const QString& address,
                                                            bool requireTables)
{
    const QString shown = shownAddress(address);
    // The address is kept in the settings: a password in it would be stored
    // in clear text there.
    if (shown != address && (QUrl(address).password().size() > 0 ||
                             QUrlQuery(QUrl(address)).hasQueryItem(QStringLiteral("password"))))
        throw EngineError(kInvalidPassword,
                          QStringLiteral("服务器地址中不能含有密码。请把密码写在 ~/.pgpass 中，"
                                         "或在程序询问时输入。"));
    // Settings before the address can be overridden by it (sslmode=require);
    // a password asked for comes last.
    QList<QByteArray> keys{"application_name", "client_encoding", "connect_timeout", "sslmode",
                           "keepalives_idle", "keepalives_interval", "keepalives_count", "dbname"};
    // The values pair with the keys above by position.
    QList<QByteArray> values{"tolvane", "UTF8", "10", "prefer", "10", "5", "3", address.toUtf8()};
    auto attempt = [&]() {
        std::vector<const char*> k;
        std::vector<const char*> v;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            k.push_back(keys[i].constData());
            v.push_back(values[i].constData());
        }
        k.push_back(nullptr);
        v.push_back(nullptr);
        // The final 1 lets libpq expand the dbname value as a connection string or URI, so
        // settings in it override the defaults listed before it.
        return PQconnectdbParams(k.data(), v.data(), 1);
    };
    auto c = std::make_shared<Connection>();
    c->address = address;
    c->conn = attempt();
    // A password is asked for only when the server demanded one and a prompt is set. A declined
    // prompt keeps the first failure.
    if (PQstatus(c->conn) != CONNECTION_OK && PQconnectionNeedsPassword(c->conn) &&
        passwordPrompt()) {
        const QString user = QString::fromUtf8(PQuser(c->conn));
        if (const auto password = passwordPrompt()(shown, user)) {
            keys << "password";
            values << password->toUtf8();
            PQfinish(c->conn);
            c->conn = attempt();
            // Overwrites the typed password's bytes in the list once the connection attempt is
            // over.
            values.last().fill('\0');
        }
    }
    if (PQstatus(c->conn) != CONNECTION_OK) {
        const QString message = QString::fromUtf8(PQerrorMessage(c->conn));
        // The failure is classed by the words of libpq's message: a refused login, a missing
        // database, or anything else as an unreachable server.
        if (message.contains(QStringLiteral("password authentication failed")) ||
            message.contains(QStringLiteral("no password supplied")))
            throw EngineError(kInvalidPassword,
                              QStringLiteral("数据库服务器“%1”拒绝了登录：用户名或密码不正确。").arg(shown));
        if (message.contains(QStringLiteral("database")) && message.contains(QStringLiteral("does not exist")))
            throw EngineError(kFileNotFound, QStringLiteral("服务器上没有数据库“%1”。").arg(shown));
        throw serverUnreachable(shown, message);
    }
    // Notices (a cascade, a skipped table) tell nothing the program acts on;
    // failures come as errors.
    PQsetNoticeProcessor(c->conn, [](void*, const char*) {}, nullptr);
    // From here db owns the connection, so a failure below closes it through db's destructor.
    std::unique_ptr<PostgresDatabase> db(new PostgresDatabase(c));
    c->setUp();
    const Result schema = c->query(QStringLiteral("SELECT current_schema()"));
    if (PQntuples(schema.get()) != 1 || PQgetisnull(schema.get(), 0, 0))
        throw EngineError(kNoPermission,
                          QStringLiteral("数据库服务器“%1”上没有可用的模式（search_path）。").arg(shown));
    // Every connection to the same schema derives the same advisory-lock key.
    c->lockKey = lockKeyOf(QString::fromUtf8(PQgetvalue(schema.get(), 0, 0)));
    c->loadNames();
    // open requires at least one table or view in the schema; openEmpty accepts an empty schema.
    if (requireTables && c->names.spelled.isEmpty()) throw unrecognizedFormat(shown);
    return db;
}

QString PostgresDatabase::path() const
{
    return c_->address;
}

std::unique_ptr<Statement> PostgresDatabase::prepare(const QString& sql)
{
    c_->requireOpen();
    // Statements share c_, so they keep working only while this database stays open.
    return std::make_unique<PostgresStatement>(c_, c_->translation(sql));
}

void PostgresDatabase::run(const QString& text)
{
    c_->simple(text, false);
}

void PostgresDatabase::beginWrite()
{
    // The outermost call begins a transaction and waits for the schema's advisory lock, so write
    // transactions on the same data run one after another across workstations. The lock lasts
    // until COMMIT or ROLLBACK, and inner calls only deepen the count.
    if (c_->depth == 0) {
        if (c_->consistentRead) throw readOnly();
        try {
            c_->simple(QStringLiteral("BEGIN; SELECT pg_advisory_xact_lock(%1)").arg(c_->lockKey), false);
        } catch (const EngineError&) {
            // The lock not got ends the transaction just begun.
            if (c_->conn && PQstatus(c_->conn) == CONNECTION_OK &&
                PQtransactionStatus(c_->conn) != PQTRANS_IDLE)
                silently("the wait's own failure is what the caller is told",
                         [&] { c_->simple(QStringLiteral("ROLLBACK"), false); });
            throw;
        }
    }
    // depth rises only after the transaction has really begun.
    ++c_->depth;
}

void PostgresDatabase::commit()
{
    if (c_->depth == 0) return;
    // Only the outermost commit sends COMMIT. depth drops to 0 only after it succeeded, so a
    // failed COMMIT leaves depth set for rollback.
    if (c_->depth == 1) {
        c_->simple(QStringLiteral("COMMIT"), false);
        c_->depth = 0;
        return;
    }
    --c_->depth;
}

void PostgresDatabase::rollback()
{
    if (c_->depth == 0) return;
    // A rollback at any depth ends the whole transaction. depth is zeroed first, so a failing
    // ROLLBACK still leaves the count closed.
    c_->depth = 0;
    if (c_->conn && PQstatus(c_->conn) == CONNECTION_OK &&
        PQtransactionStatus(c_->conn) != PQTRANS_IDLE)
        c_->simple(QStringLiteral("ROLLBACK"), false);
}

bool PostgresDatabase::inTransaction() const
{
    return c_->depth > 0;
}

void PostgresDatabase::beginSnapshot()
{
    // A snapshot cannot begin inside a write or inside another snapshot.
    if (c_->depth > 0 || c_->consistentRead) throw readOnly();
    // REPEATABLE READ gives every read until endSnapshot the same view of the data.
    c_->simple(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"), true);
    c_->consistentRead = true;
}

void PostgresDatabase::endSnapshot()
{
    if (!c_->consistentRead) return;
    c_->consistentRead = false;
    if (c_->conn && PQstatus(c_->conn) == CONNECTION_OK &&
        PQtransactionStatus(c_->conn) != PQTRANS_IDLE)
        c_->simple(QStringLiteral("COMMIT"), true);
}

QString PostgresDatabase::keyColumn() const
{
    return QString::fromLatin1(postgres::kKeyColumn);
}

qint64 PostgresDatabase::lastInsertKey() const
{
    return c_->lastInsertKey;
}

qint64 PostgresDatabase::changedRows() const
{
    return c_->changed;
}

void PostgresDatabase::setLockTimeout(int ms)
{
    // A negative timeout counts as 0, which setUp sends as 1 ms.
    c_->lockTimeoutMs = std::max(ms, 0);
    if (c_->conn) c_->setUp();
}

QStringList PostgresDatabase::tableNames()
{
    QStringList names;
    const Result r = c_->query(QStringLiteral(
        "SELECT relname FROM pg_class WHERE relnamespace = current_schema()::regnamespace "
        "AND relkind IN ('r','p') ORDER BY oid"));
    for (int i = 0; i < PQntuples(r.get()); ++i) names << QString::fromUtf8(PQgetvalue(r.get(), i, 0));
    return names;
}

// A server's indexes do not carry the row key: an order by a column that is
// unique on its own reads the index alone, where a tie-break by the key
// makes the server sort the rows it reads.
bool PostgresDatabase::isUniqueColumn(const QString& table, const QString& column)
{
    // Answers are cached under the lowercased table.column name for the life of this object.
    const QString name = (table + u'.' + column).toLower();
    if (const auto known = uniqueColumns_.constFind(name); known != uniqueColumns_.cend())
        return *known;
    // Counts as unique only a NOT NULL column that is the single key of a unique index with no
    // predicate and no expression.
    const Result r = c_->query(
        QStringLiteral(
            "SELECT 1 FROM pg_index x JOIN pg_class t ON t.oid = x.indrelid "
            "JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = x.indkey[0] "
            "WHERE t.relnamespace = current_schema()::regnamespace AND lower(t.relname) = lower($1) "
            "AND lower(a.attname) = lower($2) AND a.attnotnull AND x.indisunique "
            "AND x.indnkeyatts = 1 AND x.indpred IS NULL AND x.indexprs IS NULL LIMIT 1"),
        {table.toUtf8(), column.toUtf8()});
    const bool unique = PQntuples(r.get()) > 0;
    uniqueColumns_.insert(name, unique);
    return unique;
}

bool PostgresDatabase::hasTable(const QString& table)
{
    const Result r = c_->query(
        QStringLiteral("SELECT 1 FROM pg_class WHERE relnamespace = current_schema()::regnamespace "
                       "AND relkind IN ('r','p') AND lower(relname) = lower($1)"),
        {table.toUtf8()});
    return PQntuples(r.get()) > 0;
}

QList<ColumnInfo> PostgresDatabase::columns(const QString& table)
{
    // Table names are matched case-blind, and the key column is left out of the list.
    const Result r = c_->query(
        QStringLiteral(
            "SELECT a.attname, format_type(a.atttypid, a.atttypmod) FROM pg_attribute a "
            "JOIN pg_class c ON c.oid = a.attrelid "
            "WHERE c.relnamespace = current_schema()::regnamespace AND lower(c.relname) = lower($1) "
            "AND a.attnum > 0 AND NOT a.attisdropped AND a.attname <> $2 ORDER BY a.attnum"),
        {table.toUtf8(), QByteArray(postgres::kKeyColumn)});
    QList<ColumnInfo> cols;
    for (int i = 0; i < PQntuples(r.get()); ++i) {
        ColumnInfo c;
        c.name = QString::fromUtf8(PQgetvalue(r.get(), i, 0));
        c.declaredType = postgres::declaredType(QString::fromUtf8(PQgetvalue(r.get(), i, 1)));
        c.kind = fieldKindFromDeclaredType(c.declaredType);
        cols << c;
    }
    if (cols.isEmpty())
        throw EngineError(kTableNotFound, QStringLiteral("找不到输入表或查询“%1”。").arg(table));
    return cols;
}

void PostgresDatabase::addTextColumn(const QString& table, const QString& column, int size)
{
    // Uses the table's spelling as the server has it, since a quoted identifier is case-sensitive.
    // An unknown table keeps the name given.
    const QString spelled = c_->names.spelled.value(table.toLower(), table);
    // Runs in a write transaction, so it waits for the advisory lock like every other change.
    WriteTransaction t(*this);
    run(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 varchar(%3) COLLATE \"C\"")
            .arg(quoteIdentifier(spelled), quoteIdentifier(column))
            .arg(size));
    t.commit();
    // The new column must be known to translate, so the spellings are read again after the commit.
    c_->loadNames();
}

QStringList PostgresDatabase::integrityProblems()
{
    // The server keeps its own pages sound; what it can report is an index
    // left unusable by a build that broke off.
    QStringList problems;
    const Result r = c_->query(QStringLiteral(
        "SELECT i.relname FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid "
        "WHERE i.relnamespace = current_schema()::regnamespace AND NOT x.indisvalid ORDER BY 1"));
    for (int k = 0; k < PQntuples(r.get()); ++k)
        problems << QStringLiteral("索引“%1”不可用").arg(QString::fromUtf8(PQgetvalue(r.get(), k, 0)));
    return problems;
}

// Vacuum and reindex are the table owner's; the program's own role only
// reads and writes rows.
void PostgresDatabase::requireOwnership(const QString& what)
{
    // Counts the schema's tables whose owner role the connected role cannot use. One such table is
    // enough to refuse.
    const Result r = c_->query(QStringLiteral(
        "SELECT count(*) FROM pg_class WHERE relnamespace = current_schema()::regnamespace "
        "AND relkind = 'r' AND NOT pg_has_role(relowner, 'USAGE')"));
    if (std::strtoll(PQgetvalue(r.get(), 0, 0), nullptr, 10) > 0)
        throw EngineError(kNoPermission,
                          QStringLiteral("%1需要数据所有者的权限，本程序连接服务器所用的角色没有此权限。"
                                         "请由数据库管理员用所有者的角色运行。")
                              .arg(what));
}

bool PostgresDatabase::compactInPlace(const EngineProgress& progress)
{
    // The server refuses VACUUM inside a transaction block.
    if (c_->depth > 0) throw readOnly();
    requireOwnership(QStringLiteral("压缩数据"));
    const QStringList tables = tableNames();
    for (qsizetype i = 0; i < tables.size(); ++i) {
        // A false answer from progress stops between tables and returns false.
        if (progress && !progress(i, tables.size())) return false;
        run(QStringLiteral("VACUUM (ANALYZE) %1").arg(quoteIdentifier(tables[i])));
    }
    // The last report shows all tables done.
    if (progress) progress(tables.size(), tables.size());
    return true;
}

QStringList PostgresDatabase::repair()
{
    // REINDEX, like VACUUM, is refused inside an open write transaction here.
    if (c_->depth > 0) throw readOnly();
    requireOwnership(QStringLiteral("修复数据"));
    for (const QString& table : tableNames())
        run(QStringLiteral("REINDEX TABLE %1").arg(quoteIdentifier(table)));
    // After reindexing, any index still invalid is what is reported.
    return integrityProblems();
}

// The schema's tables (foreign tables included) with their fields and
// indexes, its foreign keys as relations and its views as stored queries.
// The server's own catalogs are not in the data's schema and are left out.
StructureDefinition PostgresDatabase::structure()
{
    StructureDefinition def;
    const QList<SchemaObject> objects = schemaObjects();
    for (const SchemaObject& o : objects) {
        if (o.kind == SchemaObject::Kind::View) def.queries << o.name;
        if (o.kind != SchemaObject::Kind::Table && o.kind != SchemaObject::Kind::VirtualTable)
            continue;
        TableDefinition table;
        table.name = o.name;
        // Each field gets the default properties.
        for (const QString& column : o.columns) table.fields << FieldDefinition{column, fieldProperties()};
        // Indexes are matched to their table by name across the whole object list.
        for (const SchemaObject& index : objects)
            if (index.kind == SchemaObject::Kind::Index && index.table == o.name)
                table.indexes << IndexDefinition{index.name, index.columns};
        def.tables << table;
    }
    // Only the foreign-key constraint names are read; a failure here leaves the relations empty.
    silently("a structure without readable foreign keys shows its tables all the same", [&] {
        const Result r = c_->query(QStringLiteral(
            "SELECT conname FROM pg_constraint WHERE contype = 'f' "
            "AND connamespace = current_schema()::regnamespace ORDER BY oid"));
        for (int i = 0; i < PQntuples(r.get()); ++i)
            def.relations << QString::fromUtf8(PQgetvalue(r.get(), i, 0));
    });
    return def;
}

QList<SchemaObject> PostgresDatabase::schemaObjects()
{
    QList<SchemaObject> objects;
    const QString key = QString::fromLatin1(postgres::kKeyColumn);
    {
        // The LEFT JOIN keeps objects without columns. Ordering by oid keeps each object's rows
        // adjacent, which the grouping by the last name relies on.
        const Result r = c_->query(QStringLiteral(
            "SELECT c.relkind, c.relname, a.attname FROM pg_class c "
            "LEFT JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
            "WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r','p','v','m','f') "
            "ORDER BY c.oid, a.attnum"));
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            const char kind = PQgetvalue(r.get(), i, 0)[0];
            const QString name = QString::fromUtf8(PQgetvalue(r.get(), i, 1));
            if (objects.isEmpty() || objects.last().name != name) {
                SchemaObject o;
                o.name = name;
                o.table = name;
                o.kind = kind == 'v' || kind == 'm' ? SchemaObject::Kind::View
                         : kind == 'f'              ? SchemaObject::Kind::VirtualTable
                                                    : SchemaObject::Kind::Table;
                objects << o;
            }
            const QString column = QString::fromUtf8(PQgetvalue(r.get(), i, 2));
            // An object without columns gives one row with an empty column, which adds nothing.
            if (!column.isEmpty() && column != key) objects.last().columns << column;
        }
    }
    {
        // Indexes, except the row key's; one that backs a UNIQUE constraint
        // is the engine's own, as on the file.
        const Result r = c_->query(QStringLiteral(
            "SELECT i.relname, t.relname, x.indpred IS NOT NULL, "
            "EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conindid = x.indexrelid AND k.contype = 'u'), "
            "x.indisprimary, "
            "ARRAY(SELECT coalesce(a.attname, '') FROM unnest(x.indkey) WITH ORDINALITY u(n, o) "
            "      LEFT JOIN pg_attribute a ON a.attrelid = x.indrelid AND a.attnum = u.n ORDER BY u.o) "
            "FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid JOIN pg_class t ON t.oid = x.indrelid "
            "WHERE t.relnamespace = current_schema()::regnamespace ORDER BY i.oid"));
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            SchemaObject o;
            o.kind = SchemaObject::Kind::Index;
            o.name = QString::fromUtf8(PQgetvalue(r.get(), i, 0));
            o.table = QString::fromUtf8(PQgetvalue(r.get(), i, 1));
            o.partial = PQgetvalue(r.get(), i, 2)[0] == 't';
            o.automatic = PQgetvalue(r.get(), i, 3)[0] == 't';
            QString list = QString::fromUtf8(PQgetvalue(r.get(), i, 5));
            // Example: {a,"b c"} becomes a,"b c" and splits into a and "b c".
            list = list.mid(1, list.size() - 2);  // {a,b}
            for (QString c : list.split(u',')) {
                // A quoted element loses its quotes and its escaped quotes, so "b c" gives b c.
                if (c.startsWith(u'"')) c = c.mid(1, c.size() - 2).replace(QStringLiteral("\\\""), QStringLiteral("\""));
                o.columns << c;
            }
            // The primary index over the key column alone is left out.
            if (PQgetvalue(r.get(), i, 4)[0] == 't' && o.columns == QStringList{key}) continue;
            objects << o;
        }
    }
    {
        // Triggers and rewrite rules both change what a statement does.
        const Result r = c_->query(QStringLiteral(
            "SELECT g.tgname, t.relname FROM pg_trigger g JOIN pg_class t ON t.oid = g.tgrelid "
            "WHERE t.relnamespace = current_schema()::regnamespace AND NOT g.tgisinternal "
            "UNION ALL SELECT r.rulename, t.relname FROM pg_rewrite r JOIN pg_class t ON t.oid = r.ev_class "
            "WHERE t.relnamespace = current_schema()::regnamespace AND t.relkind IN ('r','p') "
            "ORDER BY 1"));
        // Each trigger or rule becomes a Trigger object named for its table.
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            SchemaObject o;
            o.kind = SchemaObject::Kind::Trigger;
            o.name = QString::fromUtf8(PQgetvalue(r.get(), i, 0));
            o.table = QString::fromUtf8(PQgetvalue(r.get(), i, 1));
            objects << o;
        }
    }
    return objects;
}

namespace {

// Progress of a copy of every row, as the rows written against all rows.
struct RowProgress {
    EngineProgress progress;
    qint64 total = 0;
    // before adds up the rows of tables already copied, and last holds the latest count within the
    // current table.
    qint64 before = 0;  // rows of the tables already copied
    QString table{};
    qint64 last = 0;
    MoveProgress step()
    {
        // The callback keeps this, so the RowProgress must outlive the copy. Example: a table of
        // 100 rows finishes at 100; when the next table reports 30, before becomes 100 and
        // progress sees 130.
        return [this](const QString& t, qint64 done, qint64) {
            if (t != table) {
                before += last;
                table = t;
            }
            last = done;
            // A refusal from progress throws Stopped, which unwinds out of copyAllRows to copyTo
            // or copyFrom.
            if (progress && !progress(before + done, total)) throw Stopped();
        };
    }
    struct Stopped {};
};

qint64 allRows(Database& db)
{
    qint64 rows = 0;
    // Only the schema's tables that exist in db are counted, so total matches the rows copyAllRows
    // can write.
    for (const schema::TableSchema& table : schema::tables())
        if (db.hasTable(table.name))
            rows += db.scalar(QStringLiteral("SELECT count(*) FROM ") + quoteIdentifier(table.name))
                        .toLongLong();
    return rows;
}

}  // namespace

// A backup of the server's data is a data file of the file engine holding
// every row as at one moment.
bool PostgresDatabase::copyTo(const QString& target, const QString& key, const EngineProgress& progress)
{
    const QString temporary = target + QStringLiteral(".new");
    // A temporary file left from an earlier call is removed first.
    removeWithJournal(temporary);
    try {
        createDataFile(temporary, key, QString());
        auto file = SqlCipherDatabase::open(temporary, key);
        RowProgress rows{progress, allRows(*this)};
        copyAllRows(*this, *file, rows.step());
        file->close();
        // The target is replaced only after every row is written and the file closed. A stop or a
        // failure removes the temporary file and leaves any old target as it was.
        moveIntoPlace(temporary, target, ExistingTarget::Replace);
    } catch (const RowProgress::Stopped&) {
        removeWithJournal(temporary);
        return false;
    } catch (...) {
        removeWithJournal(temporary);
        throw;
    }
    return true;
}

// A restore writes every row of source in one transaction: other
// workstations see the old data or the new.
bool PostgresDatabase::copyFrom(Database& source, const EngineProgress& progress)
{
    try {
        // The total is counted from source, the side the rows come from.
        RowProgress rows{progress, allRows(source)};
        copyAllRows(source, *this, rows.step());
    } catch (const RowProgress::Stopped&) {
        return false;
    }
    return true;
}

void PostgresDatabase::compactInto(const QString& target, const QString& key,
                                   const EngineProgress& progress)
{
    // Compacting a server's data into a file is the same as a backup; a stop by progress is not
    // reported to the caller.
    copyTo(target, key, progress);
}

void PostgresDatabase::close()
{
    // A second close, or a close after a failed connect, does nothing.
    if (!c_ || !c_->conn) return;
    PQfinish(c_->conn);
    c_->conn = nullptr;
    // depth is zeroed because the server ends any open transaction with the session.
    c_->depth = 0;
}

bool PostgresDatabase::isOpen() const
{
    // Statements still holding c_ see the null conn and refuse with objectInvalid.
    return c_ && c_->conn != nullptr;
}

}  // namespace tolvane
