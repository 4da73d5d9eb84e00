#include "ListView.h"

#include "CellText.h"
#include "ui/Twips.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>

namespace tolvane {

bool ListItem::operator<(const QTreeWidgetItem& other) const
{
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    return text(column).localeAwareCompare(other.text(column)) < 0;
}

ListView::ListView(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setColumnCount(0);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    header()->setStretchLastSection(false);
    header()->setDefaultSectionSize(twips(1440));
}

void ListView::setColumns(const QStringList& names, const QList<FieldKind>& kinds)
{
    setColumnCount(names.size());
    if (!names.isEmpty()) setHeaderLabels(names);
    QTreeWidgetItem* header = headerItem();
    for (int c = 0; c < names.size(); ++c) {
        const FieldKind kind = c < kinds.size() ? kinds[c] : FieldKind::Text;
        header->setData(c, kCellKindRole, static_cast<int>(cellKindOf(kind)));
    }
    applyViewMode();
}

ListRows ListView::wholeList()
{
    if (whole_) return whole_();
    shown_ = tableFromView(this);
    return rowsOf(shown_);
}

QStringList ListView::columnNames() const
{
    QStringList names;
    const QTreeWidgetItem* h = headerItem();
    for (int i = 0; i < columnCount(); ++i) names << h->text(i);
    return names;
}

ListItem* ListView::addRow(const QString& text)
{
    auto* item = new ListItem;
    item->setText(0, text);
    addTopLevelItem(item);
    return item;
}

void ListView::addRows(const QList<QStringList>& rows)
{
    // Cells set before the rows join the list tell no one of each change.
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const QStringList& texts : rows) {
        auto* item = new ListItem;
        for (int cell = 0; cell < texts.size(); ++cell) item->setText(cell, texts[cell]);
        items << item;
    }
    addTopLevelItems(items);
}

void ListView::removeRows()
{
    if (const int rows = topLevelItemCount(); rows > 0) model()->removeRows(0, rows);
}

ListItem* ListView::row(int index) const
{
    return static_cast<ListItem*>(topLevelItem(index));
}

void ListView::showFromFirstRow()
{
    // Rows added while updates were off leave the scroll bar where it was
    // until the next layout; lay them out now, then go to the top.
    doItemsLayout();
    scrollToTop();
    if (QTreeWidgetItem* first = topLevelItem(0))
        selectionModel()->setCurrentIndex(indexFromItem(first), QItemSelectionModel::NoUpdate);
}

void ListView::toggleSortBy(int column)
{
    sortOrder_ = sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    sorted_ = true;
    sortItems(column, sortOrder_);
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(column, sortOrder_);
}

void ListView::setListViewMode(int mode)
{
    mode_ = mode;
    const int iconSide = mode == 1 ? 32 : 16;
    setIconSize(QSize(iconSide, iconSide));
    applyViewMode();
}

void ListView::applyViewMode()
{
    const bool report = mode_ == 3;
    header()->setVisible(report);
    for (int c = 1; c < columnCount(); ++c) setColumnHidden(c, !report);
}

void ListView::setGridLines(bool on)
{
    gridLines_ = on;
    viewport()->update();
}

void ListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const
{
    QTreeWidget::drawRow(painter, option, index);
    if (!gridLines_) return;
    painter->save();
    painter->setPen(palette().color(QPalette::Mid));
    const QRect r = option.rect;
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    for (int c = 0; c < columnCount(); ++c) {
        if (isColumnHidden(c)) continue;
        const int x = columnViewportPosition(c) + columnWidth(c) - 1;
        painter->drawLine(x, r.top(), x, r.bottom());
    }
    painter->restore();
}

}  // namespace tolvane
