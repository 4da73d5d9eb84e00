/*
 * Reads and writes INI settings in layers: the user's own file comes first, then each system-wide
 * file in order, and the first file holding the key gives the value. Section and key names are
 * matched without regard to case by reusing the spelling already stored in the file, and file
 * names are lower-cased. write compares the new value with the layered one before touching any
 * file. It only ever writes the user's file, which keepPrivate restricts to its owner. The setting
 * namespace wraps fixed application, section and key names together with their defaults.
 */
#include "SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace tolvane {

namespace {

// Returns the stored spelling when one differs from wanted only in case, otherwise wanted itself,
// so a new group or key is written as asked; with several spellings the first listed wins.
QString findChild(const QStringList& names, const QString& wanted)
{
    for (const QString& n : names)
        if (n.compare(wanted, Qt::CaseInsensitive) == 0) return n;
    return wanted;
}

// The folder of the program's files in each system-wide configuration
// folder, in the order the XDG rules give them.
QStringList systemWideFolders()
{
    // The user's own folder appears among the standard locations and is left out, since it is
    // already the upper layer.
    const QString own = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QStringList folders;
    for (const QString& f : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        if (f != own) folders << f + QStringLiteral("/Tolvane");
    return folders;
}

std::optional<QString> readFrom(const QString& file, const QString& section, const QString& key)
{
    // A missing file counts as not holding the key.
    if (!QFileInfo::exists(file)) return std::nullopt;
    QSettings ini(file, QSettings::IniFormat);
    // An absent group has no keys, so the value read below is then invalid.
    ini.beginGroup(findChild(ini.childGroups(), section));
    const QVariant v = ini.value(findChild(ini.childKeys(), key));
    // Only an invalid value means absent; an empty text present in the file is still a value and
    // hides the lower layers.
    if (!v.isValid()) return std::nullopt;
    return v.toString();
}

// The user's file may hold the data file's key: it is made, and kept,
// readable by its owner alone.
void keepPrivate(const QString& file)
{
    constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
    QFile f(file);
    // A new file is created empty with owner-only rights before QSettings writes to it.
    if (!f.exists()) {
        if (f.open(QIODevice::WriteOnly, kOwnerOnly)) f.close();
        return;
    }
    constexpr QFile::Permissions kOthers = QFile::ReadGroup | QFile::WriteGroup |
                                           QFile::ExeGroup | QFile::ReadOther |
                                           QFile::WriteOther | QFile::ExeOther;
    // An existing file is narrowed to owner read and write only when group or others hold some
    // right.
    if (f.permissions() & kOthers) f.setPermissions(kOwnerOnly);
}

}  // namespace

SettingsStore::SettingsStore(QString folder) : folder_(std::move(folder))
{
    // A folder given here leaves systemFolders_ empty, so no system layer is read.
    if (!folder_.isEmpty()) return;
    folder_ = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
              QStringLiteral("/Tolvane");
    systemFolders_ = systemWideFolders();
}

SettingsStore::SettingsStore(QString folder, QStringList systemFolders)
    : folder_(std::move(folder)), systemFolders_(std::move(systemFolders))
{
}

QString SettingsStore::fileIn(const QString& folder, const QString& application) const
{
    // File names on this system are case-sensitive; the store's are not.
    return QDir(folder).filePath(application.toLower() + QStringLiteral(".ini"));
}

std::optional<QString> SettingsStore::lookup(const QString& application, const QString& section,
                                             const QString& key) const
{
    // The user's file wins; the system folders follow in their order, and the first that holds the
    // key ends the search.
    if (auto own = readFrom(fileIn(folder_, application), section, key)) return own;
    for (const QString& folder : systemFolders_)
        if (auto shared = readFrom(fileIn(folder, application), section, key)) return shared;
    return std::nullopt;
}

QString SettingsStore::read(const QString& application, const QString& section, const QString& key,
                            const QString& defaultValue) const
{
    return lookup(application, section, key).value_or(defaultValue);
}

void SettingsStore::write(const QString& application, const QString& section, const QString& key,
                          const QString& value)
{
    // A value equal to the layered one, for instance one set system-wide, is not copied into the
    // user's file; an absent key gives an empty optional, which never equals value, so it is
    // written.
    if (lookup(application, section, key) == value) return;
    QDir().mkpath(folder_);
    const QString file = fileIn(folder_, application);
    // keepPrivate runs before QSettings opens the file, so the file is never first made with wider
    // rights.
    keepPrivate(file);
    QSettings ini(file, QSettings::IniFormat);
    // Existing spellings are reused, so the file never gets a second group or key that differs
    // only in case.
    const QString group = findChild(ini.childGroups(), section);
    ini.beginGroup(group);
    ini.setValue(findChild(ini.childKeys(), key), value);
    ini.endGroup();
    ini.sync();
}

QStringList SettingsStore::unreadableFiles(const QString& application) const
{
    QStringList files;
    for (const QString& folder : systemFolders_) {
        const QFileInfo file(fileIn(folder, application));
        // Only files that exist yet cannot be read are listed; a missing file is not reported.
        if (file.exists() && !file.isReadable()) files << file.filePath();
    }
    return files;
}

namespace setting {

QString dataPath(const SettingsStore& s)
{
    // Empty when no layer holds DataPath.
    return s.read(QString::fromUtf8(kApp), QStringLiteral("App"), QStringLiteral("DataPath"));
}

void setDataPath(SettingsStore& s, const QString& path)
{
    s.write(QString::fromUtf8(kApp), QStringLiteral("App"), QStringLiteral("DataPath"), path);
}

QString dataKey(const SettingsStore& s)
{
    return s.read(QString::fromUtf8(kApp), QStringLiteral("App"), QStringLiteral("DataKey"),
                  QString::fromUtf8(kDataKeyDefault));
}

bool isBuiltInKey(const QString& key)
{
    // Compares with the literal default, so a key read from the settings that equals it counts as
    // built in too.
    return key == QString::fromUtf8(kDataKeyDefault);
}

QString initialPassword(const SettingsStore& s)
{
    return s.read(QString::fromUtf8(kApp), QStringLiteral("App"), QStringLiteral("InitialPassword"),
                  QString::fromUtf8(kInitialPasswordDefault));
}

QString title(const SettingsStore& s)
{
    // The title falls back to the application name.
    return s.read(QString::fromUtf8(kApp), QStringLiteral("System"), QStringLiteral("Title"),
                  QString::fromUtf8(kApp));
}

void setTitle(SettingsStore& s, const QString& title)
{
    s.write(QString::fromUtf8(kApp), QStringLiteral("System"), QStringLiteral("Title"), title);
}

QString autoBackUp(const SettingsStore& s)
{
    return s.read(QString::fromUtf8(kApp), QStringLiteral("System"), QStringLiteral("AutoBackUp"),
                  QStringLiteral("0"));
}

void setAutoBackUp(SettingsStore& s, bool on)
{
    s.write(QString::fromUtf8(kApp), QStringLiteral("System"), QStringLiteral("AutoBackUp"),
            on ? QStringLiteral("1") : QStringLiteral("0"));
}

QString backUpPath(const SettingsStore& s)
{
    return s.read(QString::fromUtf8(kApp), QStringLiteral("System"), QStringLiteral("BackUpPath"));
}

void setBackUpPath(SettingsStore& s, const QString& folder)
{
    s.write(QString::fromUtf8(kApp), QStringLiteral("System"), QStringLiteral("BackUpPath"),
            folder);
}

QString programName()
{
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // E.g. a program file named Tolvane2 keeps its archive number in tolvane2.ini, because fileIn
    // lower-cases the name.
    return name.isEmpty() ? QString::fromUtf8(kApp) : name;
}

QString nextArchiveNumber(const SettingsStore& s, const QString& programName)
{
    // When programName is Tolvane this is the same file as the System settings, and findChild
    // makes "system" reuse its existing [System] group.
    return s.read(programName, QStringLiteral("system"), QStringLiteral("DanHao"),
                  QStringLiteral("0"));
}

void setNextArchiveNumber(SettingsStore& s, const QString& programName, qint64 number)
{
    // The number is stored as decimal text.
    s.write(programName, QStringLiteral("system"), QStringLiteral("DanHao"),
            QString::number(number));
}

bool largeItemBoxShown(const SettingsStore& s)
{
    // Only the exact text "1" counts as shown.
    return s.read(QString::fromUtf8(kApp), QStringLiteral("System"),
                  QStringLiteral("自定义项目显示"), QStringLiteral("0")) == QStringLiteral("1");
}

void setLargeItemBoxShown(SettingsStore& s, bool shown)
{
    s.write(QString::fromUtf8(kApp), QStringLiteral("System"), QStringLiteral("自定义项目显示"),
            shown ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace setting

}  // namespace tolvane
