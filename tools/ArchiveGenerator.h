#pragma once

#include <QString>
#include <functional>

namespace tolvane {

class Database;

// Fills the archive with plausible people: the same seed always gives the
// same rows. Numbers continue after the highest one already stored.
struct SeedOptions {
    qint64 count = 0;
    quint64 seed = 1;
    // The numbers of the new rows in an order of their own instead of the
    // rows' (as when an office typed them by hand): the same numbers, shuffled.
    bool shuffled = false;
};

// Returns the number of rows added. progress (optional) gets rows done so far.
qint64 seedArchive(Database& db, const SeedOptions& options,
                   const std::function<void(qint64)>& progress = {});

}  // namespace tolvane
