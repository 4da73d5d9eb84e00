#pragma once

#include "Database.h"
#include "EngineError.h"

#include <QHash>
#include <QStringList>

struct sqlite3;

namespace tolvane {

// The data file as an encrypted SQLite file. The cipher settings stay at the
// engine's defaults so the stock command-line shell opens a file with nothing
// but PRAGMA key.
class SqlCipherDatabase final : public Database {
public:
    // How long a statement, and a step of a page copy, waits for a file that
    // another workstation holds (setLockTimeout changes it).
    static constexpr int kBusyTimeoutMs = 8000;
    // What a connection shares with its statements: the write transaction
    // depth and the state of a wait for another workstation's lock.
    struct ConnectionState;

    // Opens an existing data file; missing file, wrong key, a file that is not
    // a data file each fail with their own engine error.
    static std::unique_ptr<SqlCipherDatabase> open(const QString& path, const QString& key);
    // Makes an empty encrypted file (it must not exist yet).
    static std::unique_ptr<SqlCipherDatabase> create(const QString& path, const QString& key);
    ~SqlCipherDatabase() override;

    QString path() const override { return path_; }
    std::unique_ptr<Statement> prepare(const QString& sql) override;
    void beginWrite() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    QString keyColumn() const override { return QStringLiteral("rowid"); }
    qint64 lastInsertKey() const override;
    qint64 changedRows() const override;
    void setLockTimeout(int ms) override;
    QStringList tableNames() override;
    bool hasTable(const QString& table) override;
    bool isUniqueColumn(const QString& table, const QString& column) override;
    bool prefersKeyRanges() const override { return true; }
    QList<ColumnInfo> columns(const QString& table) override;
    void addTextColumn(const QString& table, const QString& column, int size) override;
    qint64 setPageCacheBytes(qint64 bytes) override;
    QStringList integrityProblems() override;
    bool copyTo(const QString& target, const QString& key, const EngineProgress& progress) override;
    bool copyFrom(Database& source, const EngineProgress& progress) override;
    void compactInto(const QString& target, const QString& key,
                     const EngineProgress& progress) override;
    bool compactInPlace(const EngineProgress& progress) override;
    QStringList repair() override;
    StructureDefinition structure() override;
    QList<SchemaObject> schemaObjects() override;
    std::optional<FoundKeys> findKeys(const KeyRequest& request) override;
    void rowsChanging(const QString& table, const std::vector<qint64>& keys,
                      const QStringList& columns) override;
    void rowsChanged(const QString& table, const std::vector<qint64>& keys,
                     const QStringList& columns) override;
    bool searchIndexMissing() override;
    bool rebuildSearchIndex(const EngineProgress& progress) override;
    void close() override;
    bool isOpen() const override { return db_ != nullptr; }

    // Encrypts every page with newKey in one write transaction (outside any
    // other): it commits whole or, failed or stopped at any point, leaves the
    // file readable with the old key through the rollback journal. Close the
    // connection afterwards; see rekeyDataFile.
    void changeKey(const QString& newKey);

private:
    SqlCipherDatabase(sqlite3* db, QString path);
    static sqlite3* openHandle(const QString& path, const QString& key);
    // The first read of a file just opened; the engine's result code.
    int firstRead(qint64& objects);
    // The engine asks this while a lock is held elsewhere; see the .cpp.
    static int onBusy(void* state, int attempts);
    void exec(const char* sql);
    sqlite3* handle() const;
    int lockTimeoutMs() const;
    // The error for a failure while a compacted copy was written to target.
    EngineError failureWriting(const EngineError& e, const QString& target);
    // Ends a wait the engine began outside a statement (a page copy step).
    void endLockWait();
    // The two ways of copyTo (SqlCipherMaintenance.cpp).
    std::optional<bool> copyBytes(const QString& target, const QString& key,
                                  const EngineProgress& progress);
    bool copyPages(const QString& target, const QString& key, const EngineProgress& progress);
    // The substring index (SqlCipherSearch.cpp).
    bool hasSearchIndex();
    QStringList indexTerms(const QString& prefix);

    sqlite3* db_ = nullptr;
    QString path_;
    std::shared_ptr<ConnectionState> state_;
    bool searchIndexSeen_ = false;
    bool termsTableMade_ = false;
    // indexTerms' lists, while the file is as it was when they were read.
    QHash<QString, QStringList> termsByPrefix_;
    qint64 termsVersion_ = -1;
    qint64 termsChanges_ = -1;
    QHash<QString, bool> uniqueColumns_;  // isUniqueColumn's answers, by "table.column"
};

// Turns an SQLite result code into the engine error the program speaks. file
// names the file a failed file call was about (the main file by default).
EngineError sqliteError(sqlite3* db, int rc, const QString& file = {});

}  // namespace tolvane
