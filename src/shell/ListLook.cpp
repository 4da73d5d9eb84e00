/*
 * Applies the list pop-up menu's changes to an item view, and every entry point ignores a null
 * list. The colour and font pickers run the session's dialogs inside silently, so a failing dialog
 * leaves the look as it was. View mode and grid lines first let a widget that offers the matching
 * slot handle the change by name. Otherwise they map the change onto QListView, QTreeView or
 * QTableView settings or a style sheet. Selection visibility works through the list's palette.
 */
#include "ListLook.h"

#include "storage/Silently.h"
#include "ui/Dialogs.h"

#include <QHeaderView>
#include <QListView>
#include <QTableView>
#include <QTreeView>

namespace tolvane {

namespace {

// The reason silently gives for every dialog failure in this file.
constexpr auto kEndsQuietly = "a list's look stays as it was when its dialog fails";

void setPaletteColor(QAbstractItemView* list, QPalette::ColorRole role, const QColor& color)
{
    QPalette p = list->palette();
    // Setting the role in all three groups keeps the colour when the list loses focus or is
    // disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, role, color);
    list->setPalette(p);
}

void pickColor(QAbstractItemView* list, QWidget* owner, QPalette::ColorRole role)
{
    if (!list) return;
    silently(kEndsQuietly, [&] {
        // A cancelled dialog gives no colour, and the palette stays as it was.
        if (auto c = dialogs().color(list->palette().color(role), owner))
            setPaletteColor(list, role, *c);
    });
}

// Whether the list widget takes this change itself.
bool offers(const QAbstractItemView* list, const char* signature)
{
    // normalizedSignature turns the text into Qt's canonical form, so spacing in the signature
    // does not matter; a negative index means the list has no such method.
    return list->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(signature)) >= 0;
}

}  // namespace

void pickListForeColor(QAbstractItemView* list, QWidget* owner)
{
    // Text is the palette role for item text, and Base, below, is the role for the item
    // background.
    pickColor(list, owner, QPalette::Text);
}

void pickListBackColor(QAbstractItemView* list, QWidget* owner)
{
    pickColor(list, owner, QPalette::Base);
}

void pickListFont(QAbstractItemView* list, QWidget* owner)
{
    if (!list) return;
    silently(kEndsQuietly, [&] {
        const auto chosen = dialogs().font(list->font(), owner);
        if (!chosen) return;
        // Only family, weight, size, italic and underline come from the chosen font; every other
        // property keeps the list's own value.
        QFont f = list->font();
        f.setFamilies(chosen->families());
        f.setBold(chosen->bold());
        // A font set in pixels reports a point size of -1, so the list keeps its size then.
        if (chosen->pointSizeF() > 0) f.setPointSizeF(chosen->pointSizeF());
        f.setItalic(chosen->italic());
        f.setUnderline(chosen->underline());
        list->setFont(f);
    });
}

void setListViewMode(QAbstractItemView* list, ListViewMode mode)
{
    if (!list) return;
    if (offers(list, "setListViewMode(int)")) {
        // The mode goes over as its enum value, e.g. Report as 3.
        QMetaObject::invokeMethod(list, "setListViewMode", Q_ARG(int, static_cast<int>(mode)));
        return;
    }
    // Large icons get 32 pixels; the other three modes get 16.
    const int iconSide = mode == ListViewMode::LargeIcons ? 32 : 16;
    list->setIconSize(QSize(iconSide, iconSide));
    if (auto* view = qobject_cast<QListView*>(list)) {
        // Large icons becomes icon mode, left to right and wrapped; small icons becomes list mode,
        // left to right and wrapped; list runs top to bottom and wraps into columns; report runs
        // top to bottom in one column.
        view->setViewMode(mode == ListViewMode::LargeIcons ? QListView::IconMode
                                                           : QListView::ListMode);
        view->setFlow(mode == ListViewMode::Report || mode == ListViewMode::List
                          ? QListView::TopToBottom
                          : QListView::LeftToRight);
        view->setWrapping(mode != ListViewMode::Report);
        return;
    }
    // Views with columns show their header only in the report view.
    if (auto* tree = qobject_cast<QTreeView*>(list))
        tree->header()->setVisible(mode == ListViewMode::Report);
    else if (auto* table = qobject_cast<QTableView*>(list))
        table->horizontalHeader()->setVisible(mode == ListViewMode::Report);
}

void setListGridLines(QAbstractItemView* list, bool on)
{
    if (!list) return;
    if (offers(list, "setGridLines(bool)")) {
        QMetaObject::invokeMethod(list, "setGridLines", Q_ARG(bool, on));
        return;
    }
    if (auto* table = qobject_cast<QTableView*>(list)) {
        table->setShowGrid(on);
        return;
    }
    // The selector uses the view's class name, e.g. "QListView::item", and gives each item a right
    // and bottom border in the palette's mid colour; turning lines off clears the list's whole
    // style sheet.
    const QString name = list->metaObject()->className();
    list->setStyleSheet(on ? QStringLiteral("%1::item { border-right: 1px solid palette(mid); "
                                            "border-bottom: 1px solid palette(mid); }")
                                 .arg(name)
                           : QString());
}

void setListSelectionAlwaysShown(QAbstractItemView* list, bool on)
{
    if (!list) return;
    QPalette p = list->palette();
    if (on) {
        // When on, the inactive highlight copies the active one, so the selection looks the same
        // without focus.
        p.setColor(QPalette::Inactive, QPalette::Highlight,
                   p.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   p.color(QPalette::Active, QPalette::HighlightedText));
    } else {
        // When off, an unfocused selection is drawn in the base and text colours and looks
        // unselected.
        p.setColor(QPalette::Inactive, QPalette::Highlight,
                   p.color(QPalette::Inactive, QPalette::Base));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   p.color(QPalette::Inactive, QPalette::Text));
    }
    list->setPalette(p);
}

void setListFullRowSelect(QAbstractItemView* list, bool on)
{
    // On selects whole rows, and off selects single cells.
    if (list)
        list->setSelectionBehavior(on ? QAbstractItemView::SelectRows
                                      : QAbstractItemView::SelectItems);
}

void setListMultiSelect(QAbstractItemView* list, bool on)
{
    // On allows Ctrl and Shift selections, and off allows one item at a time.
    if (list)
        list->setSelectionMode(on ? QAbstractItemView::ExtendedSelection
                                  : QAbstractItemView::SingleSelection);
}

}  // namespace tolvane
