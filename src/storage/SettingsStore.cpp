#include "SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace tolvane {

namespace {

QString findChild(const QStringList& names, const QString& wanted)
{
    for (const QString& n : names)
        if (n.compare(wanted, Qt::CaseInsensitive) == 0) return n;
    return wanted;
}

}  // namespace

SettingsStore::SettingsStore(QString folder) : folder_(std::move(folder))
{
    if (folder_.isEmpty())
        folder_ = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                  QStringLiteral("/Tolvane");
}

QString SettingsStore::fileFor(const QString& application) const
{
    // File names on this system are case-sensitive; the store's are not.
    return QDir(folder_).filePath(application.toLower() + QStringLiteral(".ini"));
}

QString SettingsStore::read(const QString& application, const QString& section, const QString& key,
                            const QString& defaultValue) const
{
    QSettings ini(fileFor(application), QSettings::IniFormat);
    const QString group = findChild(ini.childGroups(), section);
    ini.beginGroup(group);
    const QString name = findChild(ini.childKeys(), key);
    const QVariant v = ini.value(name);
    ini.endGroup();
    return v.isValid() ? v.toString() : defaultValue;
}

void SettingsStore::write(const QString& application, const QString& section, const QString& key,
                          const QString& value)
{
    QDir().mkpath(folder_);
    QSettings ini(fileFor(application), QSettings::IniFormat);
    const QString group = findChild(ini.childGroups(), section);
    ini.beginGroup(group);
    ini.setValue(findChild(ini.childKeys(), key), value);
    ini.endGroup();
    ini.sync();
}

namespace setting {

QString dataPath(const SettingsStore& s)
{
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

QString initialPassword(const SettingsStore& s)
{
    return s.read(QString::fromUtf8(kApp), QStringLiteral("App"), QStringLiteral("InitialPassword"),
                  QString::fromUtf8(kInitialPasswordDefault));
}

QString title(const SettingsStore& s)
{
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
    return name.isEmpty() ? QString::fromUtf8(kApp) : name;
}

QString nextArchiveNumber(const SettingsStore& s, const QString& programName)
{
    return s.read(programName, QStringLiteral("system"), QStringLiteral("DanHao"),
                  QStringLiteral("0"));
}

void setNextArchiveNumber(SettingsStore& s, const QString& programName, qint64 number)
{
    s.write(programName, QStringLiteral("system"), QStringLiteral("DanHao"),
            QString::number(number));
}

bool largeItemBoxShown(const SettingsStore& s)
{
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
