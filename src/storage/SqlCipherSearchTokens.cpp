// The tokens of the archive's substring index and the FTS4 expressions that
// look for a condition's text among them (see SqlCipherSearch.h).
#include "SqlCipherSearch.h"

#include <QDate>
#include <QDateTime>
#include <string>

namespace tolvane::search {

namespace {

constexpr int kTriple = 3;            // characters of an identity card or telephone token
constexpr int kTripleStep = 2;        // positions between two such tokens
constexpr int kShortestSparse = kTriple + kTripleStep - 1;
constexpr int kMostValues = 200;      // whole values a text may find
constexpr int kMostMonthTerms = 150;  // months and years a range may take

// Characters as the tokens hold them: ASCII letters in lower case (the LIKE
// of the engine folds them), other ASCII characters moved into a private use
// area where the tokenizer takes them as letters, so a token is never cut
// at a blank or a sign. A character already in that area moves on to
// another one, so no two characters share a place.
char32_t tokenChar(char32_t c)
{
    if (c < 0x80) {
        if (c >= 'A' && c <= 'Z') return c + 32;
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return c;
        return 0xE000 + c;
    }
    if (c >= 0xE000 && c < 0xE080) return 0xF0000 + (c - 0xE000);
    return c;
}

std::u32string tokenChars(const QString& text)
{
    std::u32string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (const char32_t c : text.toUcs4()) out.push_back(tokenChar(c));
    return out;
}

QString token(char letter, std::u32string_view chars)
{
    QString t(QChar::fromLatin1(letter));
    t += QString::fromUcs4(chars.data(), static_cast<qsizetype>(chars.size()));
    return t;
}

bool isWholeDay(const QString& stored)
{
    // YYYY-MM-DD 00:00:00
    if (stored.size() != 19 || !stored.endsWith(QStringLiteral(" 00:00:00"))) return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!stored[i].isDigit() || stored[i].unicode() > '9') return false;
    return stored[4] == u'-' && stored[7] == u'-';
}

void addTextTokens(QStringList& out, const IndexedColumn& c, const QString& text)
{
    const std::u32string chars = tokenChars(text);
    const std::u32string_view v(chars);
    const size_t n = chars.size();
    switch (c.kind) {
    case Kind::Pairs:
        for (size_t i = 0; i < n; ++i) out << token(c.letter, v.substr(i, 2));
        break;
    case Kind::SparseTriples:
        for (size_t i = 0; i < n; i += kTripleStep) out << token(c.letter, v.substr(i, kTriple));
        break;
    case Kind::WholeValue:
        if (n > 0) out << token(c.letter, v);
        break;
    case Kind::Month:
        if (isWholeDay(text)) {
            out << QStringLiteral("%1m%2%3").arg(QChar::fromLatin1(c.letter), text.left(4),
                                                 text.mid(5, 2));
            out << QStringLiteral("%1y%2").arg(QChar::fromLatin1(c.letter), text.left(4));
        } else {
            out << QStringLiteral("%1x").arg(QChar::fromLatin1(c.letter));
        }
        break;
    }
}

// A phrase of tokens in a row, or a single token.
QString phrase(const QStringList& tokens)
{
    return tokens.size() == 1 ? tokens.front() : u'"' + tokens.join(u' ') + u'"';
}

// Where the index can find a piece of text in a column (nullopt: a piece too
// short for the column's tokens).
std::optional<QString> fragmentExpression(const IndexedColumn& c, std::u32string_view f)
{
    const size_t m = f.size();
    if (c.kind == Kind::Pairs) {
        if (m == 1) return token(c.letter, f) + u'*';
        QStringList pairs;
        for (size_t i = 0; i + 1 < m; ++i) pairs << token(c.letter, f.substr(i, 2));
        return phrase(pairs);
    }
    // SparseTriples: the text starts at an even or an odd place of the
    // stored one; either way every second triple inside it is a token, and
    // the token after the last whole one starts with the rest of it.
    if (m < kShortestSparse) return std::nullopt;
    QStringList either;
    for (size_t offset = 0; offset < kTripleStep; ++offset) {
        QStringList triples;
        size_t i = offset;
        for (; i + kTriple <= m; i += kTripleStep) triples << token(c.letter, f.substr(i, kTriple));
        // Only a short text needs it to stay narrow; the prefix costs a
        // look at every token that starts with it.
        if (triples.size() == 1 && i + 1 < m) triples << token(c.letter, f.substr(i)) + u'*';
        either << phrase(triples);
    }
    return either.join(QStringLiteral(" OR "));
}

// The literal pieces of an operator's pattern, between its wildcards.
std::vector<std::u32string> literalPieces(const QString& pattern)
{
    std::vector<std::u32string> pieces(1);
    for (const char32_t c : pattern.toUcs4()) {
        if (c == '*' || c == '?') {
            if (!pieces.back().empty()) pieces.emplace_back();
        } else {
            pieces.back().push_back(tokenChar(c));
        }
    }
    if (pieces.back().empty()) pieces.pop_back();
    return pieces;
}

// The pattern "*text*" with no wildcard in text: a plain substring.
bool isPlainSubstring(const QString& pattern)
{
    if (pattern.size() < 3 || !pattern.startsWith(u'*') || !pattern.endsWith(u'*')) return false;
    const QString inner = pattern.mid(1, pattern.size() - 2);
    return !inner.contains(u'*') && !inner.contains(u'?');
}

std::optional<Match> textMatch(const IndexedColumn& c, const Criteria::Condition& condition)
{
    QString pattern;
    bool substring = false;
    if (condition.op == Criteria::Op::Like) {
        pattern = condition.value.toString();
        substring = isPlainSubstring(pattern);
    } else if (condition.op == Criteria::Op::Equals && !condition.value.isNull()) {
        // The whole text as a piece; the rows confirm it is the whole value.
        pattern = condition.value.toString();
        pattern.remove(u'*').remove(u'?');
    } else {
        return std::nullopt;
    }
    QStringList all;
    bool everyPiece = true;
    for (const std::u32string& piece : literalPieces(pattern)) {
        if (const auto e = fragmentExpression(c, piece))
            all << *e;
        else
            everyPiece = false;
    }
    if (all.isEmpty()) return std::nullopt;
    Match m;
    m.expression = all.join(u' ');
    m.exact = substring && everyPiece && c.kind == Kind::Pairs;
    return m;
}

std::optional<Match> wholeValueMatch(const IndexedColumn& c, const Criteria::Condition& condition,
                                     const TermsWithPrefix& terms)
{
    const QString letter(QChar::fromLatin1(c.letter));
    if (condition.op == Criteria::Op::Equals && !condition.value.isNull()) {
        const QString value = condition.value.toString();
        Match m;
        const std::u32string chars = tokenChars(value);
        if (chars.empty()) return std::nullopt;  // an empty value has no token
        m.expression = token(c.letter, chars);
        // The engine's = tells upper from lower case; the token does not.
        bool letters = false;
        for (const QChar ch : value) letters = letters || (ch.unicode() < 0x80 && ch.isLetter());
        m.exact = !letters;
        return m;
    }
    if (condition.op != Criteria::Op::Like) return std::nullopt;
    const QString pattern = condition.value.toString();
    // The pattern over the tokens' characters: wildcards stay, the rest is
    // moved as the values were.
    QString tokenPattern;
    for (const char32_t ch : pattern.toUcs4()) {
        const char32_t t = ch == '*' || ch == '?' ? ch : tokenChar(ch);
        tokenPattern += QString::fromUcs4(&t, 1);
    }
    QStringList found;
    for (const QString& term : terms(letter)) {
        if (likeMatches(tokenPattern, term.mid(1))) found << term;
        if (found.size() > kMostValues) return std::nullopt;
    }
    Match m;
    m.exact = true;
    m.nothing = found.isEmpty();
    m.expression = found.join(QStringLiteral(" OR "));
    return m;
}

std::optional<QDate> dayOf(const QVariant& v, bool& midnight)
{
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        midnight = midnight && dt.time() == QTime(0, 0);
        return dt.date();
    }
    return std::nullopt;
}

