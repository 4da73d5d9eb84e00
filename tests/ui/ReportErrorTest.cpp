/*
 * Checks reportError and fillComboFromField. Each reportError case installs a fresh
 * ScriptedDialogs, and the test reads back what was displayed through its shown() list and last()
 * entry. fillComboFromField runs against a record set of a temporary data file and fills a real
 * combo box.
 */
#include "ScriptedDialogs.h"
#include "TestData.h"
#include "storage/Recordset.h"
#include "ui/FillComboFromField.h"
#include "ui/ReportError.h"

#include <gtest/gtest.h>
#include <QComboBox>

using namespace tolvane;
using tolvane::test::ScriptedDialogs;

TEST(reportError, ShowsTheFixedTextForEachNumber)
{
    const QString desc = QStringLiteral("引擎的描述。");
    struct Case {
        int number;
        QString text;
    };
    const Case cases[] = {
        {3017, "记录内容太多!"},
        {3021, "没有当前记录!"},
        {3022, "重复的记录,请检查原因!"},
        {3126, "数据库版本不同，请升级为最新的数据库。如有问题，请与技术支持商联系！"},
        {3420, desc + "\r\r尝试退出系统后再重新启动收费系统继续操作！"},
        {3421, "由于数据类型不同或转换错误，导致更新数据失败!"},
        {3044, desc + "如有问题，请与程序开发商联系!"},
    };
    // Each case throws its number and calls reportError with no argument from inside the catch, so
    // the report comes from the exception in flight. A new ScriptedDialogs per case keeps the
    // expected count at exactly one box.
    for (const Case& c : cases) {
        ScriptedDialogs d;
        try {
            throw EngineError(c.number, desc);
        } catch (...) {
            reportError();
        }
        ASSERT_EQ(d.shown().size(), 1) << c.number;
        EXPECT_EQ(d.last().text, c.text) << c.number;
        EXPECT_EQ(d.last().icon, Dialogs::Icon::Warning) << c.number;
    }
    ScriptedDialogs silent;
    reportError(EngineError(364, desc));
    EXPECT_TRUE(silent.shown().isEmpty());
}

TEST(reportError, FallsBackToAnErrorBoxWhenShowingFails)
{
    ScriptedDialogs d;
    bool failed = false;
    // Only the first box fails. The error it throws must come back as a second, critical box whose
    // text is that error's message followed by the developer-contact suffix.
    d.onShown = [&](const ScriptedDialogs::Shown&) {
        if (!failed) {
            failed = true;
            throw std::runtime_error("显示失败");
        }
    };
    reportError(EngineError(3022, QStringLiteral("x")));
    ASSERT_EQ(d.shown().size(), 2);
    EXPECT_EQ(d.last().text, QStringLiteral("显示失败如有问题，请与程序开发商联系!"));
    EXPECT_EQ(d.last().icon, Dialogs::Icon::Critical);
}

TEST(fillComboFromField, SkipsNullsKeepsOrderAndLeavesTheSetPastItsEnd)
{
    test::TempDataFile file;
    auto db = file.open();
    auto users = Recordset::open(*db, QStringLiteral("SysUser"));
    for (const QVariant& name :
         {QVariant(QStringLiteral("乙")), QVariant(), QVariant(QStringLiteral("甲"))}) {
        users->addNew();
        users->setValue(QStringLiteral("Name"), name);
        users->update();
    }
    QComboBox combo;
    combo.addItem(QStringLiteral("旧"));
    fillComboFromField(*users, &combo, QStringLiteral("Name"));
    QStringList items;
    for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
    // The old item is gone, the null Name is skipped, and the remaining names keep record order.
    // The leading name comes from a row the new file already holds, since the test adds only 乙, a
    // null and 甲.
    EXPECT_EQ(items, (QStringList{"管理员", "乙", "甲"}));
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_TRUE(users->eof());
    EXPECT_THROW(fillComboFromField(*users, &combo, QStringLiteral("无此列")), EngineError);
}
