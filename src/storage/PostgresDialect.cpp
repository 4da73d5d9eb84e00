/*
 * Turns the program's SQL, written for the file engine, into text for the PostgreSQL server.
 * tokens splits the text into tokens that join back to it unchanged, and Translator keeps out_,
 * one output text per token, rewriting entries in place and joining them at the end. run reads the
 * statement's first word to decide whether it reads or changes the schema. It then either rebuilds
 * a CREATE TABLE whole, or maps parameters, names, LIKE, blob literals, group_concat and LIMIT -1,
 * adding RETURNING to inserts into keyed tables. serverType and declaredType map column types to
 * the server's and back.
 */
#include "PostgresDialect.h"

#include "Database.h"

#include <QRegularExpression>
#include <vector>

namespace tolvane::postgres {

namespace {

// text is always the exact slice of the source, so joining every token's text gives the input
// back; Punct is the fallback for any single character matched by no other case.
struct Token {
    enum Kind { Space, Word, Quoted, String, Number, Param, Punct } kind;
    QString text;
};

bool isWordStart(QChar c)
{
    // Every non-ASCII character starts a word, so names in other scripts stay a single Word token.
    return c.isLetter() || c == u'_' || c.unicode() >= 0x80;
}
bool isWordPart(QChar c)
{
    // A dollar inside a word stays part of it; only a leading dollar is tried as a dollar quote.
    return isWordStart(c) || c.isDigit() || c == u'$';
}

// Splits text into tokens whose texts, joined, give it back unchanged.
std::vector<Token> tokens(const QString& sql)
{
    std::vector<Token> out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // Returns the index just past the closing quote, skipping doubled quotes as escapes, or n when
    // unterminated. For 'it''s' at 0, the pair at 3 and 4 is skipped and the close at 6 gives 7.
    auto until = [&](qsizetype from, QChar close) {
        qsizetype j = from + 1;
        while (j < n) {
            if (sql[j] == close) {
                if (j + 1 < n && sql[j + 1] == close) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    };
    while (i < n) {
        const QChar c = sql[i];
        qsizetype j = i + 1;
        // Unless a case below widens it, a token is one Punct character, so "<>" and "!=" come out
        // as two tokens each, which emptyTextComparison relies on.
        Token::Kind kind = Token::Punct;
        if (c.isSpace()) {
            while (j < n && sql[j].isSpace()) ++j;
            kind = Token::Space;
        } else if (c == u'-' && j < n && sql[j] == u'-') {
            while (j < n && sql[j] != u'\n') ++j;
            // Line and block comments become Space tokens, so nextSignificant and
            // previousSignificant step over them; a line comment stops before its newline.
            kind = Token::Space;
        } else if (c == u'/' && j < n && sql[j] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), j + 1);
            // An unterminated block comment runs to the end of the text.
            j = end < 0 ? n : end + 2;
            kind = Token::Space;
        } else if (c == u'\'') {
            j = until(i, u'\'');
            kind = Token::String;
        } else if (c == u'"') {
            j = until(i, u'"');
            kind = Token::Quoted;
        } else if (c == u'$' && (j < n && (sql[j] == u'$' || isWordStart(sql[j])))) {
            // A dollar-quoted string: $tag$ … $tag$.
            qsizetype k = j;
            while (k < n && sql[k] != u'$' && isWordStart(sql[k])) ++k;
            // The tag takes only word-start characters, so "$1" finds no closing dollar and leaves
            // a one-character Punct token; "$$" gives an empty tag.
            if (k < n && sql[k] == u'$') {
                // The tag includes both dollars, e.g. "$fn$", and the string ends after the next
                // copy of it.
                const QString tag = sql.mid(i, k - i + 1);
                const qsizetype end = sql.indexOf(tag, k + 1);
                j = end < 0 ? n : end + tag.size();
                kind = Token::String;
            }
        } else if (c == u'?') {
            kind = Token::Param;
        } else if (c.isDigit()) {
            while (j < n && (sql[j].isDigit() || sql[j] == u'.')) ++j;
            kind = Token::Number;
        } else if (isWordStart(c)) {
            while (j < n && isWordPart(sql[j])) ++j;
            kind = Token::Word;
        }
        // Each pass consumes at least one character, since j starts at i + 1.
        out.push_back({kind, sql.mid(i, j - i)});
        i = j;
    }
    return out;
}

// Drops the first and last character and turns doubled quotes back into one.
QString unquoted(const QString& quoted)
{
    QString s = quoted.mid(1, quoted.size() - 2);
    s.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return s;
}

bool isWord(const Token& t, const char* upper)
{
    return t.kind == Token::Word && t.text.compare(QLatin1String(upper), Qt::CaseInsensitive) == 0;
}

// The index of the next token after i that is not a space, or size().
size_t nextSignificant(const std::vector<Token>& ts, size_t i)
{
    // Starts after i, so i itself is never returned.
    ++i;
    while (i < ts.size() && ts[i].kind == Token::Space) ++i;
    return i;
}

// The index of the token before i that is not a space, or -1.
long previousSignificant(const std::vector<Token>& ts, long i)
{
    --i;
    while (i >= 0 && ts[static_cast<size_t>(i)].kind == Token::Space) --i;
    return i;
}

class Translator {
public:
    // out_[i] belongs to ts_[i] until createTable replaces the whole list or addReturning trims
    // and appends at the end.
    Translator(const QString& sql, const Names& names) : names_(names), ts_(tokens(sql))
    {
        out_.reserve(ts_.size());
        for (const Token& t : ts_) out_ << t.text;
    }

