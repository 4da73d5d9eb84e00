#pragma once

#include "Criteria.h"
#include "Database.h"
#include "FieldKind.h"
#include "KeyList.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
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
class Recordset {
public:
    enum class Type { Table, Dynaset, Snapshot };
    enum class EditMode { None, Edit, Add };
    using Bookmark = qint64;

    // source: a table name or a SELECT statement with ? parameters.
    static std::unique_ptr<Recordset> open(Database& db, const QString& source,
                                           Type type = Type::Dynaset,
                                           const QVariantList& params = {});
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
    void edit();
    void update();
    void cancelUpdate();
    void remove();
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

    Recordset(Database& db, Type type);
    void openTable(const QString& table);
    void openStatement(const QString& where, const QString& orderBy, const QVariantList& params);
    void openMaterialized(const QString& sql, const QVariantList& params);
    void readKeysThrough(qint64 index);  // index < 0: every key
    void readAllKeys() { readKeysThrough(-1); }
    bool ensureIndex(qint64 index);
    void setFieldsFromStatement(Statement& st, bool keyInFirstColumn);
    qint64 resolvePosition();
    void goToIndex(qint64 index);
    void requireOpen() const;
    void requireCurrent();
    void requireWritable() const;
    const QVariantList& currentRow();
    void fetchAround(qint64 index);
    void fetchKeys(const std::vector<qint64>& keys);
    QVariant lazyValue(int index);
    bool findWhere(const Criteria& criteria, bool forward, bool fromEdge);

    Database* db_;
    Type type_;
    bool open_ = true;
    bool materialized_ = false;
    QString table_;
    QString selectList_;
    std::vector<Field> fields_;
    QHash<QString, int> fieldIndexByLowerName_;

    KeyList keys_;
    bool keyOrderDisturbed_ = false;  // rows added or changed since the keys were read

    State state_ = State::BeforeFirst;
    qint64 pos_ = -1;  // index into keys_, or kUnknown (then currentKey_ holds the row)
    qint64 currentKey_ = 0;
    bool movingBackward_ = false;

    QHash<qint64, QVariantList> cache_;
    qint64 lazyKey_ = -1;
    QHash<int, QVariant> lazyValues_;

    EditMode mode_ = EditMode::None;
    QVariantList buffer_;
    std::vector<bool> dirty_;
    bool noMatch_ = false;
    qint64 lastModified_ = 0;
    bool hasLastModified_ = false;
    std::unique_ptr<Statement> batchStatement_;
};

}  // namespace tolvane
