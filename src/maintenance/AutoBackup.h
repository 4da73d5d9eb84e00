#pragma once

class QWidget;

namespace tolvane {

// The backup at shutdown, after the data file has been closed: when the
// setting asks for it and the user agrees, a compacted copy of the data file
// goes to danganbackup.dat in the backup folder (the program's folder when
// none is set). Failures are reported and the program goes on ending.
void runAutoBackup(QWidget* owner);

}  // namespace tolvane
