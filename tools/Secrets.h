#pragma once

#include <QString>
#include <stdexcept>

namespace tolvane {

// Keys and passwords for tolvane-data's commands are typed on the terminal
// with the echo off (read from standard input when that is a pipe) or read
// from a file named by an option, never taken from the command line, where
// every user of the computer could read them.

// Why a secret could not be had, as the whole message the command shows.
struct SecretRefused : std::runtime_error {
    explicit SecretRefused(const QString& why) : std::runtime_error(why.toStdString()) {}
};

// One line from the terminal without echo, or from standard input when it is
// not a terminal. Refused when nothing could be read.
QString readSecret(const QString& prompt);

// The first line of a file, without its line end; what names the kind of
// file in the refusal ("密钥文件" when none is given).
QString readSecretFile(const QString& path, const QString& what = QStringLiteral("密钥文件"));

}  // namespace tolvane
