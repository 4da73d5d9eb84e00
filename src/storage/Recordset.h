#pragma once

#include "Criteria.h"
#include "Database.h"
#include "FieldKind.h"
#include "KeyList.h"
#include "RowStore.h"
#include "SelectStatement.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <memory>
#include <vector>

namespace tolvane {

// Rows of a table or of a single-table SELECT, walked with a current row.
//
// Opening reads only the keys of the first rows; more of the key list is read
// when a caller goes beyond them (see KeyList), and row values are fetched in
// small batches around the current row. Binary columns are read only when
// asked for. So a set over a million rows costs a
// few milliseconds to open and about 8 bytes a row once fully keyed.
//
// Statements that are not a plain single-table SELECT (joins, grouping) are
// read whole into memory as a read-only snapshot.
//
// The data file is shared with other workstations:
// - A row that becomes current (a move, a position, a bookmark) shows its
//   stored values: its cached copy is used only while it is younger than
//   kFreshFor, else it is read again with the rows around it. A find, edit()
//   and refresh() always read the row anew. Rows read in one batch share one
//   read time, so walking a list costs no more statements than before.
// - edit() reads the row anew and keeps what it read; update() writes only
//   the fields set since, and only while the stored row still holds what
//   edit() read in those fields. Otherwise it stores nothing and fails with
//   3197 (changed by another workstation) or 3167 (deleted); the pending
//   change stays, so a window keeps the operator's values. After
//   cancelUpdate() the row shows its stored values (read anew); edit()
//   starts over from them.
// - A read that waits for another workstation's write longer than the lock
//   timeout fails with 3187; a write with 3218, having stored nothing.
class Recordset {
public:
    enum class Type { Table, Dynaset, Snapshot };
    enum class EditMode { None, Edit, Add };
    using Bookmark = qint64;

    // How old a cached row may be when it becomes current.
    static constexpr std::chrono::milliseconds kFreshFor{1000};

    // source: a table name, or a SELECT statement written in the program's
    // code with ? parameters. A plain single-table SELECT is split into its
    // clauses (quoted names and strings are skipped, so a quoted alias that
    // holds FROM, WHERE or ORDER BY stays an alias); anything else is read
    // whole. A statement that carries names from data (custom item names)
    // must be given as a SelectStatement instead.
    static std::unique_ptr<Recordset> open(Database& db, const QString& source,
                                           Type type = Type::Dynaset,
                                           const QVariantList& params = {});
    // The rows of statement; its table, columns and aliases are quoted here,
    // so no name can change the statement.
    static std::unique_ptr<Recordset> open(Database& db, const SelectStatement& statement,
                                           Type type = Type::Dynaset);
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    Type type() const { return type_; }
    QString tableName() const { return table_; }
    Database& database() const { return *db_; }

    // Exact number of rows (reads the whole key list once).
    int count();
    bool isEmpty();

    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    bool eof();
    bool bof();
    bool hasCurrent();

    // 0-based position of the current row, -1 when there is none.
    int absolutePosition();
    void setAbsolutePosition(int position);

    Bookmark bookmark();
    void setBookmark(Bookmark b);
    // The row last added or changed through this set; 3021 when none.
    Bookmark lastModified() const;

    // Moves to the first (next, previous, last) row that matches; when none
    // matches, noMatch() turns true and the current row stays where it was.
    bool findFirst(const Criteria& criteria);
    bool findNext(const Criteria& criteria);
    bool findPrevious(const Criteria& criteria);
    bool findLast(const Criteria& criteria);
    bool noMatch() const { return noMatch_; }

    int fieldCount() const { return static_cast<int>(fields_.size()); }
    QString fieldName(int index) const;
    FieldKind fieldKind(int index) const;
    FieldKind fieldKind(const QString& name) const { return fieldKind(fieldIndex(name)); }
    // Case-insensitive, as the engine's names are; 3265 for an unknown name.
    int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const;
    QStringList fieldNames() const;

    QVariant value(int index);
    QVariant value(const QString& name) { return value(fieldIndex(name)); }
    void setValue(int index, const QVariant& v);
    void setValue(const QString& name, const QVariant& v) { setValue(fieldIndex(name), v); }

    void addNew();
    // Reads the current row anew (3167 when it was deleted elsewhere) and
    // begins changing it.
    void edit();
    // Stores the pending new row, or the fields set since edit() when the
    // stored row still holds in them what edit() read (else 3197, or 3167
    // when it was deleted; nothing is stored and the change stays pending).
    void update();
    void cancelUpdate();
    void remove();
    // Reads the current row again from the data file now; every password and
    // rights check calls it first. 3167 when another workstation deleted the
    // row, 3021 when there is no current row. A pending change stays.
    void refresh();
    EditMode editMode() const { return mode_; }
    bool isChangePending() const { return mode_ != EditMode::None; }

