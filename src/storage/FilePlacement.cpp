#include "FilePlacement.h"

#include "DiskCondition.h"
#include "EngineError.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace tolvane {

namespace {

// rename() that fails with EEXIST instead of replacing to.
int renameWithoutReplacing(const char* from, const char* to)
{
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return -1;
    // A file system without that rename (some network shares): a second name,
    // which cannot replace anything, then the first name goes. The file is in
    // place once the second name exists.
    if (::link(from, to) == 0) {
        ::unlink(from);
        return 0;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EMLINK) return -1;
    // Nor links: rename after looking, as close as such a file system allows.
    if (::access(to, F_OK) == 0) {
        errno = EEXIST;
        return -1;
    }
    return std::rename(from, to);
}

}  // namespace

void moveIntoPlace(const QString& from, const QString& to, ExistingTarget existing)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    const int rc = existing == ExistingTarget::Replace
                       ? std::rename(source.constData(), target.constData())
                       : renameWithoutReplacing(source.constData(), target.constData());
    if (rc == 0) return;
    const int error = errno;
    if (error == EEXIST) throw fileAlreadyExists(to);
    throw writeError(error, to);
}

void removeWithJournal(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

}  // namespace tolvane
