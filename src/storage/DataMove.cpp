/*
 * Copies the rows of every schema table from one database into another, and tells whether a data
 * file holds more than a new one does. copyAllRows holds a read snapshot on the source and one
 * write transaction on the target. For each table, copyTable empties the target table and then
 * pages through the source in row-key order. Each page is written back as a single multi-row
 * INSERT, sized to stay within both the row limit and the parameter limit.
 */
#include "DataMove.h"

#include "Schema.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace tolvane {

namespace {

// Rows read at once from the source and written in one statement: at most
// 100, and no more parameters than the file engine takes in one statement.
constexpr int kMostRows = 100;
constexpr int kMostParameters = 999;

QStringList sharedColumns(Database& from, Database& to, const QString& table)
{
    QSet<QString> there;
    // Column names are matched without regard to case, but they keep the source's spelling and
    // order; a column that only one side has is left out.
    for (const ColumnInfo& c : to.columns(table)) there.insert(c.name.toLower());
    QStringList shared;
    for (const ColumnInfo& c : from.columns(table))
        if (there.contains(c.name.toLower())) shared << c.name;
    return shared;
}

TableCount copyTable(Database& from, Database& to, const QString& table,
                     const MoveProgress& progress)
{
    const QStringList columns = sharedColumns(from, to, table);
    QStringList quoted;
    for (const QString& c : columns) quoted << quoteIdentifier(c);
    const QString name = quoteIdentifier(table);
    const QString key = from.keyColumn();
    const qint64 total = from.scalar(QStringLiteral("SELECT count(*) FROM ") + name).toLongLong();
    // The target is emptied before the early return, so a source table with no rows or no shared
    // columns still leaves the target table empty.
    to.execute(QStringLiteral("DELETE FROM ") + name);
    TableCount count{table, 0};
    if (columns.isEmpty() || total == 0) return count;

    // With 12 shared columns, 999 / 12 gives 83 rows per batch; with 5 columns, 199 is capped at
    // 100; with more than 999 columns the division gives 0, and max raises it to 1.
    const int chunk = std::max(1, std::min<int>(kMostRows, kMostParameters / columns.size()));
    auto read = from.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 > ? ORDER BY %1 LIMIT %4")
                                 .arg(key, quoted.join(u','), name)
                                 .arg(chunk));
    const QString row = u'(' + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
    auto insertSql = [&](int rows) {
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(name, quoted.join(u','), QStringList(rows, row).join(u','));
    };
    std::unique_ptr<Statement> fullChunk;
    // Keyset paging: each read asks for keys above the last one seen, starting below any possible
    // key, so no row is read twice or skipped.
    qint64 last = std::numeric_limits<qint64>::min();
    for (;;) {
        QVariantList values;
        int rows = 0;
        read->bind(1, last);
        while (read->step()) {
            last = read->int64(0);
            for (int c = 0; c < columns.size(); ++c) values << read->value(c + 1);
            ++rows;
        }
        read->reset();
        if (rows == 0) break;
        std::unique_ptr<Statement> partial;
        Statement* insert = nullptr;
        // Every full batch reuses one prepared INSERT; only a short final batch needs a statement
        // sized to its own row count.
        if (rows == chunk) {
            if (!fullChunk) fullChunk = to.prepare(insertSql(chunk));
            insert = fullChunk.get();
        } else {
            partial = to.prepare(insertSql(rows));
            insert = partial.get();
        }
        insert->bindAll(values);
        while (insert->step()) {
        }
        insert->reset();
        count.rows += rows;
        if (progress) progress(table, count.rows, total);
        // A batch shorter than chunk was the last. A table whose row count is an exact multiple of
        // chunk ends on the next read, which returns no rows.
        if (rows < chunk) break;
    }
    return count;
}

}  // namespace

QList<TableCount> copyAllRows(Database& from, Database& to, const MoveProgress& progress)
{
    QList<TableCount> counts;
    from.beginSnapshot();
    try {
        WriteTransaction t(to);
        for (const schema::TableSchema& table : schema::tables()) {
            if (!from.hasTable(table.name)) continue;
            counts << copyTable(from, to, table.name, progress);
        }
        t.commit();
    } catch (...) {
        silently("the copy's own failure is what the caller is told", [&] { from.endSnapshot(); });
        throw;
    }
    from.endSnapshot();
    return counts;
}

bool holdsData(Database& data)
{
    auto rows = [&](const char* table) {
        return data.scalar(QStringLiteral("SELECT count(*) FROM ") + quoteIdentifier(QString::fromUtf8(table)))
            .toLongLong();
    };
    // One operator row does not count as data; only a second operator does.
    return rows(schema::kArchiveTable) > 0 || rows(schema::kLogTable) > 0 ||
           rows(schema::kOperatorTable) > 1;
}

}  // namespace tolvane
