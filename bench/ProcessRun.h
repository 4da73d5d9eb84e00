#pragma once

#include <QByteArray>
#include <QStringList>

namespace tolvane::bench {

// One finished child process, timed from before it was started until it was
// reaped, so start-up, library loading and exit all count.
struct ProcessResult {
    double ms = 0;
    int exitCode = -1;
    qint64 lines = 0;     // newlines written to standard output
    QByteArray head;      // the first few KB of standard output
    QByteArray errors;    // standard error
    qint64 maxRssKb = 0;  // the child's peak resident memory
};

// Runs program with arguments, writes input to its standard input and drains
// its output as it comes (counted, not kept), the way a pipe to a reader
// would take it.
ProcessResult runProcess(const QString& program, const QStringList& arguments,
                         const QByteArray& input);

// Resident memory of this process in KB (VmRSS, or VmHWM for the peak).
qint64 residentKb(const char* field = "VmRSS:");

}  // namespace tolvane::bench
