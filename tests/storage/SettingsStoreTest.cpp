#include "storage/SettingsStore.h"

#include <gtest/gtest.h>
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
