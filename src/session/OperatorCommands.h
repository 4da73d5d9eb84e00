#pragma once

class QWidget;

namespace tolvane {

// The main window's operator commands, each whole: checks, window, log row.

// "操作员 &U": the tag4 check, the rights window, then the log row
// "操作员授权". False when the right was refused.
bool runOperatorRights(QWidget* parent);

// "更换口令": the current operator's new password, stored as a hash. True
// when a new password was stored.
bool changeOwnPassword(QWidget* parent);

// "更换操作员 &R": refused while a maintenance window is open; otherwise the
// change-of-operator window, opened already locked when lock is set. True
// when the operator changed (the same name counts).
bool runChangeOperator(QWidget* parent, bool lock = false);

}  // namespace tolvane
