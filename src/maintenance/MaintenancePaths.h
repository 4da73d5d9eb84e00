#pragma once

#include <QDate>
#include <QString>

namespace tolvane {

// The one name every backup has, in whatever folder it goes.
inline constexpr auto kBackupFileName = "danganbackup.dat";

// The program's folder, or the user's data folder for an installed program
// (storage/DataFolder.h): the default backup folder and the home of the dated
// temporary copy. Tests point it elsewhere.
QString programFolder();
void setProgramFolder(const QString& folder);  // empty: the program's own folder

// folder with a separator at its end, added only when missing, so a root
// folder such as "/" never gets a second one.
QString withSeparator(const QString& folder);

// The temporary copy a backup is compacted from, named by the day as
// yymmdd (e.g. 250312.dat): in the program folder, or where that cannot be
// written (a program installed for all users), in the data file's folder,
// or else in the system's temporary folder.
QString temporaryCopyPath(const QDate& day, const QString& dataPath = {});

// True when a file can be made in folder (an existing, writable folder).
bool canWriteIn(const QString& folder);

// True when the file at path can be opened for reading; a file that exists
// but cannot be read counts as missing.
bool fileExists(const QString& path);

// The same file under two names (letter case as the file system sees it,
// links and relative parts resolved); false when either is missing.
bool isSameFile(const QString& a, const QString& b);

}  // namespace tolvane
