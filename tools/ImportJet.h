#pragma once

#include <QStringList>

namespace tolvane {

class SettingsStore;

// tolvane-data import-jet OLD.mdb NEW.dat [--password-file F] [--dry-run]:
// converts an Access 2000 data file of the earlier program into a new data
// file, printing its progress and then, per table, the rows read, written and
// refused with their reasons. A database password is asked on the terminal
// (read from standard input when that is a pipe) or read from the file named,
// never taken from the command line. Returns the exit status: 0 when every
// row of every table came over, 1 otherwise, 2 for a wrong command line.
int importJet(QStringList args, const SettingsStore& settings);

}  // namespace tolvane
