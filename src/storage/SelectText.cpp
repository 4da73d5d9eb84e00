/*
 * Turns a SelectStatement into SQL pieces, and splits SELECT text given whole into its clauses.
 * selectList and condition build the select list and WHERE with quoteIdentifier and
 * Criteria::toSql, while orderColumns reads an ORDER BY written in the program's code for
 * narrowsBeyondOrder. parsePlainSelect first masks quoted text and comments, so the regular
 * expressions find clause keywords only outside quotes. It then cuts the parts out of the original
 * text at the same positions.
 */
#include "SelectText.h"

#include "Database.h"
#include "SelectStatement.h"

#include <QRegularExpression>
#include <QStringList>

namespace tolvane {

QString SelectStatement::selectList() const
{
    // An empty column list selects every column.
    if (columns.isEmpty()) return QStringLiteral("*");
    QStringList list;
    for (const SelectColumn& c : columns) {
        QString item = quoteIdentifier(c.column);
        if (!c.alias.isEmpty()) item += QStringLiteral(" AS ") + quoteIdentifier(c.alias);
        list << item;
    }
    return list.join(u',');
}

QString SelectStatement::condition(QVariantList& allParams) const
{
    // params go first so their order matches the where's ? markers, which come before the
    // criteria's in the joined text; toSql appends its values after them.
    allParams = params;
    const QString fromCriteria = criteria.toSql(allParams);
    if (where.isEmpty()) return fromCriteria;
    if (fromCriteria.isEmpty()) return where;
    // where is bracketed so an OR inside it cannot bind to the criteria: "a=? OR b=?" becomes
    // "(a=? OR b=?) AND ...".
    return u'(' + where + QStringLiteral(") AND ") + fromCriteria;
}

bool SelectStatement::narrowsBeyondOrder() const
{
    // Any condition on a column other than the first ORDER BY column counts, and with no order
    // every condition does; e.g. order "编号 DESC" with a criterion on 编号 gives false.
    const QStringList order = orderColumns(orderBy);
    for (const Criteria::Condition& c : criteria.conditions())
        if (order.isEmpty() || c.column.compare(order.front(), Qt::CaseInsensitive) != 0)
            return true;
    return false;
}

QStringList orderColumns(const QString& orderBy)
{
    QStringList columns;
    // Each term loses a trailing DESC or ASC and its blanks, and a double-quoted name is unquoted
    // with "" turned back into "; e.g. "a""b" DESC gives a"b.
    for (const QString& term : orderBy.split(u',', Qt::SkipEmptyParts)) {
        QString t = term.trimmed();
        for (const QString& direction : {QStringLiteral(" DESC"), QStringLiteral(" ASC")})
            if (t.endsWith(direction, Qt::CaseInsensitive)) t.chop(direction.size());
        t = t.trimmed();
        if (t.size() >= 2 && t.startsWith(u'"') && t.endsWith(u'"'))
            t = t.mid(1, t.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        columns << t;
    }
    return columns;
}

namespace {

const QRegularExpression& plainSelect()
{
    // The lazy list and where stop at the first FROM, WHERE or ORDER BY of the masked text; the
    // table is a double-quoted name, a bracketed one or a bare word, and a backticked name passes
    // as a bare word.
    static const QRegularExpression re(
        QStringLiteral(
            "^\\s*SELECT\\s+(?<list>.+?)\\s+FROM\\s+(?<table>\"(?:[^\"]|\"\")+\"|\\[[^\\]]+\\]|"
            "[^\\s;,()]+)(?:\\s+WHERE\\s+(?<where>.+?))?(?:\\s+ORDER\\s+BY\\s+(?<order>.+?))?"
            "\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re;
}

const QRegularExpression& notPlain()
{
    // Each word matches as a whole word whether or not a bracket follows, and any match outside
    // quotes refuses the text.
    static const QRegularExpression re(
        QStringLiteral(
            "\\b(DISTINCT|GROUP\\s+BY|HAVING|UNION|JOIN|LIMIT|EXCEPT|INTERSECT|count|sum|"
            "avg|min|max|total|group_concat)\\b\\s*\\(?"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// sql with the inside of every quoted name and string replaced by 'x' and
// every comment by blanks, keeping each character's position; nothing when a
// quote or comment is not closed.
std::optional<QString> masked(const QString& sql)
{
    // out starts as a copy, so unquoted text keeps its characters and every position stays where
    // it was.
    QString out = sql;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        // A -- comment runs to the end of the line and is blanked up to the newline; the end of
        // the text also closes it.
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n') out[i++] = u' ';
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0) return std::nullopt;
            for (; i < end + 2; ++i) out[i] = u' ';
            continue;
        }
        // [ closes with ]; every other quote character closes with itself.
        const QChar close = c == u'[' ? u']' : c;
        if (c != u'"' && c != u'\'' && c != u'`' && c != u'[') {
            ++i;
            continue;
        }
        // A doubled closing quote stands for itself (not inside brackets).
        qsizetype j = i + 1;
        for (;; ++j) {
            if (j >= n) return std::nullopt;
            if (sql[j] != close) continue;
            // Inside ', " or ` a doubled closing character is an escaped one, so 'it''s' stays one
            // string.
            if (close != u']' && j + 1 < n && sql[j + 1] == close) {
                ++j;
                continue;
            }
            break;
        }
        // Only the inside is replaced; the quote characters stay, so plainSelect still sees a
        // quoted table name.
        for (qsizetype k = i + 1; k < j; ++k) out[k] = u'x';
        i = j + 1;
    }
    return out;
}

// t is the captured table text in at most one quoting style; a bare name is returned unchanged.
QString unquoteTable(const QString& t)
{
    if (t.startsWith(u'"'))
        return t.mid(1, t.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    if (t.startsWith(u'`'))
        return t.mid(1, t.size() - 2).replace(QStringLiteral("``"), QStringLiteral("`"));
    if (t.startsWith(u'[')) return t.mid(1, t.size() - 2);
    return t;
}

}  // namespace

std::optional<PlainSelect> parsePlainSelect(const QString& sql)
{
    const std::optional<QString> shape = masked(sql);
    if (!shape) return std::nullopt;
    // Keywords inside strings and quoted names are x's by now, so neither expression can see them.
    const auto m = plainSelect().match(*shape);
    if (!m.hasMatch() || notPlain().match(*shape).hasMatch()) return std::nullopt;
    // The positions are the same in sql and its mask.
    auto part = [&](QStringView name) {
        const qsizetype start = m.capturedStart(name);
        // A clause that is absent gives an empty text.
        return start < 0 ? QString() : sql.mid(start, m.capturedLength(name)).trimmed();
    };
    return PlainSelect{part(u"list"), unquoteTable(part(u"table")), part(u"where"), part(u"order")};
}

}  // namespace tolvane
