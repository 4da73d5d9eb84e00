/*
 * Backs the program's list windows with a flat, read-only Qt table. ListCells is the model,
 * holding raw values and cached texts, and ListView is the QTreeView that shows it with view
 * modes, grid lines and header sorting. Rows arrive through addRows as flat runs of values and are
 * stored once; a second vector maps each shown row to its stored row, so sorting only reorders
 * that map. Texts come from cellText on the first request and stay cached until setColumns or
 * removeRows drops every row. applyViewMode runs again after each column change so that the hidden
 * columns match the mode.
 */
#include "ListView.h"

#include "CellText.h"
#include "ui/Twips.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <algorithm>
#include <numeric>

namespace tolvane {

// The rows of a ListView: values row after row, each cell's text made when
// first asked for and kept. Rows are shown in order_, which sorting changes;
// the values stay where they were added.
class ListCells final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setColumns(const QStringList& names, const QList<FieldKind>& kinds, CellForm form)
    {
        // A model reset, because the column set changes; any rows held belong to the old columns
        // and are dropped with them.
        beginResetModel();
        names_ = names;
        kinds_.clear();
        // kinds may be shorter than names; the missing columns take FieldKind::Text.
        for (int c = 0; c < names.size(); ++c)
            kinds_ << (c < kinds.size() ? kinds[c] : FieldKind::Text);
        form_ = form;
        dropRows();
        endResetModel();
    }
    const QStringList& names() const { return names_; }

    void addRows(std::vector<QVariant> values)
    {
        // With no columns yet each value becomes a row of its own, so the division below never
        // divides by zero.
        const int columns = std::max<int>(1, static_cast<int>(names_.size()));
        // Rows are rounded up and the last one is padded with null values: 7 values over 3 columns
        // make 3 rows, resized to 9 values.
        const int added = static_cast<int>((values.size() + columns - 1) / columns);
        if (added == 0) return;
        values.resize(static_cast<size_t>(added) * columns);
        const int first = static_cast<int>(order_.size());
        beginInsertRows({}, first, first + added - 1);
        // stored is the stored index of the first new row. New rows go to the end of order_, after
        // every row shown, even when the list is sorted.
        const int stored = static_cast<int>(cells_.size() / columns);
        cells_.reserve(cells_.size() + values.size());
        for (QVariant& v : values) {
            // A stored binary value (a photo) shows as a marker whatever its
            // bytes: the list keeps the marker, not the bytes.
            if (v.typeId() == QMetaType::QByteArray && !v.isNull())
                v = QString::fromUtf8(kBinaryCellText);
            cells_.push_back({std::move(v), {}, false});
        }
        for (int r = 0; r < added; ++r) order_.push_back(stored + r);
        endInsertRows();
    }

    void removeRows()
    {
        if (order_.empty()) return;
        beginRemoveRows({}, 0, static_cast<int>(order_.size()) - 1);
        dropRows();
        endRemoveRows();
    }

    QString text(int row, int column) const
    {
        // Out-of-range cells read as empty text, so data() gives an empty text for any bad index.
        if (row < 0 || row >= rowCount() || column < 0 || column >= names_.size()) return {};
        const int columns = static_cast<int>(names_.size());
        const Cell& c = cells_[static_cast<size_t>(order_[static_cast<size_t>(row)]) * columns +
                               static_cast<size_t>(column)];
        // The text is made once per cell and kept; Cell's mutable members let this const method
        // fill the cache.
        if (!c.made) {
            c.text = cellText(c.value, kinds_[column], column, form_);
            c.made = true;
        }
        return c.text;
    }

    // Sorts the rows by column's text; rows of equal texts keep their order.
    void sortBy(int column, Qt::SortOrder order)
    {
        if (column < 0 || column >= names_.size()) return;
        // A vertical layout change keeps the row count. The persistent indexes, such as the
        // current cell and the selection, are moved to their rows' new places before
        // layoutChanged.
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        const QModelIndexList before = persistentIndexList();
        std::vector<QString> texts(order_.size());
        // Every shown row's text in the column is made here, so a sort fills the cache for that
        // whole column.
        for (size_t r = 0; r < order_.size(); ++r) texts[r] = text(static_cast<int>(r), column);
        std::vector<int> rows(order_.size());
        std::iota(rows.begin(), rows.end(), 0);
        // stable_sort keeps equal texts in their shown order. Descending uses c > 0 rather than
        // reversing an ascending sort, so equal rows keep their order there too.
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            const int c =
                texts[static_cast<size_t>(a)].localeAwareCompare(texts[static_cast<size_t>(b)]);
            return order == Qt::AscendingOrder ? c < 0 : c > 0;
        });
        std::vector<int> sorted(order_.size());
        std::vector<int> placeOf(order_.size());  // old row -> new row
        // Example: texts b, a, c on order_ [0,1,2], sorted ascending, give rows [1,0,2]. order_
        // becomes [1,0,2], and placeOf [1,0,2] sends old row 0 to row 1.
        for (size_t r = 0; r < rows.size(); ++r) {
            sorted[r] = order_[static_cast<size_t>(rows[r])];
            placeOf[static_cast<size_t>(rows[r])] = static_cast<int>(r);
        }
        order_ = std::move(sorted);
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& i : before)
            after << index(placeOf[static_cast<size_t>(i.row())], i.column());
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // Only the invisible root has rows, which keeps the tree view flat.
        return parent.isValid() ? 0 : static_cast<int>(order_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(names_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Display and edit roles give the same cached text; every other role gets an empty value,
        // leaving it to the view's defaults.
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        return text(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= names_.size()) return {};
        if (role == Qt::DisplayRole) return names_[section];
        // kCellKindRole hands out each column's cell kind through the header.
        if (role == kCellKindRole) return static_cast<int>(cellKindOf(kinds_[section]));
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // Cells can be selected but never edited; ItemNeverHasChildren tells the view there is no
        // child to look for.
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren
                               : Qt::NoItemFlags;
    }

private:
    // value is kept as added, except that a binary value becomes the marker text; text and made
    // form the cache that text() fills.
    struct Cell {
        QVariant value;
        mutable QString text;
        mutable bool made = false;
    };
    void dropRows()
    {
        cells_.clear();
        order_.clear();
    }

    QStringList names_;
    QList<FieldKind> kinds_;
    CellForm form_ = CellForm::List;
    std::vector<Cell> cells_;  // row after row, names_.size() a row
    std::vector<int> order_;   // shown row -> stored row
};

