#pragma once

// The archive's substring index in the SQLCipher data file: an FTS4 table
// whose one column holds, for each archive row, tokens the program writes.
// The engine's own tokenizers see a run of Chinese characters as one word,
// so the program cuts the text into overlapping pairs of characters itself;
// the stock "simple" tokenizer then keeps each token whole, and the stock
// shell can still read the table.
//
// Each token starts with a letter for its column, so one token list serves
// every column:
// - Texts typed freely (name, address, employer, remarks, receiver,
//   transfer reason): the pair starting at every character, and the last
//   character alone. A phrase of the pairs of a text finds exactly the rows
//   that hold it; one character is the prefix of the tokens that start with
//   it.
// - Identity card and telephone numbers: three characters at every second
//   position (half the tokens of pairs). A text of four characters or more
//   holds a whole token at either position; its phrases find candidates,
//   which the rows then confirm.
// - Sex, education and reason of unemployment (few distinct values): the
//   whole value, one token; a text is looked for among the values the index
//   holds.
// - Birth month: the month and the year of a date stored as a whole day
//   (YYYY-MM-DD 00:00:00); any other stored date has one token that marks it
//   for a check of the row.
//
// The document id is the row's 编号, so the index gives the rows of a search
// in the order the query window lists them, and their count, without
// reading a row. A row whose number is no whole number has an id of its own
// below every number (kOddIds + rowid); a search that meets one confirms its
// rows instead.
//
// The FTS table reads the text of a row it deletes from its content table,
// dangan_fts_old, which is empty except while a row is being taken out of
// the index: the program puts the row's tokens there, deletes the row from
// the index and empties it again, all in the save's write transaction. So
// the index stores no copy of the text and stays small.
#include "Criteria.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace tolvane::search {

inline constexpr auto kTable = "dangan";
inline constexpr auto kNumberColumn = "编号";
inline constexpr auto kIndexTable = "dangan_fts";
inline constexpr auto kOldTextTable = "dangan_fts_old";
// Document ids of rows whose number is no whole number (or lies below this
// range): kOddIds + rowid.
inline constexpr qint64 kOddIds = -(qint64{1} << 62);
inline constexpr qint64 kLowestNumber = -(qint64{1} << 61);

enum class Kind { Pairs, SparseTriples, WholeValue, Month };
struct IndexedColumn {
    const char* column;
    char letter;
    Kind kind;
};
// Every indexed column of the archive table, in the order rowTokens takes
// their values.
const std::vector<IndexedColumn>& indexedColumns();
const IndexedColumn* indexedColumn(const QString& column);

// Whether name is one of the plain tables the index keeps its data in (the
// FTS table's own and dangan_fts_old).
bool isIndexDataTable(const QString& name);

// The statements that make the index's two tables.
QString createIndexSql();
QString createOldTextSql();

// The document id of a row: its number when that is a whole number in the
// range, else kOddIds + rowid.
qint64 documentId(const QVariant& number, qint64 rowid);
bool isOddId(qint64 id);

// The tokens of one row: values in indexedColumns() order, as the engine
// stores them (dates as their stored text).
QString rowTokens(const QVariantList& values);

// What the index answers of one condition: an FTS4 query expression
// (terms joined by OR bind closer than the AND between conditions), and
// whether the rows it finds are exactly those the condition finds.
struct Match {
    QString expression;
    bool exact = false;
    bool nothing = false;  // no row can meet the condition
};
// The values a whole-value column holds in the index whose tokens start with
// prefix (the column's letter).
using TermsWithPrefix = std::function<QStringList(const QString& prefix)>;
std::optional<Match> conditionMatch(const Criteria::Condition& condition,
                                    const TermsWithPrefix& terms, bool irregularMonths);

// Whether a row number meets a condition on 编号 (=, <>, LIKE) as the
// engine would decide it; nullopt for a condition this cannot decide.
std::optional<bool> numberMeets(const Criteria::Condition& condition, qint64 number);

// The operator's LIKE pattern (* any run, ? one character, case folded for
// ASCII letters) against a text.
bool likeMatches(const QString& pattern, const QString& text);

}  // namespace tolvane::search