    Translation run()
    {
        // Leading spaces and comments are skipped, so "-- note\nSELECT …" still has head SELECT.
        const size_t first = ts_.empty() || ts_[0].kind != Token::Space ? 0 : nextSignificant(ts_, 0);
        const QString head = first < ts_.size() ? ts_[first].text.toUpper() : QString();
        bool writes = false;
        // Only bare words count, so INSERT inside a string or a quoted name does not make a WITH
        // statement a write.
        for (const Token& t : ts_)
            writes = writes || isWord(t, "INSERT") || isWord(t, "UPDATE") || isWord(t, "DELETE");
        result_.reading = head == u"SELECT" || (head == u"WITH" && !writes);
        result_.changesSchema = head == u"CREATE" || head == u"ALTER" || head == u"DROP";
        // Only CREATE TABLE is rebuilt; when createTable returns false, or for CREATE INDEX and
        // the like, names are mapped token by token.
        if (head == u"CREATE" && createTable(first)) return finish();
        mapNames(0, ts_.size());
        // Last, because addReturning removes trailing entries of out_ and breaks its match with
        // ts_.
        if (head == u"INSERT") addReturning(first);
        return finish();
    }

private:
    Translation finish()
    {
        result_.sql = out_.join(QString()).toUtf8();
        return result_;
    }

    QString quotedName(const QString& name)
    {
        // The limit is on UTF-8 bytes. A longer name takes the next number, the first giving
        // tolvane_long_1, and longNames records the full name for it.
        if (name.toUtf8().size() <= kLongestName) return quoteIdentifier(name);
        const QString shortName = QStringLiteral("tolvane_long_%1").arg(result_.longNames.size() + 1);
        result_.longNames.insert(shortName, name);
        return quoteIdentifier(shortName);
    }

    QString known(const QString& name) const
    {
        // names_.spelled is keyed in lower case; an unknown name gives an empty string.
        return names_.spelled.value(name.toLower());
    }