ListView::ListView(QWidget* parent) : QTreeView(parent), cells_(new ListCells(this))
{
    // setSortingEnabled(false) keeps the view from sorting by itself. Sorting goes through
    // toggleSortBy, and the header stays clickable so a click can reach it.
    setModel(cells_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    header()->setStretchLastSection(false);
    header()->setDefaultSectionSize(twips(1440));
}

ListView::~ListView() = default;

void ListView::setColumns(const QStringList& names, const QList<FieldKind>& kinds, CellForm form)
{
    cells_->setColumns(names, kinds, form);
    // New columns all start visible, so the view mode is applied again to hide every column but
    // the first outside the report view.
    applyViewMode();
}

ListRows ListView::wholeList()
{
    // A whole list set by the owner is used as it is. Otherwise the rows shown are copied into the
    // member shown_, and the rows are handed out from there.
    if (whole_) return whole_();
    shown_ = tableFromView(this);
    return rowsOf(shown_);
}

QStringList ListView::columnNames() const
{
    return cells_->names();
}

int ListView::columnCount() const
{
    return cells_->columnCount();
}

void ListView::addRow(const QString& text)
{
    // The row gets one value per column, at least one, with only the first set, so addRows keeps
    // it a single row.
    std::vector<QVariant> row(static_cast<size_t>(std::max(1, columnCount())));
    row[0] = text;
    cells_->addRows(std::move(row));
}

void ListView::addRows(std::vector<QVariant> values)
{
    cells_->addRows(std::move(values));
}

void ListView::removeRows()
{
    cells_->removeRows();
}

int ListView::rowCount() const
{
    return cells_->rowCount();
}

QString ListView::text(int row, int column) const
{
    return cells_->text(row, column);
}

QModelIndex ListView::cell(int row, int column) const
{
    return cells_->index(row, column);
}

int ListView::chosenRow() const
{
    const QItemSelectionModel* selection = selectionModel();
    const QModelIndex current = currentIndex();
    // The current row counts only when one of its cells is selected; otherwise the lowest selected
    // row is chosen.
    if (current.isValid() && selection->rowIntersectsSelection(current.row(), {}))
        return current.row();
    int first = -1;
    for (const QModelIndex& i : selection->selectedIndexes())
        if (first < 0 || i.row() < first) first = i.row();
    return first;
}

void ListView::showFromFirstRow()
{
    scrollToTop();
    // NoUpdate makes row 0 current without selecting it, so chosenRow() reports -1 until the
    // operator picks a row.
    if (rowCount() > 0) selectionModel()->setCurrentIndex(cell(0), QItemSelectionModel::NoUpdate);
}

void ListView::toggleSortBy(int column)
{
    // The flip comes first, so from the starting ascending order the first click sorts descending
    // and the next ascending.
    sortOrder_ = sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    sorted_ = true;
    cells_->sortBy(column, sortOrder_);
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(column, sortOrder_);
}

void ListView::setListViewMode(int mode)
{
    mode_ = mode;
    // Only mode 1 takes 32-pixel icons; every other mode uses 16.
    const int iconSide = mode == 1 ? 32 : 16;
    setIconSize(QSize(iconSide, iconSide));
    applyViewMode();
}

void ListView::applyViewMode()
{
    const bool report = mode_ == 3;
    header()->setVisible(report);
    // Column 0 stays visible in every mode; the other columns show only in the report view, mode
    // 3.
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
    QTreeView::drawRow(painter, option, index);
    if (!gridLines_) return;
    // save and restore keep the pen change out of the painting that follows.
    painter->save();
    painter->setPen(palette().color(QPalette::Mid));
    const QRect r = option.rect;
    // Lines run along each row's bottom and down each visible column's right edge, so the rows
    // together form a grid.
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    for (int c = 0; c < columnCount(); ++c) {
        if (isColumnHidden(c)) continue;
        const int x = columnViewportPosition(c) + columnWidth(c) - 1;
        painter->drawLine(x, r.top(), x, r.bottom());
    }
    painter->restore();
}

}  // namespace tolvane
