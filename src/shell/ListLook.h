#pragma once

class QAbstractItemView;
class QWidget;

namespace tolvane {

// The look of a list as the list pop-up menu changes it. A list widget may
// take a change itself by offering the slot setListViewMode(int) or
// setGridLines(bool); other views get the nearest Qt equivalent.
enum class ListViewMode { List = 0, LargeIcons = 1, SmallIcons = 2, Report = 3 };

// The colour and font dialogs, preset from the list; cancelling changes
// nothing. Any failure ends the command silently.
void pickListForeColor(QAbstractItemView* list, QWidget* owner);
void pickListBackColor(QAbstractItemView* list, QWidget* owner);
void pickListFont(QAbstractItemView* list, QWidget* owner);

void setListViewMode(QAbstractItemView* list, ListViewMode mode);
void setListGridLines(QAbstractItemView* list, bool on);
// Whether the selection stays visible while the list does not have the focus.
void setListSelectionAlwaysShown(QAbstractItemView* list, bool on);
void setListFullRowSelect(QAbstractItemView* list, bool on);
void setListMultiSelect(QAbstractItemView* list, bool on);

}  // namespace tolvane
