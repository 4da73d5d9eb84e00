/*
 * Tests how the main window opens and drives the archive window inside its MDI workspace.
 * showArchiveWindow, the menu and toolbar actions and a query hit all lead to one ArchiveWindow
 * subwindow, which is created when none exists and otherwise restored and activated. The archive
 * window opens record card and photo windows as top-level children of the main window. Answers
 * queued on the test session's dialogs decide the exit and unsaved-edit questions asked when the
 * main window closes. A missing data file closes the main window instead of opening the archive.
 */
#include "TestData.h"
#include "archive/ArchiveWindow.h"
#include "archive/PhotoBox.h"
#include "archive/PhotoWindow.h"
#include "archive/RecordCardWindow.h"
#include "archive/RecordNavigator.h"
#include "query/QueryWindow.h"
#include "shell/MainWindow.h"
#include "ui_ArchiveWindow.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <functional>

using namespace tolvane;

namespace {

// Finds archive windows by checking the widget inside each workspace subwindow, so the tests can
// count how many are open.
QList<ArchiveWindow*> archiveWindows(MainWindow& w)
{
    QList<ArchiveWindow*> found;
    for (QMdiSubWindow* sub : w.workspace()->subWindowList())
        if (auto* a = qobject_cast<ArchiveWindow*>(sub->widget())) found << a;
    return found;
}

}  // namespace

TEST(MainWindowArchive, OpensOneArchiveWindowAndBringsItBackToTheFront)
{
    // The session starts with two archive rows, and the caption shows the total of 2 with the
    // second row current.
    test::TestSession t(2);
    MainWindow w;
    w.setUpMenus();
    w.show();
    w.showArchiveWindow();
    ASSERT_EQ(archiveWindows(w).size(), 1);
    ArchiveWindow* archive = archiveWindows(w).front();
    auto* sub = qobject_cast<QMdiSubWindow*>(archive->parentWidget());
    EXPECT_EQ(sub->pos(), ArchiveWindow::windowPosition());
    // The archive subwindow offers no maximise button.
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(archive->ui().dta->caption(), QStringLiteral("共:2 个档案；第 2个"));

    sub->showMinimized();
    // On a minimised window, the menu item restores and activates the existing one instead of
    // opening a second.
    w.menuItem(QStringLiteral("mnuDangan"))->trigger();
    EXPECT_EQ(archiveWindows(w).size(), 1);
    EXPECT_FALSE(sub->isMinimized());
    EXPECT_EQ(w.workspace()->activeSubWindow(), sub);

    // Closed, it is made afresh the next time.
    sub->close();
    // Processing events lets the closed subwindow be removed before the list is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(archiveWindows(w).isEmpty());
    w.showArchiveWindow();
    EXPECT_EQ(archiveWindows(w).size(), 1);
    // A queued Yes answers the exit question that closing the main window asks.
    t.dialogs().answer(Dialogs::Answer::Yes);
    w.close();
}

TEST(MainWindowArchive, AMissingDataFileClosesTheMainWindow)
{
    test::TestSession t;
    MainWindow w;
    w.setUpMenus();
    w.show();
    // Points the session at a file that does not exist in the test folder.
    t.session().dataPath = t.file().folder() + QStringLiteral("/gone.dat");
    t.dialogs().answer(Dialogs::Answer::Yes);  // to "退出系统吗?"
    w.showArchiveWindow();
    EXPECT_TRUE(archiveWindows(w).isEmpty());
    // The first dialog reports the failed open, and its text begins with 3024 on a line of its
    // own.
    EXPECT_TRUE(t.dialogs().texts().constFirst().startsWith(QStringLiteral("3024\n")));
    // The main window closes only once events run, so the test waits for it to hide.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }));
    EXPECT_EQ(t.dialogs().texts().constLast(), QStringLiteral("退出系统吗?"));
}

TEST(MainWindowArchive, PrintAndPhotoClicksOpenTheirWindowsOwnedByTheMainWindow)
{
    test::TestSession t(2);
    MainWindow w;
    w.setUpMenus();
    w.show();
    w.showArchiveWindow();
    ASSERT_EQ(archiveWindows(w).size(), 1);
    const Ui::ArchiveWindow& ui = archiveWindows(w).front()->ui();

    QTest::mouseClick(ui.cmdPrint, Qt::LeftButton);
    QList<RecordCardWindow*> cards = w.findChildren<RecordCardWindow*>();
    ASSERT_EQ(cards.size(), 1);
    EXPECT_TRUE(cards.front()->isVisible());
    EXPECT_TRUE(cards.front()->isWindow());
    // The card shows the number currently in txtBanHao.
    EXPECT_EQ(cards.front()->card().number, ui.txtBanHao->text());
    QTest::mouseClick(ui.cmdPrint, Qt::LeftButton);
    // A second print click reuses the open card window rather than making another.
    EXPECT_EQ(w.findChildren<RecordCardWindow*>().size(), 1);

    QTest::mouseClick(ui.Img2, Qt::LeftButton);
    QList<PhotoWindow*> photos = w.findChildren<PhotoWindow*>();
    ASSERT_EQ(photos.size(), 1);
    EXPECT_TRUE(photos.front()->isVisible());
    EXPECT_TRUE(photos.front()->isWindow());

    t.dialogs().answer(Dialogs::Answer::Yes);
    w.close();
}

