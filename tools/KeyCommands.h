#pragma once

#include <QStringList>

namespace tolvane {

class SettingsStore;

// The commands of tolvane-data that take secrets. A key or password is read
// from the terminal with echo off (from standard input when that is a pipe)
// or from a file named by an option, never from the command line, where
// every user of the computer could read it. Both return the exit code and
// throw std::invalid_argument for arguments they do not take.

// rekey FILE [--old-key-file F] [--new-key-file F]: the file's key changes in
// one step that completes or leaves the file as it was.
int rekeyCommand(const QStringList& args);

// reset-password FILE NAME: a new password, asked twice, for the operator
// NAME. The file opens with the data key of the settings, so this is no way
// around the key; the operation log records the reset.
int resetPasswordCommand(const QStringList& args, const SettingsStore& settings);

}  // namespace tolvane