    // Reads the key list again from the data file and goes to the first row.
    void requery();
    // Forgets the row values read so far, so the next read sees changes
    // written past this set (a bulk update); keys, the current row and a
    // pending change stay.
    void dropCachedValues();
    void close();
    bool isOpen() const { return open_; }

private:
    struct Field {
        QString name;
        FieldKind kind = FieldKind::Text;
        QString baseColumn;  // empty: not updatable (an expression)
        bool lazy = false;   // binary: fetched on its own when read
    };
    enum class State { BeforeFirst, OnRow, AfterLast, Deleted };
    static constexpr qint64 kUnknown = -2;

    using Clock = RowStore::Clock;

    Recordset(Database& db, Type type);
    void openTable(const QString& table, const QString& where, const QString& orderBy,
                   const QVariantList& params);
    void openStatement(const QString& where, const QString& orderBy, const QVariantList& params);
    void finishOpening();
    void readKeys();
    void openMaterialized(const QString& sql, const QVariantList& params);
    void readKeysThrough(qint64 index);  // index < 0: every key
    void keysReadAgain();
    void readAllKeys() { readKeysThrough(-1); }
    bool ensureIndex(qint64 index);
    void readOnWithRows(qint64 index);
    void setFieldsFromStatement(Statement& st, bool keyInFirstColumn);
    qint64 resolvePosition();
    void goToIndex(qint64 index);
    // The current row changed: its values are checked for age (or read
    // anew) when first asked for.
    void becameCurrent(bool readAnew);
    void requireOpen() const;
    void requireCurrent();
    void requireWritable() const;
    // The current row's values (fieldCount() of them), read anew when the
    // copy at hand is too old; valid until the row store changes.
    const QVariant* currentRow();
    void fetchAround(qint64 index);
    void fetchKeys(const std::vector<qint64>& keys);
    void readRows(const std::vector<qint64>& keys, bool range);
    // For each field, its column in a row statement (the key in column 0,
    // then the fields read with the row), or -1 for a lazy (binary) field,
    // which is not in the select list and whose slot stays null.
    std::vector<int> rowColumns() const;
    // Keeps the row st stands on.
    void keepRow(const Statement& st, qint64 key, Clock::time_point readAt,
                 const std::vector<int>& columns);
    QVariant lazyValue(int index);
    void readLazyValues();
    void requireUnchangedSinceEdit(qint64 key);
    void forgetRow(qint64 key);
    void forgetRows();
    bool findWhere(const Criteria& criteria, bool forward, bool fromEdge);

    Database* db_;
    Type type_;
    bool open_ = true;
    bool materialized_ = false;
    QString table_;
    QString selectList_;
    // The column the keys are values of: the row key, or a unique column
    // when a search index gave the keys (a set that writes rows keeps the
    // row key).
    QString keyColumn_;
    std::optional<KeyRequest> indexRequest_;
    std::vector<Field> fields_;
    QHash<QString, int> fieldIndexByLowerName_;

    KeyList keys_;
    bool keyOrderDisturbed_ = false;  // rows added or changed since the keys were read

    State state_ = State::BeforeFirst;
    qint64 pos_ = -1;  // index into keys_, or kUnknown (then currentKey_ holds the row)
    qint64 currentKey_ = 0;
    bool movingBackward_ = false;
    bool currentChecked_ = false;  // the current row's values are fresh enough
    bool readCurrentAnew_ = false;
    const QVariant* currentValues_ = nullptr;  // once checked

    RowStore rows_;
    // Where the last batch read ended, each way, and how many rows it read.
    qint64 walkOnFrom_ = -1;
    qint64 walkBackTo_ = -1;
    int walkRows_ = 0;
    qint64 lazyKey_ = -1;
    QHash<int, QVariant> lazyValues_;

    EditMode mode_ = EditMode::None;
    QVariantList original_;  // the row as edit() read it
    QVariantList buffer_;
    std::vector<bool> dirty_;
    bool noMatch_ = false;
    qint64 lastModified_ = 0;
    bool hasLastModified_ = false;
    std::unique_ptr<Statement> batchStatement_;
    std::unique_ptr<Statement> rangeStatement_;
};

}  // namespace tolvane
