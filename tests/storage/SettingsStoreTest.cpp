#include "storage/SettingsStore.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tolvane;

TEST(SettingsStore, GivesDefaultsToAFreshUser)
{
    QTemporaryDir dir;
    SettingsStore s(dir.path());
    EXPECT_EQ(setting::dataPath(s), QString());
    EXPECT_EQ(setting::title(s), QStringLiteral("Tolvane"));
    EXPECT_EQ(setting::dataKey(s), QStringLiteral("52086147302958"));
    EXPECT_EQ(s.read("Tolvane", "System", "AutoBackUp", "0"), QStringLiteral("0"));
    EXPECT_EQ(s.read("tolvane", "system", "DanHao", "0"), QStringLiteral("0"));
}

TEST(SettingsStore, ComparesNamesWithoutCaseAndKeepsChineseText)
{
    QTemporaryDir dir;
    SettingsStore s(dir.path());
    const QString path = QStringLiteral("/srv/档案室/数据 2026/dangan.dat");
    setting::setDataPath(s, path);
    EXPECT_EQ(s.read("TOLVANE", "app", "datapath"), path);
    s.write("tolvane", "APP", "DATAPATH", path + "x");  // same key, replaced
    EXPECT_EQ(SettingsStore(dir.path()).read("Tolvane", "App", "DataPath"), path + "x");
    s.write("Tolvane", "System", "自定义项目显示", "1");
    EXPECT_EQ(s.read("Tolvane", "SYSTEM", "自定义项目显示"), QStringLiteral("1"));

    QTemporaryDir otherUser;
    EXPECT_EQ(setting::dataPath(SettingsStore(otherUser.path())), QString());
}

namespace {

void writeIni(const QString& folder, const QString& text)
{
    QDir().mkpath(folder);
    QFile f(folder + QStringLiteral("/tolvane.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

}  // namespace

// An office sets the data file and its key once per workstation; each user's
// own value still wins, and names match without case across the files.
TEST(SettingsStore, ReadsTheSystemWideFileBelowTheUsersOwn)
{
    QTemporaryDir dir;
    const QString user = dir.filePath("user"), office = dir.filePath("etc"),
                  vendor = dir.filePath("vendor");
    writeIni(office, "[APP]\nDATAPATH=/srv/档案室/dangan.dat\ndatakey=office-key\n");
    writeIni(vendor, "[App]\nDataPath=/opt/dangan.dat\nTitle=vendor\n[System]\nTitle=某区就业服务中心\n");
    SettingsStore s(user, {office, vendor});

    struct Case {
        const char* section;
        const char* key;
        QString expected;
    };
    const Case before[] = {
        {"App", "DataPath", "/srv/档案室/dangan.dat"},  // the first system folder wins
        {"app", "DataKey", "office-key"},
        {"SYSTEM", "title", "某区就业服务中心"},
        {"System", "AutoBackUp", "default"},
    };
    for (const Case& c : before)
        EXPECT_EQ(s.read("Tolvane", c.section, c.key, "default"), c.expected) << c.key;

    s.write("Tolvane", "app", "datakey", "my-own-key");
    EXPECT_EQ(setting::dataKey(s), QStringLiteral("my-own-key"));
    EXPECT_EQ(setting::dataKey(SettingsStore(office)), QStringLiteral("office-key"));

    // Writing what is read already keeps the user's file free of it, so the
    // office can move the data file later for everyone.
    setting::setDataPath(s, QStringLiteral("/srv/档案室/dangan.dat"));
    writeIni(office, "[App]\nDataPath=/srv/新/dangan.dat\n");
    EXPECT_EQ(setting::dataPath(s), QStringLiteral("/srv/新/dangan.dat"));
    EXPECT_EQ(s.unreadableFiles("Tolvane"), QStringList());

    // A folder of its own has no system-wide layer.
    EXPECT_EQ(setting::dataPath(SettingsStore(user)), QString());
}

TEST(SettingsStore, WritesFilesOnlyItsUserCanRead)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("Tolvane");
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    SettingsStore s(folder);
    s.write("Tolvane", "App", "DataKey", "office-key");
    const QString file = folder + QStringLiteral("/tolvane.ini");
    EXPECT_EQ(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser), ownerOnly);
    EXPECT_EQ(setting::dataKey(s), QStringLiteral("office-key"));

    // A file made readable by others (by hand, or by an older version) is
    // made private again at the next write.
    QFile::setPermissions(file, ownerOnly | QFile::ReadGroup | QFile::ReadOther);
    setting::setTitle(s, QStringLiteral("某区"));
    EXPECT_EQ(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser), ownerOnly);
    EXPECT_EQ(setting::dataKey(s), QStringLiteral("office-key"));
    EXPECT_EQ(setting::title(s), QStringLiteral("某区"));
}
