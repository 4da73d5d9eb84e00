/*
 * Holds the engine-independent parts of the storage interface. execute and scalar are built on
 * each engine's prepare, bind, step and reset, and the snapshot is a plain BEGIN and COMMIT.
 * Maintenance and structure calls that an engine does not override fail with the not-supported
 * error. The search-index hooks default to having no index. One process-wide observer receives
 * lock-wait notices from every engine.
 */
#include "Database.h"

#include "EngineError.h"

namespace tolvane {

void Statement::bindAll(const QVariantList& values)
{
    // Element i is bound to parameter i + 1, because parameters are 1-based.
    for (int i = 0; i < values.size(); ++i) bind(i + 1, values[i]);
}

void Database::execute(const QString& sql, const QVariantList& params)
{
    auto st = prepare(sql);
    st->bindAll(params);
    // Steps to the end so that a statement returning rows still runs completely; reset then
    // releases its read lock.
    while (st->step()) {
    }
    st->reset();
}

QVariant Database::scalar(const QString& sql, const QVariantList& params)
{
    auto st = prepare(sql);
    st->bindAll(params);
    QVariant v;
    // Only the first row is read; a result with no rows leaves v null.
    if (st->step()) v = st->value(0);
    st->reset();
    return v;
}

void Database::beginSnapshot()
{
    execute(QStringLiteral("BEGIN"));
}

void Database::endSnapshot()
{
    execute(QStringLiteral("COMMIT"));
}

namespace {
EngineError notSupported()
{
    return {engine_error::kNotSupported, QStringLiteral("此数据库引擎不支持该操作。")};
}
}  // namespace

bool Database::copyTo(const QString&, const QString&, const EngineProgress&)
{
    throw notSupported();
}

bool Database::copyFrom(Database&, const EngineProgress&)
{
    throw notSupported();
}

void Database::compactInto(const QString&, const QString&, const EngineProgress&)
{
    throw notSupported();
}

QStringList Database::repair()
{
    // An engine without its own repair mends nothing and only reports what its consistency check
    // finds.
    return integrityProblems();
}

StructureDefinition Database::structure()
{
    throw notSupported();
}

QList<FieldProperty> fieldProperties()
{
    // Kinds numbered as field types are: yes/no 1, whole number 3, text 10.
    return {{QStringLiteral("Name"), 10, false},
            {QStringLiteral("Type"), 3, false},
            {QStringLiteral("OrdinalPosition"), 3, false},
            {QStringLiteral("Required"), 1, false},
            {QStringLiteral("DefaultValue"), 10, false}};
}

QList<SchemaObject> Database::schemaObjects()
{
    throw notSupported();
}

bool Database::isUniqueColumn(const QString&, const QString&)
{
    return false;
}

std::optional<FoundKeys> Database::findKeys(const KeyRequest&)
{
    // Returning no keys makes every caller fall back to asking the engine.
    return std::nullopt;
}

void Database::rowsChanging(const QString&, const std::vector<qint64>&, const QStringList&) {}

void Database::rowsChanged(const QString&, const std::vector<qint64>&, const QStringList&) {}

bool Database::searchIndexMissing()
{
    return false;
}

bool Database::rebuildSearchIndex(const EngineProgress&)
{
    // There is no index to build, so the call reports completion rather than a stop.
    return true;
}

namespace {
std::function<void(bool)>& waitObserver()
{
    // A single function-local static shared by every connection and thread; it is replaced and
    // read without any lock.
    static std::function<void(bool)> observer;
    return observer;
}
}  // namespace

void Database::setWaitObserver(std::function<void(bool waiting)> observer)
{
    waitObserver() = std::move(observer);
}

void Database::notifyWaiting(bool waiting)
{
    if (const auto& observer = waitObserver()) observer(waiting);
}

QString quoteIdentifier(const QString& name)
{
    QString q = name;
    // Embedded double quotes are doubled, so a"b becomes "a""b".
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

}  // namespace tolvane