std::optional<Match> monthMatch(const IndexedColumn& c, const Criteria::Condition& condition,
                                bool irregular)
{
    if (condition.op != Criteria::Op::Between) return std::nullopt;
    bool midnight = true;
    const auto from = dayOf(condition.value, midnight);
    const auto to = dayOf(condition.upper, midnight);
    if (!from || !to || !from->isValid() || !to->isValid()) return std::nullopt;
    if (from->year() < 1 || to->year() > 9999) return std::nullopt;
    Match m;
    if (*to < *from) {
        m.exact = true;
        m.nothing = true;
        return m;
    }
    const QString letter(QChar::fromLatin1(c.letter));
    QStringList terms;
    auto months = [&](int year, int first, int last) {
        if (first == 1 && last == 12) {
            terms << QStringLiteral("%1y%2").arg(letter).arg(year, 4, 10, QChar(u'0'));
            return;
        }
        for (int month = first; month <= last; ++month)
            terms << QStringLiteral("%1m%2%3")
                         .arg(letter)
                         .arg(year, 4, 10, QChar(u'0'))
                         .arg(month, 2, 10, QChar(u'0'));
    };
    if (from->year() == to->year()) {
        months(from->year(), from->month(), to->month());
    } else {
        months(from->year(), from->month(), 12);
        for (int year = from->year() + 1; year < to->year() && terms.size() <= kMostMonthTerms;
             ++year)
            months(year, 1, 12);
        months(to->year(), 1, to->month());
    }
    if (terms.size() > kMostMonthTerms) return std::nullopt;
    // Whole months: a day stored at midnight is inside the range exactly
    // when its month is.
    const bool wholeMonths = midnight && from->day() == 1 && to->day() == to->daysInMonth();
    if (irregular) terms << letter + u'x';
    m.expression = terms.join(QStringLiteral(" OR "));
    m.exact = wholeMonths && !irregular;
    return m;
}

}  // namespace

