// A save that waits for another workstation's write: the wait pointer while it
// waits, and afterwards the message that nothing was saved.
#include "TestData.h"
#include "app/LockWaitCursor.h"
#include "archive/ArchiveWindow.h"
#include "storage/EngineError.h"
#include "ui_ArchiveWindow.h"

#include <gtest/gtest.h>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

using namespace tolvane;

namespace {

// The override pointer's shape, or -1 without one.
int overridePointer()
{
    const QCursor* c = QGuiApplication::overrideCursor();
    return c ? static_cast<int>(c->shape()) : -1;
}

constexpr int kWait = Qt::WaitCursor;
constexpr int kBusy = Qt::BusyCursor;

}  // namespace

TEST(LockWaitCursor, ShowsTheWaitPointerForEveryWaitAndPutsBackWhatWasShown)
{
    const auto observe = lockWaitCursor();
    // The program's own pointer of a long piece of work stays underneath.
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    const struct {
        bool waiting;
        int pointer;  // afterwards
    } steps[] = {
        {true, kWait}, {true, kWait}, {false, kWait}, {false, kBusy},
        // An end without a begin puts back nothing.
        {false, kBusy},
    };
    for (const auto& step : steps) {
        observe(step.waiting);
        EXPECT_EQ(overridePointer(), step.pointer) << step.waiting;
    }
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(overridePointer(), -1);
}

TEST(LockWaitCursor, ASaveThatWaitsInVainShowsThePointerThenThatNothingWasSaved)
{
    test::TestSession t(1);
    Database& db = *t.session().database;
    db.setLockTimeout(600);
    QList<int> pointers;  // the pointer as each notice left it
    const auto observe = lockWaitCursor();
    Database::setWaitObserver([&](bool waiting) {
        observe(waiting);
        pointers << overridePointer();
    });
    ArchiveWindow window;
    ASSERT_TRUE(window.load());
    window.show();
    window.ui().cmdEdit->click();
    window.ui().txtName->setText(QStringLiteral("甲改"));
    {
        // Another workstation writes for longer than this one waits.
        auto other = t.file().open();
        WriteTransaction writing(*other);
        window.ui().cmdEdit->click();
    }
    Database::setWaitObserver({});
    EXPECT_EQ(pointers, QList<int>({kWait, -1}));
    const QString message = lockedByOtherWorkstation(false).description();
    EXPECT_TRUE(message.contains(QStringLiteral("另一个工作站正在写入"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("没有保存"))) << message.toStdString();
    EXPECT_EQ(t.dialogs().texts(), QStringList{message});
    EXPECT_EQ(window.mode(), ArchiveWindow::Edit);
    EXPECT_EQ(window.ui().txtName->text(), QStringLiteral("甲改"));
    EXPECT_NE(db.scalar(QStringLiteral("SELECT 姓名 FROM dangan")).toString(),
              QStringLiteral("甲改"));

    // Once the other workstation is done, the same save goes through.
    window.ui().cmdEdit->click();
    EXPECT_EQ(window.mode(), ArchiveWindow::Browse);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT 姓名 FROM dangan")).toString(),
              QStringLiteral("甲改"));
}
