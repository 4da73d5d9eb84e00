// A library put in front of the C library with LD_PRELOAD: it makes chosen
// file calls of a program fail, as a full disk, a failing disk or a refused
// rename would, so tests can see what the program says and leaves behind.
// Environment (all optional but TOLVANE_FAULT_CALLS):
//   TOLVANE_FAULT_CALLS   which calls fail, comma separated:
//                           open    every open of a file
//                           create  an open that would make a new file, creat
//                           write   write, pwrite
//                           fsync   fsync, fdatasync
//                           read    read, pread
//                           rename  rename, renameat, renameat2, link, linkat
//   TOLVANE_FAULT_PATH    only files whose path contains this text (for calls
//                         on a descriptor, the path it was opened with); the
//                         standard streams never match
//   TOLVANE_FAULT_ERRNO   the error: ENOSPC (default), EIO, EDQUOT, ENFILE,
//                         EMFILE, EACCES, EROFS, EXDEV or a number
//   TOLVANE_FAULT_SKIP    matching calls that succeed before the first failure
//   TOLVANE_FAULT_COUNT   how many calls fail (default: every one after)
//   TOLVANE_FAULT_REPORT  a file that gets "matched=M failed=F" at exit, so a
//                         test knows the fault was met
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The kinds are bit flags, so several can be set together in Settings::calls.
enum Call : unsigned { kOpen = 1, kCreate = 2, kWrite = 4, kFsync = 8, kRead = 16, kRename = 32 };

struct Settings {
    unsigned calls = 0;
    const char* path = nullptr;
    int error = ENOSPC;
    long skip = 0;
    // -1 means there is no limit after the skipped calls.
    long count = -1;
    const char* report = nullptr;
};

// A known name maps to its errno, and any other text is read as a number. "EIO" gives EIO and "28"
// gives 28, while "x" gives ENOSPC because atoi returns 0.
int errorNamed(const char* name)
{
    static const struct {
        const char* name;
        int value;
    } kNames[] = {{"ENOSPC", ENOSPC}, {"EIO", EIO},       {"EDQUOT", EDQUOT}, {"ENFILE", ENFILE},
                  {"EMFILE", EMFILE}, {"EACCES", EACCES}, {"EROFS", EROFS},   {"EXDEV", EXDEV}};
    for (const auto& n : kNames)
        if (std::strcmp(n.name, name) == 0) return n.value;
    const int number = std::atoi(name);
    return number > 0 ? number : ENOSPC;
}

// Only whole comma-separated items count. In "open,rewrite", "write" is found inside "rewrite" but
// is preceded by 'e', so only kOpen is set. Spaces are not trimmed, so "open, write" sets only
// kOpen.
unsigned callsNamed(const char* list)
{
    static const struct {
        const char* name;
        Call call;
    } kCalls[] = {{"open", kOpen},   {"create", kCreate}, {"write", kWrite},
                  {"fsync", kFsync}, {"read", kRead},     {"rename", kRename}};
    unsigned calls = 0;
    for (const auto& c : kCalls) {
        const size_t n = std::strlen(c.name);
        for (const char* p = std::strstr(list, c.name); p; p = std::strstr(p + n, c.name))
            if ((p == list || p[-1] == ',') && (p[n] == ',' || p[n] == '\0')) calls |= c.call;
    }
    return calls;
}

const Settings& settings()
{
    // The environment is read once, on first use, and kept; changes made to it later are not seen.
    static const Settings s = [] {
        Settings r;
        if (const char* v = std::getenv("TOLVANE_FAULT_CALLS")) r.calls = callsNamed(v);
        // An empty path is treated like no path, so no filter applies.
        if (const char* v = std::getenv("TOLVANE_FAULT_PATH"); v && *v) r.path = v;
        if (const char* v = std::getenv("TOLVANE_FAULT_ERRNO")) r.error = errorNamed(v);
        if (const char* v = std::getenv("TOLVANE_FAULT_SKIP")) r.skip = std::atol(v);
        if (const char* v = std::getenv("TOLVANE_FAULT_COUNT")) r.count = std::atol(v);
        r.report = std::getenv("TOLVANE_FAULT_REPORT");
        return r;
    }();
    return s;
}

// The counters are atomic because the intercepted calls may come from several threads at once.
std::atomic<long> matched{0};
std::atomic<long> failed{0};

