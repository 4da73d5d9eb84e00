#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QAbstractItemView;
class QObject;

namespace tolvane {

// The texts of a list as printing and export take them: the column headers
// and, row by row, one text per column.
struct ListTable {
    QStringList headers;
    QList<QStringList> rows;
    // The list's column widths in points; empty when the texts did not come
    // from a list (the printer then measures the texts).
    QList<qreal> columnWidths;

    int columnCount() const { return static_cast<int>(headers.size()); }
    // Builds a table from flat cell texts, row by row, as many per row as
    // there are headers; a short last row is filled with empty texts.
    static ListTable fromCells(const QStringList& headers, const QStringList& cells);
};

// Every row of a list view with the columns its header shows, in the order
// the header shows them. Works on any view with a model: a tree, a table or
// a plain list (one column, without widths).
ListTable tableFromView(const QAbstractItemView* list);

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