    // Parameters, known names, LIKE and LIMIT -1 in tokens [from, to).
    void mapNames(size_t from, size_t to)
    {
        for (size_t i = from; i < to; ++i) {
            const Token& t = ts_[i];
            switch (t.kind) {
            case Token::Param:
                // Placeholders are numbered in text order: "? , ?" becomes "$1 , $2", and
                // parameters ends as their count.
                out_[i] = QStringLiteral("$%1").arg(++result_.parameters);
                break;
            case Token::Quoted: {
                const long before = previousSignificant(ts_, static_cast<long>(i));
                // A quoted name after AS is an alias, kept as written instead of respelled, though
                // still shortened if too long.
                const bool alias = before >= 0 && isWord(ts_[static_cast<size_t>(before)], "AS");
                const QString name = unquoted(t.text);
                const QString spelled = alias ? QString() : known(name);
                out_[i] = quotedName(spelled.isEmpty() ? name : spelled);
                break;
            }
            case Token::Word:
                // Only when the string follows X with no space. X'0A' becomes an empty entry and
                // "'\x0A'::bytea"; ++i skips the string so it is not taken for an empty-text
                // comparison.
                if ((t.text == u"X" || t.text == u"x") && i + 1 < to && ts_[i + 1].kind == Token::String) {
                    // A blob literal X'…' (on the server X'…' is a bit string).
                    out_[i].clear();
                    out_[i + 1] = QStringLiteral("'\\x") + ts_[i + 1].text.mid(1) + QStringLiteral("::bytea");
                    ++i;
                } else if (isWord(t, "group_concat")) {
                    groupConcat(i, to);
                } else if (isWord(t, "LIKE")) {
                    like(i);
                } else if (isWord(t, "LIMIT")) {
                    const size_t sign = nextSignificant(ts_, i);
                    const size_t one = nextSignificant(ts_, sign);
                    if (one < to && ts_[sign].text == u"-" && ts_[one].text == u"1") {
                        out_[sign].clear();
                        out_[one] = QStringLiteral("ALL");
                    }
                } else if (const QString spelled = known(t.text); !spelled.isEmpty()) {
                    out_[i] = quoteIdentifier(spelled);
                }
                break;
            case Token::Punct:
                if (t.text == u"+") unaryPlus(i, to);
                break;
            case Token::String:
                if (t.text == u"''") emptyTextComparison(i);
                break;
            default:
                break;
            }
        }
    }

    // ORDER BY +x keeps the file engine from walking x's index; the server
    // has no unary plus for text, and plans its own way.
    void unaryPlus(size_t i, size_t to)
    {
        // Drops the plus only between BY or a comma and a name: "ORDER BY +name" becomes "ORDER BY
        // name", while "a + b" is kept.
        const long before = previousSignificant(ts_, static_cast<long>(i));
        const size_t after = nextSignificant(ts_, i);
        if (before < 0 || after >= to) return;
        const Token& b = ts_[static_cast<size_t>(before)];
        const bool operandFollows = ts_[after].kind == Token::Word || ts_[after].kind == Token::Quoted;
        if (operandFollows && (isWord(b, "BY") || b.text == u",")) out_[i].clear();
    }

    // LIKE compares without case for ASCII letters on the file; the server's
    // ILIKE under the byte-order collation does the same. Its left operand
    // is read as text, so a date or a number matches a pattern as its stored
    // text does on the file.
    void like(size_t i)
    {
        out_[i] = QStringLiteral("ILIKE");
        // For NOT LIKE the operand is the token before NOT; the result reads NOT ILIKE.
        long operand = previousSignificant(ts_, static_cast<long>(i));
        if (operand >= 0 && isWord(ts_[static_cast<size_t>(operand)], "NOT"))
            operand = previousSignificant(ts_, operand);
        readAsText(operand);
    }

    // On the file a date or a number may be stored as an empty text; on the
    // server it cannot, and comparing it with '' is an error. A name
    // compared with '' (=, <>, !=) is read as text, as for LIKE, so the
    // comparison holds exactly where it holds on the file.
    void emptyTextComparison(size_t i)
    {
        // Accepts "= ''", "<> ''" (two tokens) and "!= ''" (also two); op ends on the first
        // operator token. In "a != ''" op moves from = back to !, and the operand is a.
        long op = previousSignificant(ts_, static_cast<long>(i));
        if (op < 0) return;
        const QString& text = ts_[static_cast<size_t>(op)].text;
        if (text == u">") {
            op = previousSignificant(ts_, op);
            if (op < 0 || ts_[static_cast<size_t>(op)].text != u"<") return;
        } else if (text == u"=") {
            const long bang = previousSignificant(ts_, op);
            if (bang >= 0 && ts_[static_cast<size_t>(bang)].text == u"!") op = bang;
        } else {
            return;
        }
        // x = '' after SET is an assignment, not a comparison.
        for (long k = op; k >= 0; --k) {
            const Token& t = ts_[static_cast<size_t>(k)];
            if (isWord(t, "WHERE") || isWord(t, "ON") || isWord(t, "HAVING") || isWord(t, "WHEN"))
                break;
            if (isWord(t, "SET")) return;
        }
        readAsText(previousSignificant(ts_, op));
    }

