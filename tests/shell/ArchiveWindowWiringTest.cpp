#include "TestData.h"
#include "archive/ArchiveWindow.h"
#include "archive/PhotoBox.h"
#include "archive/PhotoWindow.h"
#include "archive/RecordCardWindow.h"
#include "archive/RecordNavigator.h"
#include "shell/MainWindow.h"
#include "ui_ArchiveWindow.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

using namespace tolvane;

namespace {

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
    test::TestSession t(2);
    MainWindow w;
    w.setUpMenus();
    w.show();
    w.showArchiveWindow();
    ASSERT_EQ(archiveWindows(w).size(), 1);
    ArchiveWindow* archive = archiveWindows(w).front();
    auto* sub = qobject_cast<QMdiSubWindow*>(archive->parentWidget());
    EXPECT_EQ(sub->pos(), ArchiveWindow::windowPosition());
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(archive->ui().dta->caption(), QStringLiteral("共:2 个档案；第 2个"));

    sub->showMinimized();
    w.menuItem(QStringLiteral("mnuDangan"))->trigger();
    EXPECT_EQ(archiveWindows(w).size(), 1);
    EXPECT_FALSE(sub->isMinimized());
    EXPECT_EQ(w.workspace()->activeSubWindow(), sub);

    // Closed, it is made afresh the next time.
    sub->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(archiveWindows(w).isEmpty());
    w.showArchiveWindow();
    EXPECT_EQ(archiveWindows(w).size(), 1);
    t.dialogs().answer(Dialogs::Answer::Yes);
    w.close();
}

TEST(MainWindowArchive, AMissingDataFileClosesTheMainWindow)
{
    test::TestSession t;
    MainWindow w;
    w.setUpMenus();
    w.show();
    t.session().dataPath = t.file().folder() + QStringLiteral("/gone.dat");
    t.dialogs().answer(Dialogs::Answer::Yes);  // to "退出系统吗?"
    w.showArchiveWindow();
    EXPECT_TRUE(archiveWindows(w).isEmpty());
    EXPECT_TRUE(t.dialogs().texts().constFirst().startsWith(QStringLiteral("3024\n")));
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
    EXPECT_EQ(cards.front()->card().number, ui.txtBanHao->text());
    QTest::mouseClick(ui.cmdPrint, Qt::LeftButton);
    EXPECT_EQ(w.findChildren<RecordCardWindow*>().size(), 1);

    QTest::mouseClick(ui.Img2, Qt::LeftButton);
    QList<PhotoWindow*> photos = w.findChildren<PhotoWindow*>();
    ASSERT_EQ(photos.size(), 1);
    EXPECT_TRUE(photos.front()->isVisible());
    EXPECT_TRUE(photos.front()->isWindow());

    t.dialogs().answer(Dialogs::Answer::Yes);
    w.close();
}

TEST(MainWindowArchive, ClosingTheProgramAsksForAnEditedRowAndGoingBackKeepsItRunning)
{
    test::TestSession t(2);
    MainWindow w;
    w.setUpMenus();
    w.show();
    w.showArchiveWindow();
    ASSERT_EQ(archiveWindows(w).size(), 1);
    ArchiveWindow* archive = archiveWindows(w).front();
    QTest::mouseClick(archive->ui().cmdEdit, Qt::LeftButton);
    archive->ui().txtName->setText(QStringLiteral("李四"));

    t.dialogs().answer(Dialogs::Answer::Yes).answer(Dialogs::Answer::Cancel);
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(archiveWindows(w).size(), 1);
    EXPECT_EQ(archive->mode(), ArchiveWindow::Edit);
    EXPECT_EQ(t.dialogs().texts().size(), 2);
    EXPECT_TRUE(t.dialogs().texts().constLast().startsWith(QStringLiteral("对这条档案的修改还没有保存。")));

    // Saved on the way out.
    t.dialogs().answer(Dialogs::Answer::Yes).answer(Dialogs::Answer::Yes);
    EXPECT_TRUE(w.close());
    EXPECT_EQ(t.file().open()->scalar("SELECT 姓名 FROM dangan WHERE rowid = 2").toString(),
              QStringLiteral("李四"));
}
