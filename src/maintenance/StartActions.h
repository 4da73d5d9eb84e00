#pragma once

#include <functional>

class QWidget;

namespace tolvane {

class LoginWindow;

// Hands the login window its maintenance start actions: repair with the
// structure check, restore from a backup, and compaction (the routine
// given, which the main window owns); and the offer to convert a data file
// of the earlier format that is about to be opened.
void installStartActions(LoginWindow& login, std::function<void()> compaction);

// The two windows as the login window runs them, with the data file closed.
void runStructureCheck(QWidget* owner);
void runRestore(QWidget* owner);

}  // namespace tolvane
