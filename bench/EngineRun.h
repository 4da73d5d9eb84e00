#pragma once

#include <QString>
#include <QVariantList>

struct sqlite3;

namespace tolvane::bench {

// The engine itself in this process, through the SQLCipher C API: what the
// program's figures are compared with. Opening takes the key and reads the
// schema, so the key derivation counts as it does for the program.
class EngineConnection {
public:
    EngineConnection(const QString& file, const QString& key);
    ~EngineConnection();
    EngineConnection(const EngineConnection&) = delete;
    EngineConnection& operator=(const EngineConnection&) = delete;

    // Steps sql to its end, reading every column of every row as the engine
    // gives it (numbers, and text where it lies); returns the rows.
    qint64 readAll(const QString& sql, const QVariantList& params = {});
    // The first column of the first row as a number.
    qint64 number(const QString& sql, const QVariantList& params = {});
    // Runs sql (several statements allowed), failing loudly.
    void execute(const QString& sql);

private:
    sqlite3* db_ = nullptr;
};

}  // namespace tolvane::bench
