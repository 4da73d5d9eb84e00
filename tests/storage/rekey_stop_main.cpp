// tolvane-rekey-stop: changes a data file's key as tolvane-data rekey does,
// and can end the process in the middle of it, as a kill or a power cut would.
//
//   tolvane-rekey-stop FILE OLDKEY NEWKEY [STOP]
//
// Every step that reaches the disk is counted: a write, a truncation or a
// removal of the data file or its journal. Without STOP the change runs to
// its end and prints "steps=N". With STOP the process ends at once inside
// step STOP, with no clean-up at all: a write reaches the disk half done, a
// truncation or removal not at all. Exit codes: 0 done, 3 stopped, 1 the
// change failed ("error=NUMBER DESCRIPTION"), 2 wrong arguments.
#define SQLITE_HAS_CODEC 1
#include "storage/DataKey.h"
#include "storage/EngineError.h"

#include <sqlcipher/sqlite3.h>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kStoppedExit = 3;

sqlite3_vfs* disk = nullptr;  // the engine's own file layer
sqlite3_vfs counting;         // the same, counting each step to the disk
long steps = 0;
long stopAt = 0;

// True when this step is the one to stop in.
bool stopHere()
{
    return ++steps == stopAt;
}

struct CountedFile {
    sqlite3_file base;
    sqlite3_file* inner;
};

sqlite3_file* inner(sqlite3_file* f)
{
    return reinterpret_cast<CountedFile*>(f)->inner;
}

int closeFile(sqlite3_file* f)
{
    return inner(f)->pMethods->xClose(inner(f));
}
int readFile(sqlite3_file* f, void* to, int n, sqlite3_int64 at)
{
    return inner(f)->pMethods->xRead(inner(f), to, n, at);
}
int writeFile(sqlite3_file* f, const void* from, int n, sqlite3_int64 at)
{
    if (stopHere()) {
        inner(f)->pMethods->xWrite(inner(f), from, n / 2, at);
        _exit(kStoppedExit);
    }
    return inner(f)->pMethods->xWrite(inner(f), from, n, at);
}
int truncateFile(sqlite3_file* f, sqlite3_int64 size)
{
    if (stopHere()) _exit(kStoppedExit);
    return inner(f)->pMethods->xTruncate(inner(f), size);
}
int syncFile(sqlite3_file* f, int flags)
{
    return inner(f)->pMethods->xSync(inner(f), flags);
}
int fileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return inner(f)->pMethods->xFileSize(inner(f), size);
}
int lockFile(sqlite3_file* f, int level)
{
    return inner(f)->pMethods->xLock(inner(f), level);
}
int unlockFile(sqlite3_file* f, int level)
{
    return inner(f)->pMethods->xUnlock(inner(f), level);
}
int checkReserved(sqlite3_file* f, int* out)
{
    return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
}
int fileControl(sqlite3_file* f, int op, void* arg)
{
    return inner(f)->pMethods->xFileControl(inner(f), op, arg);
}
int sectorSize(sqlite3_file* f)
{
    return inner(f)->pMethods->xSectorSize(inner(f));
}
int deviceCharacteristics(sqlite3_file* f)
{
    return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
}

// Version 1 methods only: no shared memory or memory mapping, which a file in
// rollback journal mode without mmap never asks for.
const sqlite3_io_methods kCountedMethods = {
    .iVersion = 1,
    .xClose = closeFile,
    .xRead = readFile,
    .xWrite = writeFile,
    .xTruncate = truncateFile,
    .xSync = syncFile,
    .xFileSize = fileSize,
    .xLock = lockFile,
    .xUnlock = unlockFile,
    .xCheckReservedLock = checkReserved,
    .xFileControl = fileControl,
    .xSectorSize = sectorSize,
    .xDeviceCharacteristics = deviceCharacteristics,
    .xShmMap = nullptr,
    .xShmLock = nullptr,
    .xShmBarrier = nullptr,
    .xShmUnmap = nullptr,
    .xFetch = nullptr,
    .xUnfetch = nullptr,
};

int openFile(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* counted = reinterpret_cast<CountedFile*>(f);
    counted->inner = reinterpret_cast<sqlite3_file*>(counted + 1);
    const int rc = disk->xOpen(disk, name, counted->inner, flags, outFlags);
    counted->base.pMethods = counted->inner->pMethods ? &kCountedMethods : nullptr;
    return rc;
}

int removeFile(sqlite3_vfs*, const char* name, int syncDir)
{
    if (stopHere()) _exit(kStoppedExit);
    return disk->xDelete(disk, name, syncDir);
}

void countStepsToTheDisk()
{
    sqlite3_initialize();
    disk = sqlite3_vfs_find(nullptr);
    counting = *disk;
    counting.zName = "counting";
    counting.szOsFile = static_cast<int>(sizeof(CountedFile)) + disk->szOsFile;
    counting.xOpen = openFile;
    counting.xDelete = removeFile;
    sqlite3_vfs_register(&counting, 1);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3 || args.size() > 4) return 2;
    if (args.size() == 4) stopAt = args[3].toLong();
    countStepsToTheDisk();
    try {
        tolvane::rekeyDataFile(args[0], args[1], args[2]);
    } catch (const tolvane::EngineError& e) {
        std::printf("error=%d %s\n", e.number(), e.description().toUtf8().constData());
        return 1;
    }
    std::printf("steps=%ld\n", steps);
    return 0;
}
