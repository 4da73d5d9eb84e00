#pragma once

#include <functional>

namespace tolvane {

// The wait pointer while a statement waits for another workstation's write
// lock: told true when a wait begins and false when it ends. Waits of the GUI
// thread only; every begin is matched by one end, so the pointer the program
// showed before (its own wait pointer included) comes back. A notice of any
// other thread is ignored.
std::function<void(bool waiting)> lockWaitCursor();

// Installs lockWaitCursor() as the data file's wait observer for the run.
void showWaitCursorWhileLocked();

}  // namespace tolvane
