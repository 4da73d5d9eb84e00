#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QAbstractItemView;
class QObject;

namespace tolvane {

// What a column's texts stand for where a list goes next (a workbook keeps
// numbers as numbers and dates as dates): a list gives each column's kind as
// its header's kCellKindRole data.
enum class CellKind { Text = 0, Number = 1, Date = 2 };
inline constexpr int kCellKindRole = Qt::UserRole + 41;

// The texts of a list as printing and export take them: the column headers
// and, row by row, one text per column.
struct ListTable {
    QStringList headers;
    QList<QStringList> rows;
    // The list's column widths in points; empty when the texts did not come
    // from a list (the printer then measures the texts).
    QList<qreal> columnWidths;
    // Each column's kind; empty or short: the rest are texts.
    QList<CellKind> kinds;

    int columnCount() const { return static_cast<int>(headers.size()); }
    // Builds a table from flat cell texts, row by row, as many per row as
    // there are headers; a short last row is filled with empty texts.
    static ListTable fromCells(const QStringList& headers, const QStringList& cells);
};

// Every row of a list view with the columns its header shows, in the order
// the header shows them. Works on any view with a model: a tree, a table or
// a plain list (one column, without widths).
ListTable tableFromView(const QAbstractItemView* list);

// Rows handed over one at a time, so that a list of any length is written
// without being held whole.
struct ListRows {
    QStringList headers;
    QList<CellKind> kinds;  // as in ListTable
    qint64 count = 0;       // the rows to come
    // The next row's texts, one per header; false after the last row.
    std::function<bool(QStringList& row)> next;
};
// The rows of table, which must outlive them.
ListRows rowsOf(const ListTable& table);

// A list that shows one page of a longer one: export takes the whole of it.
class PagedList {
public:
    virtual ~PagedList() = default;
    // Every row of the whole list, with the columns and the texts the list
    // shows, in the list's order.
    virtual ListRows wholeList() = 0;
};

// The header texts and the selected rows' cell texts of a list, for
// printCells: every shown column's header, then for each selected row in
// list order its text and its further cells (a cell without a value gives an
// empty text).
struct SelectedTexts {
    QStringList headers;
    QStringList cells;
};
SelectedTexts selectedRowsTexts(const QAbstractItemView* list);

// A list's tag: the title the list window gives its list, kept on the view
// as the dynamic property "tag".
inline constexpr auto kListTagProperty = "tag";
QString listTag(const QObject* list);
void setListTag(QObject* list, const QString& tag);

}  // namespace tolvane
