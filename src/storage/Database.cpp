#include "Database.h"

namespace tolvane {

void Statement::bindAll(const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i) bind(i + 1, values[i]);
}

void Database::execute(const QString& sql, const QVariantList& params)
{
    auto st = prepare(sql);
    st->bindAll(params);
    while (st->step()) {
    }
    st->reset();
}

QVariant Database::scalar(const QString& sql, const QVariantList& params)
{
    auto st = prepare(sql);
    st->bindAll(params);
    QVariant v;
    if (st->step()) v = st->value(0);
    st->reset();
    return v;
}

QString quoteIdentifier(const QString& name)
{
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

}  // namespace tolvane