namespace {

// The main window, active, over two rows with its archive window open.
class MainWithArchive : public ::testing::Test {
protected:
    void SetUp() override
    {
        w.setUpMenus();
        w.show();
        w.activateWindow();
        // Later focus checks depend on the main window being active, so setup waits for that
        // first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.showArchiveWindow();
        ASSERT_EQ(archiveWindows(w).size(), 1);
        archive = archiveWindows(w).front();
    }

    // Members are built in declaration order, so the session exists before the main window is
    // constructed.
    test::TestSession t{2};
    MainWindow w;
    ArchiveWindow* archive = nullptr;
};

}  // namespace

TEST_F(MainWithArchive, ClosingTheProgramAsksForAnEditedRowAndGoingBackKeepsItRunning)
{
    QTest::mouseClick(archive->ui().cmdEdit, Qt::LeftButton);
    archive->ui().txtName->setText(QStringLiteral("李四"));

    // The answers are used in order: Yes to the exit question, then Cancel to the unsaved-edit
    // question. The close is therefore refused and the edit stays open.
    t.dialogs().answer(Dialogs::Answer::Yes).answer(Dialogs::Answer::Cancel);
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(archiveWindows(w).size(), 1);
    EXPECT_EQ(archive->mode(), ArchiveWindow::Edit);
    EXPECT_EQ(t.dialogs().texts().size(), 2);
    EXPECT_TRUE(t.dialogs().texts().constLast().startsWith(QStringLiteral("对这条档案的修改还没有保存。")));

    // Saved on the way out.
    t.dialogs().answer(Dialogs::Answer::Yes).answer(Dialogs::Answer::Yes);
    // Answering Yes to both questions saves the edit and closes the window. The row is then read
    // through a fresh connection.
    EXPECT_TRUE(w.close());
    EXPECT_EQ(t.file().open()->scalar("SELECT 姓名 FROM dangan WHERE rowid = 2").toString(),
              QStringLiteral("李四"));
}

TEST(MainWindowArchive, TheRecordButtonOnAnEmptyArchiveSaysThereIsNothingToList)
{
    // Runs with an empty archive and with two rows; only the empty one shows the message.
    for (qint64 rows : {0, 2}) {
        test::TestSession t(rows);
        MainWindow w;
        w.setUpMenus();
        w.show();
        w.findChild<QAction*>(QStringLiteral("tbrJiLu"))->trigger();
        EXPECT_EQ(t.dialogs().texts(),
                  rows == 0 ? QStringList{"还没有任何档案，没有可以列出的记录。"} : QStringList{})
            << rows;
        t.dialogs().answer(Dialogs::Answer::Yes);
        w.close();
    }
}

// Brought to the front from the toolbar or a query hit, the archive window
// has the focus where the work is and keeps its designed size, also when the
// window it comes from is maximised.
TEST_F(MainWithArchive, BroughtToTheFrontItsFocusIsWhereTheWorkIsAndItIsNeverMaximised)
{
    const Ui::ArchiveWindow& u = archive->ui();
    auto* sub = qobject_cast<QMdiSubWindow*>(archive->parentWidget());
    const QSize designed = sub->size();
    // Right after opening, the focus is on cmdNew.
    EXPECT_EQ(QApplication::focusWidget(), u.cmdNew);

    struct Way {
        const char* what;
        std::function<void()> bringBack;
    };
    const Way ways[] = {
        {"toolbar", [&] { w.findChild<QAction*>(QStringLiteral("tbrDangAn"))->trigger(); }},
        {"menu", [&] { w.menuItem(QStringLiteral("mnuDangan"))->trigger(); }},
        {"query hit", [&] { w.locateInArchiveWindow(QStringLiteral("1")); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        // 查询 opens the query window maximised and keeps the focus on itself.
        QTest::mouseClick(u.cmdQuery, Qt::LeftButton);
        // The query window is now the active subwindow, so bringing the archive back is a real
        // change of window.
        ASSERT_NE(w.workspace()->activeSubWindow(), sub);
        way.bringBack();
        EXPECT_EQ(w.workspace()->activeSubWindow(), sub);
        EXPECT_EQ(QApplication::focusWidget(), u.cmdNew)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                            : std::string("none"));
        // Un-maximising can take effect only after events run, so the test waits for it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !sub->isMaximized(); }));
        EXPECT_EQ(sub->size(), designed);
        // The maximised window it came from stays as it was, behind it.
        EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(QueryWindow::openInstance()->parentWidget())
                        ->isMaximized());
    }

    // While a row is edited: the field last worked in.
    QTest::mouseClick(u.cmdEdit, Qt::LeftButton);
    // Focus is set inside the edited row; bringing the window back must restore it there, not on
    // cmdNew.
    u.txtName->setFocus(Qt::TabFocusReason);
    w.showQueryWindow();
    ASSERT_NE(w.workspace()->activeSubWindow(), sub);
    w.findChild<QAction*>(QStringLiteral("tbrDangAn"))->trigger();
    EXPECT_EQ(QApplication::focusWidget(), u.txtName);

    t.dialogs().answer(Dialogs::Answer::Yes);
    w.close();
}
