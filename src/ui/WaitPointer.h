#pragma once

#include <QApplication>

namespace tolvane {

// The wait pointer for as long as one piece of work runs; a piece that fails
// puts the normal pointer back on its way out.
class WaitPointer {
public:
    WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QApplication::restoreOverrideCursor(); }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;
};

}  // namespace tolvane
