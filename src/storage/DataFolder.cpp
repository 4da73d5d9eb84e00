/*
 * Chooses the folder for the program's own files. The folder beside the executable is used when it
 * is a writable folder whose real path lies outside /usr. Otherwise the user's generic data
 * location is used, and that folder is created on every call.
 */
#include "DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tolvane {

namespace {

bool isInstalledProgramFolder(const QString& folder)
{
    const QFileInfo info(folder);
    // A path that is missing, not a folder or not writable counts as installed, so the fallback is
    // taken.
    if (!info.isDir() || !info.isWritable()) return true;
    // The canonical path resolves symbolic links, so a link that points into /usr still counts as
    // installed.
    const QString canonical = info.canonicalFilePath();
    return canonical.startsWith(QStringLiteral("/usr/"));
}

}  // namespace

QString dataFolderFor(const QString& programFolder)
{
    if (!isInstalledProgramFolder(programFolder)) return programFolder;
    const QString own = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                        QStringLiteral("/Tolvane");
    QDir().mkpath(own);
    return own;
}

QString dataFolder()
{
    return dataFolderFor(QCoreApplication::applicationDirPath());
}

}  // namespace tolvane
