#pragma once

#include <QTreeWidget>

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
class ListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);

    // Replaces every column header; the rows stay.
    void setColumns(const QStringList& names);
    void removeColumns() { setColumns({}); }
    QStringList columnNames() const;
    // Appends a row whose first column holds text.
    ListItem* addRow(const QString& text);
    int rowCount() const { return topLevelItemCount(); }
    ListItem* row(int index) const;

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

    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    bool sorted_ = false;
    bool gridLines_ = false;
    int mode_ = 3;
};

}  // namespace tolvane
