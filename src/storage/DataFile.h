#pragma once

#include "Database.h"

#include <memory>

namespace tolvane {

// Opens an existing data file (shared, writable). Fails with 3024 for a
// missing file, 3031 for a wrong key, 3343 for a file that is not a data file.
std::unique_ptr<Database> openDataFile(const QString& path, const QString& key);

// Writes a new data file with every table and its fixed rows. The file is
// built under a temporary name and renamed into place when complete.
void createDataFile(const QString& path, const QString& key, const QString& initialPassword,
                    bool beforeUpgrade = false);

}  // namespace tolvane