const std::vector<IndexedColumn>& indexedColumns()
{
    static const std::vector<IndexedColumn> columns{
        {"姓名", 'a', Kind::Pairs},           {"家庭住址", 'b', Kind::Pairs},
        {"身份证号", 'c', Kind::SparseTriples}, {"联系电话", 'd', Kind::SparseTriples},
        {"原单位", 'e', Kind::Pairs},         {"备注", 'f', Kind::Pairs},
        {"接档人", 'h', Kind::Pairs},         {"调档原因", 'i', Kind::Pairs},
        {"性别", 's', Kind::WholeValue},      {"学历", 'x', Kind::WholeValue},
        {"失业原因", 'u', Kind::WholeValue},  {"出生年月", 'n', Kind::Month},
    };
    return columns;
}

const IndexedColumn* indexedColumn(const QString& column)
{
    for (const IndexedColumn& c : indexedColumns())
        if (column.compare(QString::fromUtf8(c.column), Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

QString createIndexSql()
{
    return QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts4(content=\"%2\", t, matchinfo=fts3)")
        .arg(QString::fromUtf8(kIndexTable), QString::fromUtf8(kOldTextTable));
}

bool isIndexDataTable(const QString& name)
{
    const QString index = QString::fromUtf8(kIndexTable);
    if (name.compare(QString::fromUtf8(kOldTextTable), Qt::CaseInsensitive) == 0) return true;
    for (const char* shadow : {"_segments", "_segdir", "_docsize", "_stat", "_content"})
        if (name.compare(index + QString::fromUtf8(shadow), Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString createOldTextSql()
{
    return QStringLiteral("CREATE TABLE %1 (t TEXT)").arg(QString::fromUtf8(kOldTextTable));
}

qint64 documentId(const QVariant& number, qint64 rowid)
{
    if (number.typeId() == QMetaType::LongLong || number.typeId() == QMetaType::Int) {
        const qint64 n = number.toLongLong();
        if (n > kLowestNumber) return n;
    }
    return kOddIds + rowid;
}

bool isOddId(qint64 id)
{
    return id <= kLowestNumber;
}

QString rowTokens(const QVariantList& values)
{
    QStringList out;
    const auto& columns = indexedColumns();
    for (size_t i = 0; i < columns.size() && i < static_cast<size_t>(values.size()); ++i) {
        const QVariant& v = values[static_cast<qsizetype>(i)];
        if (v.isNull()) continue;
        addTextTokens(out, columns[i], v.toString());
    }
    return out.join(u' ');
}

std::optional<Match> conditionMatch(const Criteria::Condition& condition,
                                    const TermsWithPrefix& terms, bool irregularMonths)
{
    const IndexedColumn* c = indexedColumn(condition.column);
    if (!c) return std::nullopt;
    switch (c->kind) {
    case Kind::Pairs:
    case Kind::SparseTriples:
        return textMatch(*c, condition);
    case Kind::WholeValue:
        return wholeValueMatch(*c, condition, terms);
    case Kind::Month:
        return monthMatch(*c, condition, irregularMonths);
    }
    return std::nullopt;
}

bool likeMatches(const QString& pattern, const QString& text)
{
    const QList<uint> patternChars = pattern.toUcs4();
    const QList<uint> textChars = text.toUcs4();
    const std::u32string p(patternChars.begin(), patternChars.end());
    const std::u32string t(textChars.begin(), textChars.end());
    auto same = [](char32_t a, char32_t b) {
        if (a < 0x80 && a >= 'A' && a <= 'Z') a += 32;
        if (b < 0x80 && b >= 'A' && b <= 'Z') b += 32;
        return a == b;
    };
    // Greedy with a return to the last star.
    size_t i = 0, j = 0, star = std::u32string::npos, mark = 0;
    while (j < t.size()) {
        if (i < p.size() && (p[i] == '?' || (p[i] != '*' && same(p[i], t[j])))) {
            ++i, ++j;
        } else if (i < p.size() && p[i] == '*') {
            star = i++;
            mark = j;
        } else if (star != std::u32string::npos) {
            i = star + 1;
            j = ++mark;
        } else {
            return false;
        }
    }
    while (i < p.size() && p[i] == '*') ++i;
    return i == p.size();
}

std::optional<bool> numberMeets(const Criteria::Condition& condition, qint64 number)
{
    const QVariant& v = condition.value;
    const bool whole = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
    switch (condition.op) {
    case Criteria::Op::Equals:
        if (!whole) return std::nullopt;
        return number == v.toLongLong();
    case Criteria::Op::NotEquals:
        if (!whole) return std::nullopt;
        return number != v.toLongLong();
    case Criteria::Op::Like:
        return likeMatches(v.toString(), QString::number(number));
    default:
        return std::nullopt;
    }
}

}  // namespace tolvane::search
