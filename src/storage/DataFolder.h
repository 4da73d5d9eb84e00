#pragma once

#include <QString>

namespace tolvane {

// The folder for the files the program keeps of its own: the data file it
// offers at the first start, the dated temporary copy of a backup and the
// default backup folder. A program run from its build folder keeps them
// beside itself, as always. An installed program's folder is not the user's
// to write (not writable, or a system folder under /usr, which even root
// should not fill with data), so they go to the user's data folder
// (~/.local/share/Tolvane by the XDG rules), made when first asked for.
QString dataFolder();

// The same for a program that lives in programFolder.
QString dataFolderFor(const QString& programFolder);

}  // namespace tolvane
