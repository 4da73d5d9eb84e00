#pragma once

#include "EngineError.h"

namespace tolvane {

// What the system says about the disk when a file cannot be made, opened or
// written. The engine reports a full disk, a full table of open files and
// refused access alike as "cannot open", so these ask the system.

// True when the disk that holds path has no free block or no free file
// entry. With probe, also when an empty file cannot be made beside path
// because the disk or the table of open files is full (the file is removed
// at once).
bool diskIsFull(const QString& path, bool probe);

// The error for a system call on path that failed with error (an errno):
// a full disk 3043, refused access 70, anything else the write failure 3043.
EngineError writeError(int error, const QString& path);

// The engine could not open or make path: 3043 when the disk is full, else
// 3051 (read-only, held by another program or no access).
EngineError cannotOpen(const QString& path);

}  // namespace tolvane