    // The operand at index operand (a name, already mapped) read as text.
    void readAsText(long operand)
    {
        if (operand < 0) return;
        const Token& o = ts_[static_cast<size_t>(operand)];
        const long before = previousSignificant(ts_, operand);
        // A column written after "table." is left unwrapped, since wrapping only that token would
        // put the CAST between the dot and the column.
        const bool qualified = before >= 0 && ts_[static_cast<size_t>(before)].text == u".";
        // The operand came before, so its name is mapped already.
        if ((o.kind == Token::Quoted || o.kind == Token::Word) && !qualified)
            out_[static_cast<size_t>(operand)] =
                QStringLiteral("CAST(") + out_[static_cast<size_t>(operand)] + QStringLiteral(" AS text)");
    }

    // group_concat(x[, separator]) is string_agg over the text of x, with
    // the file engine's comma when no separator is given.
    void groupConcat(size_t i, size_t to)
    {
        // Depth counts from the opening parenthesis; only the first comma at depth 1 counts.
        // group_concat(name) gives string_agg(CAST((name) AS text), ',') and group_concat(name, ';
        // ') gives string_agg(CAST((name) AS text), '; '). Without a matching close nothing
        // changes; the caller's loop still visits the tokens inside, so their names are mapped
        // too.
        const size_t open = nextSignificant(ts_, i);
        if (open >= to || ts_[open].text != u"(") return;
        int depth = 0;
        size_t comma = 0;
        for (size_t j = open; j < to; ++j) {
            if (ts_[j].kind != Token::Punct) continue;
            if (ts_[j].text == u"(") {
                ++depth;
            } else if (ts_[j].text == u"," && depth == 1 && comma == 0) {
                comma = j;
            } else if (ts_[j].text == u")" && --depth == 0) {
                out_[i] = QStringLiteral("string_agg");
                out_[open] = QStringLiteral("(CAST((");
                if (comma)
                    out_[comma] = QStringLiteral(") AS text),");
                else
                    out_[j] = QStringLiteral(") AS text), ',')");
                return;
            }
        }
    }

    void addReturning(size_t first)
    {
        // Accepts INSERT INTO t and INSERT t; the table is looked up in lower case in
        // tablesWithKey, and an existing RETURNING leaves the statement unchanged.
        size_t into = nextSignificant(ts_, first);
        if (into < ts_.size() && isWord(ts_[into], "INTO")) into = nextSignificant(ts_, into);
        if (into >= ts_.size()) return;
        const Token& table = ts_[into];
        const QString name = table.kind == Token::Quoted ? unquoted(table.text) : table.text;
        if (!names_.tablesWithKey.contains(name.toLower())) return;
        for (const Token& t : ts_)
            if (isWord(t, "RETURNING")) return;
        // Trailing spaces and semicolons are dropped so RETURNING stays inside the statement: "…
        // VALUES (1);" becomes "… VALUES (1) RETURNING" and the key column.
        while (!out_.isEmpty() && (out_.last().trimmed().isEmpty() || out_.last() == u";"))
            out_.removeLast();
        out_ << QStringLiteral(" RETURNING ") + QString::fromLatin1(kKeyColumn);
        result_.returnsKey = true;
    }

