#pragma once

#include <QString>

namespace tolvane::bench {

// Rows in the archive table of a data file.
qint64 archiveRows(const QString& file, const QString& key);

// Makes file a data file seeded with rows archive rows from seed, with its
// search index, unless it already holds exactly that many. shuffled gives
// the rows numbers in an order of their own (as when an office typed them
// by hand). The seed is written under a temporary name first, so one
// interrupted half-way is simply made again.
void prepareSeededFile(const QString& file, const QString& key, qint64 rows, quint64 seed,
                       bool shuffled = false);

// Where the benchmarks keep their seeded files: TOLVANE_BENCH_DATA when set
// (a folder), else beside the benchmark program; name is the file's.
QString seededFilePath(const QString& name);

}  // namespace tolvane::bench
