#pragma once

#include <QString>

namespace tolvane {

// Changes the key of the data file at path from oldKey to newKey. The file
// is rewritten in one write transaction: it then opens with newKey only, and
// a change that fails or is stopped (the process ended, the power gone)
// leaves it as it was, opening with oldKey. Fails with 3031 when oldKey is not
// the file's key and with 3218 when another workstation writes to the file
// for the whole lock timeout. Every other workstation must have closed the
// file first: one that still has it open goes on with the old key and fails.
void rekeyDataFile(const QString& path, const QString& oldKey, const QString& newKey);

}  // namespace tolvane
