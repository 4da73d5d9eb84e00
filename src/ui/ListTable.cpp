/*
 * Turns list views into ListTable texts: the shown columns in header order, their header texts,
 * their kinds from kCellKindRole, their widths in points, and each top-level row's display texts.
 * Also builds tables from flat cell texts, hands table rows out one at a time, gathers the
 * selected rows of a list, and reads or writes the list's tag property.
 */
#include "ListTable.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTreeView>
#include <algorithm>

namespace tolvane {

namespace {

const QHeaderView* columnHeader(const QAbstractItemView* list)
{
    // Trees and tables have a column header; any other view, such as a plain list, has none.
    if (auto* tree = qobject_cast<const QTreeView*>(list)) return tree->header();
    if (auto* table = qobject_cast<const QTableView*>(list)) return table->horizontalHeader();
    return nullptr;
}

// The model columns in the order the list shows them, hidden ones left out.
QList<int> shownColumns(const QAbstractItemView* list)
{
    QList<int> columns;
    const QAbstractItemModel* model = list->model();
    if (!model) return columns;
    const QHeaderView* header = columnHeader(list);
    // Without a header, only model column 0 is shown, and only if the model has any columns.
    if (!header) {
        if (model->columnCount(list->rootIndex()) > 0) columns.append(0);
        return columns;
    }
    for (int visual = 0; visual < header->count(); ++visual) {
        // The loop goes through visual positions. If column 2 has been dragged to the front,
        // visual 0 maps to logical 2, so the texts follow what is on screen.
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && !header->isSectionHidden(logical)) columns.append(logical);
    }
    return columns;
}

QStringList headerTexts(const QAbstractItemView* list, const QList<int>& columns)
{
    QStringList texts;
    for (int c : columns)
        texts.append(list->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    return texts;
}

QStringList rowTexts(const QAbstractItemView* list, int row, const QList<int>& columns)
{
    const QAbstractItemModel* model = list->model();
    QStringList texts;
    for (int c : columns)
        texts.append(model->data(model->index(row, c, list->rootIndex())).toString());
    return texts;
}

}  // namespace

ListTable ListTable::fromCells(const QStringList& headers, const QStringList& cells)
{
    ListTable table;
    table.headers = headers;
    const int n = static_cast<int>(headers.size());
    if (n == 0) return table;
    // With 3 headers and 7 cells, the rows are cells 0–2, cells 3–5, and cell 6 followed by two
    // empty texts.
    for (int i = 0; i < cells.size(); i += n) {
        QStringList row = cells.mid(i, n);
        while (row.size() < n) row.append(QString());
        table.rows.append(row);
    }
    return table;
}

ListRows rowsOf(const ListTable& table)
{
    ListRows rows;
    rows.headers = table.headers;
    rows.kinds = table.kinds;
    rows.count = table.rows.size();
    // The read position lives inside the lambda, so each copy of next keeps its own place. The
    // table is held by reference, which is why it must outlive the rows.
    rows.next = [&table, at = qsizetype(0)](QStringList& row) mutable {
        if (at >= table.rows.size()) return false;
        row = table.rows[at++];
        return true;
    };
    return rows;
}

ListTable tableFromView(const QAbstractItemView* list)
{
    ListTable table;
    if (!list || !list->model()) return table;
    const QList<int> columns = shownColumns(list);
    table.headers = headerTexts(list, columns);
    for (int c : columns) {
        const QVariant kind = list->model()->headerData(c, Qt::Horizontal, kCellKindRole);
        table.kinds.append(kind.isValid() ? static_cast<CellKind>(kind.toInt()) : CellKind::Text);
    }
    if (const QHeaderView* header = columnHeader(list)) {
        // Section pixels become points as px×72/dpi, so 120 px at 96 dpi gives 90 pt. A missing
        // dpi is taken as 96.
        const qreal dpi = list->logicalDpiX() > 0 ? list->logicalDpiX() : 96;
        for (int c : columns) table.columnWidths.append(header->sectionSize(c) * 72.0 / dpi);
    }
    const int rows = list->model()->rowCount(list->rootIndex());
    table.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) table.rows.append(rowTexts(list, r, columns));
    return table;
}

SelectedTexts selectedRowsTexts(const QAbstractItemView* list)
{
    SelectedTexts result;
    if (!list || !list->model()) return result;
    const QList<int> columns = shownColumns(list);
    result.headers = headerTexts(list, columns);
    const QItemSelectionModel* selection = list->selectionModel();
    if (!selection) return result;
    QList<int> rows;
    const QModelIndexList selected = selection->selectedIndexes();
    for (const QModelIndex& index : selected) {
        // selectedIndexes gives one index per selected cell. Keeping children of the root, then
        // sorting and removing duplicates, turns selected cells in rows 5, 2 and 5 into rows 2 and
        // 5, each once.
        if (index.parent() == list->rootIndex()) rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int r : rows) result.cells.append(rowTexts(list, r, columns));
    return result;
}

QString listTag(const QObject* list)
{
    // A null list gives a null string.
    return list ? list->property(kListTagProperty).toString() : QString();
}

void setListTag(QObject* list, const QString& tag)
{
    if (list) list->setProperty(kListTagProperty, tag);
}

}  // namespace tolvane
