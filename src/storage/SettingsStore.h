#pragma once

#include <QString>

namespace tolvane {

// Per-user texts under application / section / key. Each application is one
// INI file in the user's configuration folder; names are compared without
// regard to letter case, values are UTF-8.
class SettingsStore {
public:
    // folder: where the files live; empty means the user's configuration
    // folder (~/.config/Tolvane).
    explicit SettingsStore(QString folder = {});

    QString read(const QString& application, const QString& section, const QString& key,
                 const QString& defaultValue = {}) const;
    void write(const QString& application, const QString& section, const QString& key,
               const QString& value);

    QString folder() const { return folder_; }

private:
    QString fileFor(const QString& application) const;
    QString folder_;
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
