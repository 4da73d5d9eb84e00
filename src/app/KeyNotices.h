#pragma once

class QWidget;

namespace tolvane {

// After a login: when the administrator ("管理员") works on a data file kept
// with the key every copy of the program starts with, says once (per user,
// remembered in the setting App/BuiltInKeyNoticeShown) that anyone with the
// program can read the file and how the office sets a key of its own.
void noticeBuiltInKey(QWidget* owner);

// Before the data file is opened: names the system-wide settings files this
// user cannot read, since their data file and key are then not used.
void warnOfUnreadableSettings(QWidget* owner);

}  // namespace tolvane
