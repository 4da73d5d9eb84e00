#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tolvane {

// Texts under application / section / key. Each application is one INI file
// in the user's configuration folder, read over the same file in the
// system-wide folders, where an office sets a workstation's values once for
// every user; the user's own value wins. Names are compared without regard to
// letter case, values are UTF-8. Only the user's file is ever written, and it
// is readable by its user alone.
class SettingsStore {
public:
    // folder: the user's own files; empty means the user's configuration
    // folder (~/.config/Tolvane) over the system-wide folders of the
    // XDG rules (/etc/xdg/Tolvane). A folder given here has no system-wide
    // layer below it.
    explicit SettingsStore(QString folder = {});
    // The user's folder over the given system-wide folders, the first of
    // them winning over the later ones.
    SettingsStore(QString folder, QStringList systemFolders);

    QString read(const QString& application, const QString& section, const QString& key,
                 const QString& defaultValue = {}) const;
    // Stores value in the user's file, unless the value read already is the
    // same text: a value the office set system-wide is then not pinned in the
    // user's file, so a later change of it reaches every user.
    void write(const QString& application, const QString& section, const QString& key,
               const QString& value);

    QString folder() const { return folder_; }
    QStringList systemFolders() const { return systemFolders_; }
    // The application's system-wide files that exist but cannot be read by
    // this user (their values are missing from what read() gives).
    QStringList unreadableFiles(const QString& application) const;

private:
    QString fileIn(const QString& folder, const QString& application) const;
    std::optional<QString> lookup(const QString& application, const QString& section,
                                  const QString& key) const;
    QString folder_;
    QStringList systemFolders_;
};

// The settings every part of the program shares, with their defaults.
namespace setting {
inline constexpr auto kApp = "Tolvane";
inline constexpr auto kDataKeyDefault = "52086147302958";
inline constexpr auto kInitialPasswordDefault = "888";

QString dataPath(const SettingsStore& s);
void setDataPath(SettingsStore& s, const QString& path);
// The data file key; kept as a setting so an office can change it.
QString dataKey(const SettingsStore& s);
// True when key is the one every copy of the program starts with: anyone with
// the program can read a data file kept with it.
bool isBuiltInKey(const QString& key);
// The administrator's password in a freshly made data file.
QString initialPassword(const SettingsStore& s);
QString title(const SettingsStore& s);
void setTitle(SettingsStore& s, const QString& title);
// The automatic backup at shutdown as stored: "1" on, "0" off (default "0").
QString autoBackUp(const SettingsStore& s);
void setAutoBackUp(SettingsStore& s, bool on);
// The automatic backup's folder; empty means the program's folder.
QString backUpPath(const SettingsStore& s);
void setBackUpPath(SettingsStore& s, const QString& folder);
// The program file's name without its extension, the application the next
// archive number is kept under; "Tolvane" when it cannot be told.
QString programName();
// The number the archive entry window proposes next, kept in the settings of
// the program file (application: its name); "0" when none is kept.
QString nextArchiveNumber(const SettingsStore& s, const QString& programName);
void setNextArchiveNumber(SettingsStore& s, const QString& programName, qint64 number);
// Whether the archive entry window shows custom item 1 in its large box (default no).
bool largeItemBoxShown(const SettingsStore& s);
void setLargeItemBoxShown(SettingsStore& s, bool shown);
}  // namespace setting

}  // namespace tolvane
