#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tolvane::test {

// File calls made to fail in a program run (FaultShim.cpp, put in front of
// the C library, does it): calls of the kinds named on files whose path holds
// path, with error, after skip of them succeeded; count of them (-1: all).
struct Fault {
    QString calls;  // "write", "create", "fsync", "read", "rename", "open", or several
    QString path;
    QString error = QStringLiteral("ENOSPC");
    int skip = 0;
    int count = -1;
};

// One run of a program to its end.
struct ProgramRun {
    int exitCode = -1;  // -1 when it crashed or did not end in time
    QString out;
    QString err;
    int matched = 0;  // calls the fault matched
    int failed = 0;   // of them made to fail
    QString all() const { return out + err; }
};

// Runs program with args and settings of its own (the tests' key), under
// fault when one is given.
ProgramRun runProgram(const QString& program, const QStringList& args,
                      const std::optional<Fault>& fault = {});

// tolvane-workstation, another program of the tests (see workstation_main.cpp).
QString workstationProgram();

}  // namespace tolvane::test
