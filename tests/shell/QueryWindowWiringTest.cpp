// The main window opens the query window from its menu, its toolbar and the
// archive entry window, and a double-click on a hit locates it in the archive
// entry window.
#include "TestData.h"
#include "archive/ArchiveWindow.h"
#include "query/ListView.h"
#include "query/QueryWindow.h"
#include "shell/MainWindow.h"
#include "ui_ArchiveWindow.h"
#include "ui_QueryWindow.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

using namespace tolvane;

namespace {

struct MainWindowSetUp {
    test::TestSession t;
    MainWindow w;
    explicit MainWindowSetUp(qint64 rows) : t(rows)
    {
        w.setUpMenus();
        w.show();
    }
    ~MainWindowSetUp()
    {
        t.dialogs().answer(Dialogs::Answer::Yes);
        w.close();
    }
    template <typename Window>
    QList<Window*> windows()
    {
        QList<Window*> found;
        for (QMdiSubWindow* sub : w.workspace()->subWindowList())
            if (auto* v = qobject_cast<Window*>(sub->widget())) found << v;
        return found;
    }
    // Double-clicks the first cell of the query window's row.
    void doubleClick(QueryWindow* query, int row)
    {
        query->ui().LV->scrollTo(query->ui().LV->cell(row));
        const QPoint at(20, query->ui().LV->visualRect(query->ui().LV->cell(row)).center().y());
        QTest::mouseClick(query->ui().LV->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(query->ui().LV->viewport(), Qt::LeftButton, {}, at);
    }
};

}  // namespace

TEST(MainWindowQuery, MenuToolbarAndArchiveWindowShowOneMaximisedQueryWindow)
{
    MainWindowSetUp m(3);
    m.w.menuItem(QStringLiteral("mnuQuery"))->trigger();
    ASSERT_EQ(m.windows<QueryWindow>().size(), 1);
    QueryWindow* query = m.windows<QueryWindow>().front();
    auto* sub = qobject_cast<QMdiSubWindow*>(query->parentWidget());
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(m.w.workspace()->activeSubWindow(), sub);

    m.w.showArchiveWindow();
    ASSERT_EQ(m.windows<ArchiveWindow>().size(), 1);
    QTest::mouseClick(m.windows<ArchiveWindow>().front()->ui().cmdQuery, Qt::LeftButton);
    EXPECT_EQ(m.windows<QueryWindow>(), QList<QueryWindow*>{query});
    EXPECT_EQ(m.w.workspace()->activeSubWindow(), sub);

    m.w.showArchiveWindow();
    m.w.findChild<QAction*>(QStringLiteral("tbrChaXun"))->trigger();
    EXPECT_EQ(m.windows<QueryWindow>(), QList<QueryWindow*>{query});
    EXPECT_EQ(m.w.workspace()->activeSubWindow(), sub);

    // Closed, it is made afresh with fresh values.
    query->ui().txtName->setText(QStringLiteral("张"));
    QTest::mouseClick(query->ui().Command1, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m.windows<QueryWindow>().isEmpty());
    m.w.showQueryWindow();
    ASSERT_EQ(m.windows<QueryWindow>().size(), 1);
    EXPECT_TRUE(m.windows<QueryWindow>().front()->ui().txtName->text().isEmpty());
}

TEST(MainWindowQuery, ADoubleClickedHitIsLocatedInTheArchiveWindowOpenedWhenNeeded)
{
    MainWindowSetUp m(5);
    m.w.showQueryWindow();
    QueryWindow* query = m.windows<QueryWindow>().front();
    query->ui().cmdFind->click();
    ASSERT_EQ(query->ui().LV->rowCount(), 5);

    // No archive window yet: it is opened, moved to the hit and brought forward.
    ASSERT_TRUE(m.windows<ArchiveWindow>().isEmpty());
    m.doubleClick(query, 1);
    ASSERT_EQ(m.windows<ArchiveWindow>().size(), 1);
    ArchiveWindow* archive = m.windows<ArchiveWindow>().front();
    EXPECT_EQ(archive->ui().txtBanHao->text(), QStringLiteral("2"));
    EXPECT_EQ(m.w.workspace()->activeSubWindow(), archive->parentWidget());

    // Open already: the same window moves to the next hit.
    m.w.showQueryWindow();
    m.doubleClick(query, 3);

    EXPECT_EQ(m.windows<ArchiveWindow>(), QList<ArchiveWindow*>{archive});
    EXPECT_EQ(archive->ui().txtBanHao->text(), QStringLiteral("4"));
    EXPECT_EQ(m.w.workspace()->activeSubWindow(), archive->parentWidget());

    // A hit deleted meanwhile is not found: the archive window stays where it
    // was and behind the query window.
    m.t.session().database->execute(QStringLiteral("DELETE FROM dangan WHERE 编号 = 5"));
    m.w.showQueryWindow();
    m.doubleClick(query, 4);
    EXPECT_EQ(archive->ui().txtBanHao->text(), QStringLiteral("4"));
    EXPECT_EQ(m.w.workspace()->activeSubWindow(), query->parentWidget());
    EXPECT_TRUE(m.t.dialogs().shown().isEmpty());
}
