#include "DiskCondition.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tolvane {

namespace {

bool meansFull(int error)
{
    return error == ENOSPC || error == EDQUOT || error == ENFILE || error == EMFILE;
}

bool folderHasNoRoom(const QByteArray& folder)
{
    struct statvfs disk {};
    if (statvfs(folder.constData(), &disk) != 0) return false;
    // A file system that keeps no count of file entries reports none at all.
    return disk.f_bavail == 0 || (disk.f_files > 0 && disk.f_favail == 0);
}

// Makes and removes an empty file in folder; the errno when it cannot be made.
int probeError(const QByteArray& folder)
{
    const QByteArray probe =
        folder + "/.tolvane-probe-" + QByteArray::number(QCoreApplication::applicationPid());
    int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {  // left by a run that ended here
        ::unlink(probe.constData());
        fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    }
    if (fd < 0) return errno;
    ::close(fd);
    ::unlink(probe.constData());
    return 0;
}

}  // namespace

bool diskIsFull(const QString& path, bool probe)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    return folderHasNoRoom(folder) || (probe && meansFull(probeError(folder)));
}

EngineError writeError(int error, const QString& path)
{
    if (meansFull(error)) return diskFull(path);
    if (error == EACCES || error == EPERM || error == EROFS || error == EBUSY ||
        error == ETXTBSY)
        return permissionDenied(path);
    return writeFailed(path);
}

EngineError cannotOpen(const QString& path)
{
    return diskIsFull(path, true) ? diskFull(path) : noAccess();
}

}  // namespace tolvane
