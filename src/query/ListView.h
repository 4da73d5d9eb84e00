#pragma once

#include "storage/FieldKind.h"
#include "ui/ListTable.h"

#include <QTreeWidget>
#include <functional>

namespace tolvane {

// A row of a ListView. Rows compare by the text of the sorted column in the
// locale's order, so numbers sort as text and "yyyy-MM-dd" dates by date.
class ListItem : public QTreeWidgetItem {
public:
    explicit ListItem(QTreeWidget* list = nullptr) : QTreeWidgetItem(list, UserType) {}
    bool operator<(const QTreeWidgetItem& other) const override;
};

// The list of every list window of the program: rows with a text and cells
// under column headers (the report view). The list pop-up menu's view modes
// and grid lines reach it through setListViewMode and setGridLines.
class ListView : public QTreeWidget, public PagedList {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);

    // Replaces every column header; the rows stay. kinds: each column's
    // field kind, which export keeps (numbers and dates in a workbook).
    void setColumns(const QStringList& names, const QList<FieldKind>& kinds = {});
    void removeColumns() { setColumns({}); }
    QStringList columnNames() const;
    // Appends a row whose first column holds text.
    ListItem* addRow(const QString& text);
    // Appends rows, each given by the texts of its cells, in one step: the
    // view takes them in once instead of once a row and once a cell.
    void addRows(const QList<QStringList>& rows);
    // Takes every row away and keeps the columns: unlike clear(), the
    // headers are not set up again, so the next page costs no new layout of
    // them.
    void removeRows();
    int rowCount() const { return topLevelItemCount(); }
    ListItem* row(int index) const;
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
    // by column's text.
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

    std::function<ListRows()> whole_;
    ListTable shown_;  // the rows handed out when the list is all there is
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    bool sorted_ = false;
    bool gridLines_ = false;
    int mode_ = 3;
};

}  // namespace tolvane
