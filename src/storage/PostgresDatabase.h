#pragma once

#include "Database.h"
#include "EngineError.h"

#include <QHash>
#include <functional>
#include <optional>

namespace tolvane {

// The data in a schema of a PostgreSQL database, through libpq.
//
// The program's SQL is turned into the server's by postgres::translate
// (PostgresDialect.h); everything else that differs from the file is here:
// - every table carries an identity column rowid as its row key;
// - a write transaction takes one advisory lock of the data's schema, so
//   writers follow one another as on the file and a save's check of the
//   stored row and its write see no other writer in between; reads never
//   wait. A write that waits longer than the lock timeout fails with 3218;
// - a statement is sent as text with its parameters; one run a second time
//   is kept prepared on the server;
// - a broken connection fails with 3151 and is made anew, once, by the next
//   statement outside a transaction.
class PostgresDatabase final : public Database {
public:
    struct Connection;

    // Asked for the password when the server wants one that neither the
    // address nor ~/.pgpass gives; nullopt gives up. address is shown
    // without any password.
    using PasswordPrompt =
        std::function<std::optional<QString>(const QString& address, const QString& user)>;
    static void setPasswordPrompt(PasswordPrompt prompt);

    // Connects to the server at address (postgresql://…). 3151 when it
    // cannot be reached, 3031 when it refuses the password, 3024 when the
    // database does not exist, 3343 when the schema holds no table.
    static std::unique_ptr<PostgresDatabase> open(const QString& address);
    // The same for a schema that may be empty, to lay out the tables in.
    static std::unique_ptr<PostgresDatabase> openEmpty(const QString& address);
    ~PostgresDatabase() override;

    QString path() const override;
    std::unique_ptr<Statement> prepare(const QString& sql) override;
    void beginWrite() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    void beginSnapshot() override;
    void endSnapshot() override;
    QString keyColumn() const override;
    qint64 lastInsertKey() const override;
    qint64 changedRows() const override;
    bool isUniqueColumn(const QString& table, const QString& column) override;
    void setLockTimeout(int ms) override;
    QStringList tableNames() override;
    bool hasTable(const QString& table) override;
    QList<ColumnInfo> columns(const QString& table) override;
    void addTextColumn(const QString& table, const QString& column, int size) override;
    QStringList integrityProblems() override;
    bool copyTo(const QString& target, const QString& key, const EngineProgress& progress) override;
    bool copyFrom(Database& source, const EngineProgress& progress) override;
    void compactInto(const QString& target, const QString& key,
                     const EngineProgress& progress) override;
    bool compactInPlace(const EngineProgress& progress) override;
    QStringList repair() override;
    StructureDefinition structure() override;
    QList<SchemaObject> schemaObjects() override;
    void close() override;
    bool isOpen() const override;

    // Runs text (one or more statements without parameters) as it is.
    void run(const QString& text);
    // The address without a password, for messages.
    static QString shownAddress(const QString& address);

private:
    explicit PostgresDatabase(std::shared_ptr<Connection> connection);
    static std::unique_ptr<PostgresDatabase> connect(const QString& address, bool requireTables);
    void requireOwnership(const QString& what);

    std::shared_ptr<Connection> c_;
    QHash<QString, bool> uniqueColumns_;  // by "table.column", lower case
};

}  // namespace tolvane
