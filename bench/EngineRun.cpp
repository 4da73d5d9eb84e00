// Runs SQL against an encrypted data file straight through the SQLCipher C API, as the engine side
// of the benchmark pairs. The constructor opens and keys one connection, and readAll, number and
// execute all use that handle. readAll and number share the anonymous helpers, which prepare and
// bind a statement and turn any failing return code into a std::runtime_error that carries the
// engine's message.
#define SQLITE_HAS_CODEC 1
#include "EngineRun.h"

#include <sqlcipher/sqlite3.h>
#include <QFile>
#include <stdexcept>
#include <string>

namespace tolvane::bench {

namespace {

// SQLITE_ROW and SQLITE_DONE count as success, so the code returned by the last sqlite3_step can
// be checked the same way as prepare's.
void check(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw std::runtime_error(std::string("engine: ") + sqlite3_errmsg(db));
}

sqlite3_stmt* prepared(sqlite3* db, const QString& sql, const QVariantList& params)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray u = sql.toUtf8();
    check(db, sqlite3_prepare_v2(db, u.constData(), static_cast<int>(u.size()), &st, nullptr));
    // Parameters bind by position starting at 1. Int and LongLong go in as 64-bit integers, and
    // anything else, doubles included, goes in as its UTF-8 text.
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
            sqlite3_bind_int64(st, i + 1, v.toLongLong());
        } else {
            const QByteArray t = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since t is freed at the end of this
            // iteration.
            sqlite3_bind_text(st, i + 1, t.constData(), static_cast<int>(t.size()),
                              SQLITE_TRANSIENT);
        }
    }
    return st;
}

}  // namespace

EngineConnection::EngineConnection(const QString& file, const QString& key)
{
    check(db_, sqlite3_open_v2(QFile::encodeName(file).constData(), &db_, SQLITE_OPEN_READWRITE,
                               nullptr));
    const QByteArray k = key.toUtf8();
    sqlite3_key(db_, k.constData(), static_cast<int>(k.size()));
    sqlite3_busy_timeout(db_, 8000);
    // The key only takes effect when pages are read. This query is the first read, so a wrong key
    // fails here and check throws.
    number(QStringLiteral("SELECT count(*) FROM sqlite_master"));
}

EngineConnection::~EngineConnection()
{
    sqlite3_close_v2(db_);
}

qint64 EngineConnection::readAll(const QString& sql, const QVariantList& params)
{
    sqlite3_stmt* st = prepared(db_, sql, params);
    qint64 rows = 0;
    // The volatile sink gives every column read an observable effect, so the compiler keeps the
    // reads.
    volatile qint64 sink = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++rows;
        const int n = sqlite3_column_count(st);
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER:
                sink = sink + sqlite3_column_int64(st, i);
                break;
            case SQLITE_FLOAT:
                sink = sink + static_cast<qint64>(sqlite3_column_double(st, i));
                break;
            case SQLITE_NULL:
                break;
            default:
                sink = sink + reinterpret_cast<qint64>(sqlite3_column_text(st, i)) +
                       sqlite3_column_bytes(st, i);
            }
        }
    }
    // Finalizing before check releases the statement even when check throws.
    sqlite3_finalize(st);
    check(db_, rc);
    return rows;
}

qint64 EngineConnection::number(const QString& sql, const QVariantList& params)
{
    sqlite3_stmt* st = prepared(db_, sql, params);
    const int rc = sqlite3_step(st);
    const qint64 n = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_finalize(st);
    check(db_, rc);
    return n;
}

void EngineConnection::execute(const QString& sql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error);
    const std::string text = error ? error : "";
    sqlite3_free(error);
    if (rc != SQLITE_OK) throw std::runtime_error("engine: " + text);
}

}  // namespace tolvane::bench
