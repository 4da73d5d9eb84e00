/*
 * Compares the objects a data file holds with the program's schema and turns each difference into
 * a short Chinese description. compareStructure walks the file's objects once to collect the
 * foreign ones: triggers, views, virtual tables and indexes that are not accepted. It then walks
 * the program's tables to collect missing tables and required columns. requireOwnStructure runs
 * that comparison on an open Database and throws a single EngineError that names every problem.
 * Every name comparison ignores letter case.
 */
#include "SchemaCheck.h"

#include "EngineError.h"
#include "Schema.h"

namespace tolvane::schema {

namespace {

using Kind = SchemaObject::Kind;

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Linear search over the schema's tables; nullptr for a table the program does not define, such as
// a leftover table of someone else's.
const TableSchema* ourTable(const QString& name)
{
    for (const TableSchema& t : tables())
        if (sameName(t.name, name)) return &t;
    return nullptr;
}

// Order matters: an index over (a, b) is not one over (b, a); an empty entry in a never matches,
// so such an index is never taken for one of ours.
bool sameColumns(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].isEmpty() || !sameName(a[i], b[i])) return false;
    return true;
}

// One of our indexes: a named one over the same columns, or the engine's own
// for a UNIQUE column of ours.
bool isOurIndex(const SchemaObject& index, const TableSchema& table)
{
    // IndexSchema carries no condition, so a partial index can never equal one of ours.
    if (index.partial) return false;
    // An automatic index passes only when it covers exactly one column whose declared type
    // contains UNIQUE.
    if (index.automatic) {
        for (const ColumnSchema& c : table.columns)
            if (c.isUnique() && sameColumns(index.columns, {c.name})) return true;
        return false;
    }
    // A named index must agree with one of ours in name, table and column list alike.
    for (const IndexSchema& ours : indexes())
        if (sameName(ours.name, index.name) && sameName(ours.table, table.name) &&
            sameColumns(index.columns, ours.columns))
            return true;
    return false;
}

bool onSearchIndexTable(const SchemaObject& index, const QList<SchemaObject>& objects)
{
    return std::any_of(objects.begin(), objects.end(), [&](const SchemaObject& o) {
        return o.kind == Kind::Table && o.searchIndex && sameName(o.name, index.table);
    });
}

// Only triggers, views, virtual tables and indexes reach this, so the default names an index.
QString foreignObject(const SchemaObject& o)
{
    switch (o.kind) {
    case Kind::Trigger:
        return QStringLiteral("触发器“%1”").arg(o.name);
    case Kind::View:
        return QStringLiteral("视图“%1”").arg(o.name);
    case Kind::VirtualTable:
        return QStringLiteral("虚拟表“%1”").arg(o.name);
    default:
        return QStringLiteral("索引“%1”").arg(o.name);
    }
}

}  // namespace

StructureProblems compareStructure(const QList<SchemaObject>& objects)
{
    StructureProblems p;
    for (const SchemaObject& o : objects) {
        // Tables are judged in the second loop, and the search index's own objects are accepted as
        // they are.
        if (o.kind == Kind::Table || o.searchIndex) continue;
        if (o.kind == Kind::Index) {
            // The search index's tables are written by every save, so an
            // index of someone else's there decides what a save may store.
            if (onSearchIndexTable(o, objects)) {
                // On the search index's tables only the engine's automatic, non-partial indexes
                // pass; any named index there is foreign.
                if (o.automatic && !o.partial) continue;
            } else if (const TableSchema* table = ourTable(o.table);
                       !table || isOurIndex(o, *table)) {
                // An index on a table the program does not define holds data only and passes; on
                // our tables it passes only when isOurIndex recognises it.
                continue;
            }
        }
        p.foreign << foreignObject(o);
    }
    for (const TableSchema& table : tables()) {
        const auto found = std::find_if(objects.begin(), objects.end(), [&](const SchemaObject& o) {
            return o.kind == Kind::Table && sameName(o.name, table.name);
        });
        if (found == objects.end()) {
            p.missing << QStringLiteral("表“%1”").arg(table.name);
            continue;
        }
        for (const ColumnSchema& c : table.columns) {
            // Columns of the 2.3 upgrade may be absent because opening adds them, and
            // pre-upgrade-only columns are never required.
            if (c.presence != ColumnSchema::Presence::Always) continue;
            const bool present = std::any_of(found->columns.begin(), found->columns.end(),
                                             [&](const QString& n) { return sameName(n, c.name); });
            if (!present) p.missing << QStringLiteral("字段“%1.%2”").arg(table.name, c.name);
        }
    }
    return p;
}

void requireOwnStructure(Database& db)
{
    // Every problem is gathered first, so the message names all of them instead of stopping at the
    // first.
    const StructureProblems p = compareStructure(db.schemaObjects());
    if (p.isEmpty()) return;
    const QString separator = QStringLiteral("、");
    QString text;
    if (!p.foreign.isEmpty())
        text +=
            QStringLiteral("数据文件“%1”含有不属于本程序的对象：%2。为安全起见，不能打开此文件。")
                .arg(db.path(), p.foreign.join(separator));
    if (!p.missing.isEmpty())
        text += QStringLiteral("数据文件“%1”缺少本程序需要的表或字段：%2。")
                    .arg(db.path(), p.missing.join(separator));
    // A file with foreign objects and missing columns gets both sentences in one message.
    throw EngineError(engine_error::kForeignStructure, text);
}

}  // namespace tolvane::schema
