#pragma once

#include <QString>
#include <exception>
#include <string>

namespace tolvane {

// Every storage failure surfaces as one of these, numbered as the rest of the
// program expects (3022 duplicate, 3021 no current row, 3024 missing file ...).
class EngineError : public std::exception {
public:
    EngineError(int number, QString description)
        : number_(number), description_(std::move(description)), what_(description_.toStdString())
    {
    }

    int number() const noexcept { return number_; }
    const QString& description() const noexcept { return description_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    int number_;
    QString description_;
    std::string what_;
};

// The numbers the program speaks. Each has one Chinese description.
namespace engine_error {
// The system refused access to a file (read-only, held by another program).
inline constexpr int kPermissionDenied = 70;
inline constexpr int kRecordTooLarge = 3017;
inline constexpr int kUpdateWithoutEdit = 3020;
inline constexpr int kNoCurrentRecord = 3021;
inline constexpr int kDuplicateKey = 3022;
inline constexpr int kFileNotFound = 3024;
// The database server refused the role what it asked for.
inline constexpr int kNoPermission = 3033;
inline constexpr int kReadOnly = 3027;
inline constexpr int kInvalidPassword = 3031;
inline constexpr int kDiskOrNetwork = 3043;
inline constexpr int kCorrupt = 3049;
inline constexpr int kFileInUse = 3051;
inline constexpr int kTableNotFound = 3078;
inline constexpr int kSyntax = 3075;
// The current row was deleted (through this set or by another workstation).
inline constexpr int kRecordDeleted = 3167;
// A read waited for another workstation's write for the whole lock timeout.
inline constexpr int kReadLocked = 3187;
// The database server cannot be reached (not running, no network, the
// connection broke).
inline constexpr int kServerUnreachable = 3151;
// A value longer than the server's column holds.
inline constexpr int kFieldTooSmall = 3163;
// An update found the row changed by another workstation since edit() read it.
inline constexpr int kChangedElsewhere = 3197;
// A write waited for another workstation's write for the whole lock timeout;
// nothing of it was stored.
inline constexpr int kLocked = 3218;
inline constexpr int kNotSupported = 3251;
inline constexpr int kItemNotFound = 3265;
inline constexpr int kFieldRequired = 3314;
inline constexpr int kUnrecognizedFormat = 3343;
inline constexpr int kObjectInvalid = 3420;
inline constexpr int kTypeConversion = 3421;
// The data file holds objects that are not the program's own (triggers,
// views, virtual tables, indexes) or lacks tables or columns it needs.
inline constexpr int kForeignStructure = 3428;
inline constexpr int kGeneral = 3000;
}  // namespace engine_error

EngineError noCurrentRecord();
EngineError itemNotFound(const QString& name);
EngineError objectInvalid();
EngineError readOnly();
EngineError updateWithoutEdit();
EngineError fileNotFound(const QString& path);
EngineError fileAlreadyExists(const QString& path);
EngineError unrecognizedFormat(const QString& path);
EngineError invalidPassword();
EngineError permissionDenied(const QString& path);
// 3051: the engine may not open or write the data file (read-only, held by
// another program, no access).
EngineError noAccess();
// 3043 told apart: the disk holding path (or the system's table of open
// files) is full; path could not be read; path could not be written; another
// file call on path failed. None of them suggests the key or damage.
EngineError diskFull(const QString& path);
EngineError readFailed(const QString& path);
EngineError writeFailed(const QString& path);
EngineError diskOrNetworkError(const QString& path);
EngineError recordDeleted();
EngineError changedElsewhere();
// Another workstation held the data file for the whole lock timeout: reading
// tells whether the statement only read (nothing was to be stored) or wrote.
EngineError lockedByOtherWorkstation(bool reading);
// The server at address cannot be reached; detail is what the connection
// reported.
EngineError serverUnreachable(const QString& address, const QString& detail);

}  // namespace tolvane
