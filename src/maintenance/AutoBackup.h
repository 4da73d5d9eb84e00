#pragma once

class QWidget;

namespace tolvane {

class SettingsStore;

// Whether the setting "AutoBackUp" asks for a backup at shutdown: a number
// other than 0 ("1" as the options window stores it). Anything else, a
// missing setting included, is off. The options window's box shows the
// same reading.
bool autoBackupIsOn(const SettingsStore& settings);

// Whether someone is there to answer at shutdown: at the end of the desktop
// session nobody is, and the backup the setting asks for is made without
// asking and without the closing message.
enum class BackupAtExit { Asking, Unattended };

// The backup at shutdown, after the data file has been closed: when the
// setting asks for it and the user agrees, a compacted copy of the data file
// goes to danganbackup.dat in the backup folder (the program's folder when
// none is set). Failures are reported and the program goes on ending.
void runAutoBackup(QWidget* owner, BackupAtExit mode = BackupAtExit::Asking);

}  // namespace tolvane
