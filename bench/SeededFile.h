#pragma once

#include <QString>

namespace tolvane::bench {

// Rows in the archive table of a data file.
qint64 archiveRows(const QString& file, const QString& key);

// Makes file a data file seeded with rows archive rows from seed, unless it
// already holds exactly that many. The seed is written under a temporary
// name first, so one interrupted half-way is simply made again.
void prepareSeededFile(const QString& file, const QString& key, qint64 rows, quint64 seed);

}  // namespace tolvane::bench
