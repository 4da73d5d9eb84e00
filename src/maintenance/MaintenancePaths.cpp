/*
 * Keeps one overridable program folder in a function-local static and derives paths and checks
 * from it: programFolder picks the folder, temporaryCopyPath places the dated copy by falling back
 * through writable folders, and the remaining helpers answer file questions by asking the file
 * system.
 */
#include "MaintenancePaths.h"

#include "storage/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace tolvane {

namespace {
QString& folderOverride()
{
    static QString folder;
    return folder;
}
}  // namespace

QString programFolder()
{
    const QString& set = folderOverride();
    // An empty override means no override, so setProgramFolder with an empty string returns to
    // dataFolder().
    return set.isEmpty() ? dataFolder() : set;
}

void setProgramFolder(const QString& folder)
{
    folderOverride() = folder;
}

QString withSeparator(const QString& folder)
{
    // Both the forward slash and the native separator count, so "C:\" stays as it is and "/data"
    // becomes "/data/".
    if (folder.endsWith(u'/') || folder.endsWith(QDir::separator())) return folder;
    return folder + u'/';
}

QString temporaryCopyPath(const QDate& day, const QString& dataPath)
{
    QString folder = programFolder();
    if (!canWriteIn(folder)) {
        const QString dataFolder = QFileInfo(dataPath).absolutePath();
        // The empty check keeps an empty dataPath from choosing a folder; the system temporary
        // folder is the last resort.
        folder = !dataPath.isEmpty() && canWriteIn(dataFolder) ? dataFolder : QDir::tempPath();
    }
    return withSeparator(folder) + day.toString(QStringLiteral("yyMMdd")) + QStringLiteral(".dat");
}

bool canWriteIn(const QString& folder)
{
    if (!QFileInfo(folder).isDir()) return false;
    // Asking the file system is the only answer that holds for every kind
    // of folder: permissions, a read-only medium, the superuser.
    QTemporaryFile probe(withSeparator(folder) + QStringLiteral(".tolvane-XXXXXX"));
    // The probe file is removed when it goes out of scope, so the check leaves nothing behind.
    return probe.open();
}

bool fileExists(const QString& path)
{
    // Folders and missing paths fail here before any open is tried.
    if (!QFileInfo(path).isFile()) return false;
    QFile f(path);
    const bool readable = f.open(QIODevice::ReadOnly);
    f.close();
    return readable;
}

bool isSameFile(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    // A missing file has an empty canonical path, so two missing names never compare equal.
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

}  // namespace tolvane
