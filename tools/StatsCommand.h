#pragma once

#include <QStringList>

namespace tolvane {

class SettingsStore;

// tolvane-data stats FILE [--from yyyy-MM --to yyyy-MM] [--csv] [--top N]
// [--months N]: the statistics tables on standard output.
int statsCommand(QStringList args, const SettingsStore& settings);

}  // namespace tolvane
