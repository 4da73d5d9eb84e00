// Changing a data file's key.
#define SQLITE_HAS_CODEC 1
#include "SqlCipherDatabase.h"

#include "EngineError.h"

#include <sqlcipher/sqlite3.h>

namespace tolvane {

// The engine's rekey writes every page anew inside one transaction of the
// pager: the rollback journal keeps each page as it was on disk, encrypted
// with the old key, and its replay copies those bytes back unchanged. So a
// rekey that fails, or a process that ends in the middle, leaves a file that
// the next opener rolls back to the old key.
void SqlCipherDatabase::changeKey(const QString& newKey)
{
    const QByteArray k = newKey.toUtf8();
    const int rc = sqlite3_rekey(handle(), k.constData(), k.size());
    endLockWait();
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) throw lockedByOtherWorkstation(false);
    if (rc != SQLITE_OK) throw sqliteError(db_, rc);
}

}  // namespace tolvane
