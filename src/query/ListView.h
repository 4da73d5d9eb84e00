#pragma once

#include "CellText.h"
#include "storage/FieldKind.h"
#include "ui/ListTable.h"

#include <QTreeView>
#include <QVariant>
#include <functional>
#include <vector>

namespace tolvane {

class ListCells;

// The list of every list window of the program: rows with a text and cells
// under column headers (the report view). The list pop-up menu's view modes
// and grid lines reach it through setListViewMode and setGridLines.
//
// A row holds its values, not its texts: a cell's text is made the first
// time something asks for it (painting, printing, export, sorting), so a
// page of a hundred rows joins the list without a text made for the cells
// that are never seen.
class ListView : public QTreeView, public PagedList {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);
    ~ListView() override;

    // Replaces every column header and takes the rows away. kinds: each
    // column's field kind, which the texts follow and export keeps (numbers
    // and dates in a workbook).
    void setColumns(const QStringList& names, const QList<FieldKind>& kinds = {},
                    CellForm form = CellForm::List);
    void removeColumns() { setColumns({}); }
    QStringList columnNames() const;
    int columnCount() const;
    // Appends a row whose first column holds text.
    void addRow(const QString& text);
    // Appends rows in one step, row after row, columnCount() values each (a
    // value that could not be read is null, which shows empty).
    void addRows(std::vector<QVariant> values);
    // Takes every row away and keeps the columns.
    void removeRows();
    void clear() { removeRows(); }
    int rowCount() const;
    // The text row shows in column.
    QString text(int row, int column) const;
    // The index of a cell, for the view's own functions (current cell,
    // selection, its place on the screen).
    QModelIndex cell(int row, int column = 0) const;
    // The row the operator chose: the current row when a cell of it is
    // selected, else the first row with a selected cell; -1 for none.
    int chosenRow() const;
    // The whole list the rows shown are a page of, as the list window reads
    // it; without one, the rows shown are the whole list.
    void setWholeList(std::function<ListRows()> whole) { whole_ = std::move(whole); }
    ListRows wholeList() override;

    // Shows the list from its first row, which becomes the current row
    // without being selected: a new list or page never opens where the last
    // one was scrolled to.
    void showFromFirstRow();

    // Header-click sorting: each call switches the order (the list starts
    // ascending, so the first call sorts descending) and sorts the rows shown
    // by column's text in the locale's order, so numbers sort as text and
    // "yyyy-MM-dd" dates by date. Rows of equal texts keep their order.
    void toggleSortBy(int column);
    Qt::SortOrder sortOrder() const { return sortOrder_; }
    bool isSorted() const { return sorted_; }

    bool gridLines() const { return gridLines_; }
    int listViewMode() const { return mode_; }

public slots:
    // 0 list, 1 large icons, 2 small icons, 3 report. Rows carry no pictures,
    // so the three other modes show the row texts alone, without headers.
    void setListViewMode(int mode);
    void setGridLines(bool on);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

private:
    void applyViewMode();

    ListCells* cells_;
    std::function<ListRows()> whole_;
    ListTable shown_;  // the rows handed out when the list is all there is
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    bool sorted_ = false;
    bool gridLines_ = false;
    int mode_ = 3;
};

}  // namespace tolvane
