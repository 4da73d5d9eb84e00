#pragma once

#include <QStringList>

namespace tolvane {

class SettingsStore;

// tolvane-data import-jet OLD.mdb NEW.dat [--password P] [--dry-run]: converts
// an Access 2000 data file of the earlier program into a new data file,
// printing its progress and then, per table, the rows read, written and
// refused with their reasons. Returns the exit status: 0 when every row of
// every table came over, 1 otherwise, 2 for a wrong command line.
int importJet(QStringList args, const SettingsStore& settings);

}  // namespace tolvane
