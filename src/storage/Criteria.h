#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace tolvane {

// A search condition as values, never as SQL text: every condition is joined
// with AND and every value travels as a parameter.
class Criteria {
public:
    enum class Op {
        Equals,
        EqualsIgnoringCase,
        NotEquals,
        Like,
        Between,
        Less,
        LessOrEqual,
        Greater,
        GreaterOrEqual,
        IsNull
    };

    struct Condition {
        QString column;
        Op op = Op::Equals;
        QVariant value;
        QVariant upper;  // Between only
    };

    static Criteria equals(const QString& column, const QVariant& value);
    // Equal text, Latin letters compared without case (as LIKE compares them).
    static Criteria equalsIgnoringCase(const QString& column, const QString& text);
    static Criteria notEquals(const QString& column, const QVariant& value);
    // pattern uses the operator's wildcards: * any run, ? one character.
    static Criteria like(const QString& column, const QString& pattern);
    static Criteria between(const QString& column, const QVariant& from, const QVariant& to);

    Criteria& add(Condition c);
    Criteria& operator&&(const Criteria& other);

    bool isEmpty() const { return conditions_.isEmpty(); }
    const QList<Condition>& conditions() const { return conditions_; }

    // SQL text with ? placeholders; appends the values to params.
    QString toSql(QVariantList& params) const;

private:
    QList<Condition> conditions_;
};

// The operator's pattern as a LIKE pattern with escape character '\':
// * and ? become % and _, a literal %, _ or \ is escaped.
QString likePattern(const QString& operatorPattern);

}  // namespace tolvane
