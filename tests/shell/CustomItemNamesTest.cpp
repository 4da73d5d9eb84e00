// A custom item name is a name and nothing else: every list and find the
// windows build shows the item under it, whatever the name holds (SQL words,
// quotes, brackets, a comment).
#include "TestData.h"
#include "archive/ArchiveWindow.h"
#include "query/ListView.h"
#include "query/ListWindow.h"
#include "query/QueryWindow.h"
#include "shell/MainWindow.h"
#include "ui_ArchiveWindow.h"
#include "ui_QueryWindow.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace tolvane;

namespace {

// The main window over three archive rows whose custom item 2 is shown under
// name and holds "值" and the row's number.
struct NamedItem {
    test::TestSession t{3};
    MainWindow w;
    explicit NamedItem(const QString& name)
    {
        Database& db = *t.session().database;
        db.execute(QStringLiteral("UPDATE dangansetup SET Item2 = 1"));
        db.execute(QStringLiteral("UPDATE Item SET 项目名称 = ? WHERE Item = 'Item2'"), {name});
        db.execute(QStringLiteral("UPDATE dangan SET Item2 = '值' || 编号"));
        w.setUpMenus();
        w.show();
    }
    ~NamedItem()
    {
        t.dialogs().answer(Dialogs::Answer::Yes);
        w.close();
    }
    template <typename Window>
    Window* window()
    {
        for (QMdiSubWindow* sub : w.workspace()->subWindowList())
            if (auto* v = qobject_cast<Window*>(sub->widget())) return v;
        return nullptr;
    }
    // The list window's rows: count, and item 2 of the first row under name.
    QString listed(const QString& name)
    {
        ListWindow* list = ListWindow::openInstance();
        if (!list || !list->records()) return QStringLiteral("<no list>");
        Recordset& rows = *list->records();
        if (!rows.hasField(name)) return QStringLiteral("<no column>");
        rows.moveFirst();
        return QStringLiteral("%1 %2").arg(rows.count()).arg(rows.value(name).toString());
    }
    // The query window's own list: hit count, and item 2 of the first hit.
    QString hits(QueryWindow& query, const QString& name)
    {
        const ListView& view = *query.ui().LV;
        const qsizetype column = view.columnNames().indexOf(name);
        if (column < 0) return QStringLiteral("<no column>");
        if (view.rowCount() == 0) return QStringLiteral("0");
        return QStringLiteral("%1 %2").arg(view.rowCount()).arg(view.text(0, int(column)));
    }
};

}  // namespace

TEST(CustomItemNames, ListAndFindWhateverTheNameHolds)
{
    const char* names[] = {
        "x FROM SysUser WHERE y", "a\"b'c", "[x]", "x ORDER BY 1 --", "档案 类别", "Item2",
    };
    for (const char* raw : names) {
        const QString name = QString::fromUtf8(raw);
        NamedItem m(name);

        m.w.showArchiveWindow();
        ArchiveWindow* archive = m.window<ArchiveWindow>();
        ASSERT_NE(archive, nullptr) << raw;
        archive->ui().cmdList->click();
        EXPECT_EQ(m.listed(name), QStringLiteral("3 值1")) << "archive window's list: " << raw;

        const Recordset* before = ListWindow::instance()->records();
        m.w.showArchiveList();
        EXPECT_NE(ListWindow::instance()->records(), before) << raw;
        EXPECT_EQ(m.listed(name), QStringLiteral("3 值1")) << "toolbar list: " << raw;

        m.w.showQueryWindow();
        QueryWindow* query = m.window<QueryWindow>();
        ASSERT_NE(query, nullptr) << raw;
        query->ui().txtBanHao->setText(QStringLiteral("2"));
        query->ui().cmdFind->click();
        EXPECT_EQ(m.hits(*query, name), QStringLiteral("1 值2")) << "exact find: " << raw;
        query->ui().txtBanHao->clear();
        query->ui().cmdBeginFind->click();
        EXPECT_EQ(m.hits(*query, name), QStringLiteral("3 值1")) << "fuzzy search: " << raw;
        before = ListWindow::instance()->records();
        query->ui().cmdView->click();
        EXPECT_NE(ListWindow::instance()->records(), before) << raw;
        EXPECT_EQ(m.listed(name), QStringLiteral("3 值1")) << "search result listed: " << raw;

        EXPECT_TRUE(m.t.dialogs().shown().isEmpty())
            << raw << ": " << m.t.dialogs().texts().join(u'|').toStdString();
    }
}