    // CREATE TABLE name (column type constraints, …): the server's types, the
    // row key first, text compared byte by byte unless a collation is given.
    bool createTable(size_t first)
    {
        // TEMP or TEMPORARY is skipped; the rebuilt text starts with prefix, which never includes
        // it.
        size_t i = nextSignificant(ts_, first);
        if (i < ts_.size() && (isWord(ts_[i], "TEMP") || isWord(ts_[i], "TEMPORARY")))
            i = nextSignificant(ts_, i);
        if (i >= ts_.size() || !isWord(ts_[i], "TABLE")) return false;
        QString prefix = QStringLiteral("CREATE TABLE ");
        i = nextSignificant(ts_, i);
        if (i < ts_.size() && isWord(ts_[i], "IF")) {
            prefix += QStringLiteral("IF NOT EXISTS ");
            // Steps over IF and the two words after it.
            i = nextSignificant(ts_, nextSignificant(ts_, nextSignificant(ts_, i)));
        }
        if (i >= ts_.size()) return false;
        const QString table =
            ts_[i].kind == Token::Quoted ? unquoted(ts_[i].text) : ts_[i].text;
        const size_t open = nextSignificant(ts_, i);
        if (open >= ts_.size() || ts_[open].text != u"(") return false;
        // Split the definitions at the commas outside parentheses.
        std::vector<std::pair<size_t, size_t>> definitions;
        int depth = 0;
        size_t start = open + 1;
        size_t close = ts_.size();
        // Depth keeps commas and parentheses inside a definition, as in varchar(10) or CHECK (…),
        // from splitting it: "(a text, b varchar(10))" gives two definitions, and the ")" at depth
        // 0 ends the list.
        for (size_t j = open + 1; j < ts_.size(); ++j) {
            const QString& x = ts_[j].text;
            if (ts_[j].kind != Token::Punct) continue;
            if (x == u"(") {
                ++depth;
            } else if (x == u")" && depth > 0) {
                --depth;
            } else if (x == u")" || (x == u"," && depth == 0)) {
                definitions.emplace_back(start, j);
                start = j + 1;
                if (x == u")") {
                    close = j;
                    break;
                }
            }
        }
        // No closing parenthesis: the statement is left to name mapping.
        if (close == ts_.size()) return false;
        QStringList defs;
        bool hasKey = false;
        for (auto [from, to] : definitions) {
            const QString def = definition(from, to, hasKey);
            if (!def.isEmpty()) defs << def;
        }
        // Last, so values given without a column list fill the table's own
        // columns as on the file.
        if (!hasKey)
            defs.append(QString::fromLatin1(kKeyColumn) +
                         QStringLiteral(" bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
        // out_ becomes one entry, so anything after the list's closing parenthesis, a semicolon
        // included, is not sent.
        out_ = QStringList{prefix + quotedName(table) + QStringLiteral(" (") +
                           defs.join(QStringLiteral(", ")) + u')'};
        return true;
    }

    QString definition(size_t from, size_t to, bool& hasKey)
    {
        std::vector<size_t> sig;
        for (size_t j = from; j < to; ++j)
            if (ts_[j].kind != Token::Space) sig.push_back(j);
        if (sig.empty()) return {};
        const Token& name = ts_[sig[0]];
        static const QStringList tableConstraints{QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"),
                                                  QStringLiteral("UNIQUE"), QStringLiteral("CHECK"),
                                                  QStringLiteral("FOREIGN")};
        // A table constraint is kept with its names mapped, read back from out_ over its own
        // tokens.
        if (name.kind == Token::Word && tableConstraints.contains(name.text.toUpper())) {
            mapNames(from, to);
            QStringList parts;
            for (size_t j = from; j < to; ++j) parts << out_[j];
            return parts.join(QString()).trimmed();
        }
        const QString column = name.kind == Token::Quoted ? unquoted(name.text) : name.text;
        if (column.compare(QLatin1String(kKeyColumn), Qt::CaseInsensitive) == 0) hasKey = true;
        static const QStringList constraintWords{
            QStringLiteral("CONSTRAINT"), QStringLiteral("NOT"),        QStringLiteral("NULL"),
            QStringLiteral("UNIQUE"),     QStringLiteral("DEFAULT"),    QStringLiteral("COLLATE"),
            QStringLiteral("PRIMARY"),    QStringLiteral("CHECK"),      QStringLiteral("REFERENCES"),
            QStringLiteral("GENERATED")};
        // The type is every token before the first constraint word, a space after each word:
        // "VARCHAR ( 20 )" gives "VARCHAR (20)", which serverType's pattern accepts.
        size_t k = 1;
        QString type;
        while (k < sig.size() &&
               !(ts_[sig[k]].kind == Token::Word && constraintWords.contains(ts_[sig[k]].text.toUpper()))) {
            type += ts_[sig[k]].text;
            if (ts_[sig[k]].kind == Token::Word) type += u' ';
            ++k;
        }
        const QString serverColumnType = serverType(type);
        QString constraints;
        bool collated = false;
        for (; k < sig.size(); ++k) {
            const Token& t = ts_[sig[k]];
            // The server's key comes from the identity column, so AUTOINCREMENT is dropped.
            if (isWord(t, "AUTOINCREMENT")) continue;
            if (isWord(t, "COLLATE") && k + 1 < sig.size()) {
                const Token& c = ts_[sig[++k]];
                const QString collation = c.kind == Token::Quoted ? unquoted(c.text) : c.text;
                collated = true;
                // NOCASE maps to kNoCaseCollation and sets needsNoCase; any other collation
                // becomes byte order "C".
                if (collation.compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0) {
                    constraints += QStringLiteral(" COLLATE ") + QString::fromLatin1(kNoCaseCollation);
                    result_.needsNoCase = true;
                } else {
                    constraints += QStringLiteral(" COLLATE \"C\"");
                }
                continue;
            }
            // Other constraint tokens are copied as written, each after one space, without name
            // mapping.
            constraints += u' ' + t.text;
        }
        // Text columns with no collation of their own compare byte by byte.
        const bool text = serverColumnType == u"text" || serverColumnType.startsWith(u"varchar");
        return quotedName(column) + u' ' + serverColumnType +
               (text && !collated ? QStringLiteral(" COLLATE \"C\"") : QString()) + constraints;
    }

    const Names& names_;
    std::vector<Token> ts_;
    QStringList out_;
    Translation result_;
};

}  // namespace

Translation translate(const QString& sql, const Names& names)
{
    return Translator(sql, names).run();
}

QString serverType(const QString& declared)
{
    // Tests run in order and the first match wins: "DATETIME" is taken by DATE, "BOOLEAN" by BOOL,
    // and an empty type becomes text.
    const QString t = declared.trimmed().toUpper();
    if (t.isEmpty()) return QStringLiteral("text");
    if (t.contains(u"BOOL") || t.contains(u"YESNO") || t.contains(u"BIT"))
        return QStringLiteral("smallint");
    if (t.contains(u"DATE") || t.contains(u"TIME")) return QStringLiteral("timestamp(0)");
    if (t.contains(u"BLOB") || t.contains(u"BINARY") || t.contains(u"BYTEA") || t.contains(u"IMAGE"))
        return QStringLiteral("bytea");
    if (t.contains(u"INT") || t.contains(u"LONG")) return QStringLiteral("bigint");
    if (t.contains(u"REAL") || t.contains(u"DOUB") || t.contains(u"FLOA"))
        return QStringLiteral("double precision");
    if (t.contains(u"NUM") || t.contains(u"DEC")) return QStringLiteral("numeric");
    // Matched on the upper-cased type, so "nvarchar(10)" gives varchar(10); CHAR with no size
    // falls through to text.
    static const QRegularExpression sized(QStringLiteral("CHAR\\s*\\(\\s*(\\d+)\\s*\\)"));
    if (const auto m = sized.match(t); m.hasMatch())
        return QStringLiteral("varchar(%1)").arg(m.captured(1));
    return QStringLiteral("text");
}

QString declaredType(const QString& serverType)
{
    const QString t = serverType.toLower();
    // serverType gives smallint only for boolean-like types, so it reads back as BOOLEAN.
    if (t == u"smallint") return QStringLiteral("BOOLEAN");
    if (t.startsWith(u"timestamp") || t == u"date") return QStringLiteral("DATETIME");
    if (t == u"bytea") return QStringLiteral("BLOB");
    if (t == u"bigint" || t == u"integer") return QStringLiteral("INTEGER");
    if (t == u"double precision" || t == u"real") return QStringLiteral("REAL");
    if (t.startsWith(u"numeric")) return QStringLiteral("NUMERIC");
    // Keeps the size: "character varying(40)" gives "VARCHAR(40)".
    if (t.startsWith(u"character varying"))
        return QStringLiteral("VARCHAR") + t.mid(QStringLiteral("character varying").size());
    // Any other server type comes back upper-cased, e.g. text as TEXT.
    return serverType.toUpper();
}

}  // namespace tolvane::postgres
