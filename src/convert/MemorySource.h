/*
 * Serves an OldDataSource from memory. Tables are added with their columns and a row count, and
 * each row is made by the table's function only when a reader asks for it. rows() hands out a
 * reader that refers to the stored Table and calls its function for index 0 up to count - 1, in
 * order. A name that was never added reads as an empty table, with no columns and no rows. The
 * Table has to stay unchanged in tables_ while a reader of it is in use.
 */
#pragma once

#include "OldDataSource.h"

#include <functional>

namespace tolvane {

// Tables of an earlier data file held in memory, each row made on demand:
// what the tests and the benchmark feed the conversion with.
class MemorySource final : public OldDataSource {
public:
    struct Table {
        QString name;
        QList<OldColumn> columns;
        qint64 count = 0;
        std::function<QVariantList(qint64 index)> row;
    };

    void add(Table table) { tables_ << std::move(table); }
    void add(const QString& name, QList<OldColumn> columns, QList<QVariantList> rows)
    {
        const qint64 count = rows.size();
        // The count is taken before anything is moved, and the function captures its own copy of
        // rows.
        add({name, std::move(columns), count, [rows](qint64 i) { return rows[i]; }});
    }

    QStringList tableNames() override
    {
        QStringList names;
        for (const Table& t : tables_) names << t.name;
        return names;
    }
    QList<OldColumn> columns(const QString& table) override { return find(table).columns; }
    qint64 rowCount(const QString& table) override { return find(table).count; }
    std::unique_ptr<OldRows> rows(const QString& table) override
    {
        return std::make_unique<Rows>(find(table));
    }

private:
    class Rows final : public OldRows {
    public:
        explicit Rows(const Table& t) : t_(t) {}
        bool next() override
        {
            // next_ counts the rows already handed out, so the row function is never called with
            // an index of count or more.
            if (next_ >= t_.count) return false;
            row_ = t_.row(next_++);
            return true;
        }
        // A column past the end of the row gives a null QVariant.
        QVariant value(int column) override { return row_.value(column); }

    private:
        const Table& t_;
        qint64 next_ = 0;
        QVariantList row_;
    };

    const Table& find(const QString& name) const
    {
        for (const Table& t : tables_)
            if (t.name == name) return t;
        // The fallback for unknown names has a count of 0, so its empty row function is never
        // called.
        static const Table none;
        return none;
    }

    QList<Table> tables_;
};

}  // namespace tolvane
