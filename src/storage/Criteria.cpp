/*
 * Keeps search conditions as data and turns them into SQL with ? placeholders, joined by AND. Each
 * factory makes a one-condition Criteria; add and && append to the same list. toSql walks the list
 * in order, writing one fragment per condition and pushing its values onto params in placeholder
 * order.
 */
#include "Criteria.h"

#include <algorithm>

#include "Database.h"

namespace tolvane {

Criteria Criteria::equals(const QString& column, const QVariant& value)
{
    return Criteria().add({column, Op::Equals, value, {}});
}

Criteria Criteria::equalsIgnoringCase(const QString& column, const QString& text)
{
    return Criteria().add({column, Op::EqualsIgnoringCase, text, {}});
}

Criteria Criteria::notEquals(const QString& column, const QVariant& value)
{
    return Criteria().add({column, Op::NotEquals, value, {}});
}

Criteria Criteria::like(const QString& column, const QString& pattern)
{
    return Criteria().add({column, Op::Like, pattern, {}});
}

Criteria Criteria::between(const QString& column, const QVariant& from, const QVariant& to)
{
    return Criteria().add({column, Op::Between, from, to});
}

Criteria& Criteria::add(Condition c)
{
    conditions_ << std::move(c);
    return *this;
}

// Changes and returns the left operand, so a && b alters a itself.
Criteria& Criteria::operator&&(const Criteria& other)
{
    conditions_ << other.conditions_;
    return *this;
}

// For example, "zh*_1?" becomes "zh%\_1_".
QString likePattern(const QString& operatorPattern)
{
    QString out;
    out.reserve(operatorPattern.size() + 4);
    for (QChar c : operatorPattern) {
        if (c == u'*')
            out += u'%';
        else if (c == u'?')
            out += u'_';
        else if (c == u'%' || c == u'_' || c == u'\\')
            out += u'\\', out += c;
        else
            out += c;
    }
    return out;
}

namespace {

bool hasLatinLetter(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    });
}

}  // namespace

// params is appended to, never cleared, so one list can collect the values of several clauses; a
// Criteria with no conditions gives an empty string.
QString Criteria::toSql(QVariantList& params) const
{
    QStringList parts;
    for (const Condition& c : conditions_) {
        const QString col = quoteIdentifier(c.column);
        switch (c.op) {
        case Op::Equals:
            // A null value becomes IS NULL with no parameter, since = NULL matches no row in SQL.
            if (c.value.isNull()) {
                parts << col + QStringLiteral(" IS NULL");
                continue;
            }
            parts << col + QStringLiteral(" = ?");
            break;
        case Op::EqualsIgnoringCase:
            // The engine's NOCASE folds only the Latin letters A-Z; a value
            // without any compares the same with the column's own order,
            // and then the column's index still finds it.
            parts << col + (hasLatinLetter(c.value.toString())
                                ? QStringLiteral(" = ? COLLATE NOCASE")
                                : QStringLiteral(" = ?"));
            break;
        case Op::NotEquals:
            parts << col + QStringLiteral(" <> ?");
            break;
        // Like pushes the converted pattern itself and continues, skipping the generic push at the
        // end of the loop.
        case Op::Like:
            parts << col + QStringLiteral(" LIKE ? ESCAPE '\\'");
            params << likePattern(c.value.toString());
            continue;
        case Op::Between:
            parts << col + QStringLiteral(" BETWEEN ? AND ?");
            // Between needs two parameters, lower then upper.
            params << c.value << c.upper;
            continue;
        case Op::Less:
            parts << col + QStringLiteral(" < ?");
            break;
        case Op::LessOrEqual:
            parts << col + QStringLiteral(" <= ?");
            break;
        case Op::Greater:
            parts << col + QStringLiteral(" > ?");
            break;
        case Op::GreaterOrEqual:
            parts << col + QStringLiteral(" >= ?");
            break;
        // IsNull has no placeholder, so no value is pushed.
        case Op::IsNull:
            parts << col + QStringLiteral(" IS NULL");
            continue;
        }
        // Each case that ends with break has exactly one placeholder and gets its value here.
        params << c.value;
    }
    return parts.join(QStringLiteral(" AND "));
}

}  // namespace tolvane