template <typename F>
F next(const char* name)
{
    // RTLD_NEXT finds the next definition after this library, the C library's, rather than the
    // wrapper itself.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool pathMatches(const char* path)
{
    const Settings& s = settings();
    // A null path never matches; with no filter set, every other path does.
    return path && (!s.path || std::strstr(path, s.path));
}

bool fdMatches(int fd)
{
    // Descriptors 0–2 never match, so the program's own printing and reading keep working.
    if (fd <= STDERR_FILENO) return false;
    if (!settings().path) return true;
    char link[64];
    char path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    // readlink does not add a terminator, which is why one byte is kept free and path[n] is set by
    // hand. A failed readlink means no match.
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return false;
    path[n] = '\0';
    return pathMatches(path);
}

// Whether this call fails; errno is set when it does.
bool fails(Call call, bool matches)
{
    const Settings& s = settings();
    if (!(s.calls & call) || !matches) return false;
    // Each matching call takes the next number from the shared counter. With skip 2 and count 1,
    // numbers 0 and 1 succeed, 2 fails, and 3 onward succeed.
    const long seen = matched++;
    if (seen < s.skip || (s.count >= 0 && seen >= s.skip + s.count)) return false;
    ++failed;
    errno = s.error;
    return true;
}

bool makesNewFile(const char* path, int flags)
{
    // Existence is checked before the real open, so O_CREAT on a file that already exists is not a
    // create.
    return (flags & O_CREAT) && access(path, F_OK) != 0;
}

bool openFails(const char* path, int flags)
{
    const bool match = pathMatches(path);
    if (fails(kOpen, match)) return true;
    // With both open and create named, one new-file open that is not failed as an open takes a
    // second number for create.
    return (settings().calls & kCreate) && makesNewFile(path, flags) && fails(kCreate, match);
}

mode_t modeOf(int flags, va_list args)
{
    // The mode argument is read only for O_CREAT or O_TMPFILE, because only then does the caller
    // pass it.
    return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

// Runs as the library unloads at normal exit; a process that ends by _exit or a signal writes no
// report, so runProgram sees 0 and 0.
__attribute__((destructor)) void writeReport()
{
    const char* report = settings().report;
    if (!report) return;
    if (FILE* f = std::fopen(report, "w")) {
        std::fprintf(f, "matched=%ld failed=%ld\n", matched.load(), failed.load());
        std::fclose(f);
    }
}

}  // namespace

extern "C" {

// Each wrapper looks up its real function once, in a function-local static, and passes the mode on
// every time.
#define TOLVANE_OPEN(name)                                                   \
    int name(const char* path, int flags, ...)                              \
    {                                                                        \
        va_list args;                                                        \
        va_start(args, flags);                                               \
        const mode_t mode = modeOf(flags, args);                             \
        va_end(args);                                                        \
        if (openFails(path, flags)) return -1;                               \
        static const auto real = next<int (*)(const char*, int, ...)>(#name); \
        return real(path, flags, mode);                                      \
    }
TOLVANE_OPEN(open)
TOLVANE_OPEN(open64)
#undef TOLVANE_OPEN

#define TOLVANE_OPENAT(name)                                                      \
    int name(int dir, const char* path, int flags, ...)                          \
    {                                                                             \
        va_list args;                                                             \
        va_start(args, flags);                                                    \
        const mode_t mode = modeOf(flags, args);                                  \
        va_end(args);                                                             \
        if (openFails(path, flags)) return -1;                                    \
        static const auto real = next<int (*)(int, const char*, int, ...)>(#name); \
        return real(dir, path, flags, mode);                                      \
    }
TOLVANE_OPENAT(openat)
TOLVANE_OPENAT(openat64)
#undef TOLVANE_OPENAT

int creat(const char* path, mode_t mode)
{
    // creat goes through the wrapper's open, so it is checked as an open with O_CREAT and can
    // count as a create.
    return open(path, O_CREAT | O_WRONLY | O_TRUNC, mode);
}

int creat64(const char* path, mode_t mode)
{
    return open64(path, O_CREAT | O_WRONLY | O_TRUNC, mode);
}

// A failed write returns -1 with errno set by fails, as a real failing write would.
ssize_t write(int fd, const void* data, size_t size)
{
    if (fails(kWrite, fdMatches(fd))) return -1;
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    return real(fd, data, size);
}

#define TOLVANE_PWRITE(name)                                                          \
    ssize_t name(int fd, const void* data, size_t size, off_t at)                     \
    {                                                                                 \
        if (fails(kWrite, fdMatches(fd))) return -1;                                  \
        static const auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>(#name); \
        return real(fd, data, size, at);                                              \
    }
// pwrite and pwrite64 get the same check as write under the write kind.
TOLVANE_PWRITE(pwrite)
TOLVANE_PWRITE(pwrite64)
#undef TOLVANE_PWRITE

ssize_t read(int fd, void* data, size_t size)
{
    // Reads fail on the same terms as writes, under their own kind.
    if (fails(kRead, fdMatches(fd))) return -1;
    static const auto real = next<ssize_t (*)(int, void*, size_t)>("read");
    return real(fd, data, size);
}

#define TOLVANE_PREAD(name)                                                      \
    ssize_t name(int fd, void* data, size_t size, off_t at)                      \
    {                                                                            \
        if (fails(kRead, fdMatches(fd))) return -1;                              \
        static const auto real = next<ssize_t (*)(int, void*, size_t, off_t)>(#name); \
        return real(fd, data, size, at);                                         \
    }
TOLVANE_PREAD(pread)
TOLVANE_PREAD(pread64)
#undef TOLVANE_PREAD

int fsync(int fd)
{
    // fsync and fdatasync share the fsync kind, so one setting fails both.
    if (fails(kFsync, fdMatches(fd))) return -1;
    static const auto real = next<int (*)(int)>("fsync");
    return real(fd);
}

int fdatasync(int fd)
{
    if (fails(kFsync, fdMatches(fd))) return -1;
    static const auto real = next<int (*)(int)>("fdatasync");
    return real(fd);
}

int rename(const char* from, const char* to)
{
    // A rename matches when either the source or the target path contains the filter text.
    if (fails(kRename, pathMatches(from) || pathMatches(to))) return -1;
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    return real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    // Relative paths are matched as text only; the directory descriptors are not resolved.
    if (fails(kRename, pathMatches(from) || pathMatches(to))) return -1;
    static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    return real(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    if (fails(kRename, pathMatches(from) || pathMatches(to))) return -1;
    static const auto real =
        next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return real(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to)
{
    // Links count under the rename kind, so a rename done by linking and then removing fails at
    // the same point.
    if (fails(kRename, pathMatches(from) || pathMatches(to))) return -1;
    static const auto real = next<int (*)(const char*, const char*)>("link");
    return real(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    if (fails(kRename, pathMatches(from) || pathMatches(to))) return -1;
    static const auto real = next<int (*)(int, const char*, int, const char*, int)>("linkat");
    return real(fromDir, from, toDir, to, flags);
}

}  // extern "C"
