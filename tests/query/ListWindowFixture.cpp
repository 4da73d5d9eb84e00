/*
 * Builds tables of numbered rows, opens them as snapshots ordered by number, and fills the single
 * list window from them. Tables are named after their row count, so a table is made once and
 * reused by later fills of that size. firstText and lastText read column 0 of the first and last
 * shown rows, or give an empty string when the page is empty.
 */
#include "ListWindowFixture.h"

namespace tolvane::test {

void ListWindowFixture::makeTable(const QString& name, int rows)
{
    db().execute(QStringLiteral("CREATE TABLE \"%1\" (号 INTEGER, 名 VARCHAR(20))").arg(name));
    // The recursive count starts at 1 and goes on while x < rows, so rows 0 still yields x = 1.
    // The outer x <= rows then drops it, leaving the table empty. For rows 3 it yields 1, 2, 3
    // named 第1行 to 第3行.
    db().execute(QStringLiteral("INSERT INTO \"%1\" (号, 名) WITH RECURSIVE c(x) AS "
                                "(SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ?) "
                                "SELECT x, '第' || x || '行' FROM c WHERE x <= ?")
                     .arg(name),
                 {rows, rows});
}

std::unique_ptr<Recordset> ListWindowFixture::numbered(const QString& table)
{
    return Recordset::open(db(), QStringLiteral("SELECT 号, 名 FROM \"%1\" ORDER BY 号").arg(table),
                           Recordset::Type::Snapshot);
}

ListWindow* ListWindowFixture::fill(int rows, const QString& title)
{
    const QString table = QStringLiteral("n%1").arg(rows);
    // e.g. 250 rows gives table n250, created on its first use only.
    if (!db().hasTable(table)) makeTable(table, rows);
    ListWindow* w = ListWindow::instance();
    w->setTitle(title);
    w->fill(true, numbered(table));
    return w;
}

QString ListWindowFixture::firstText(const ListWindow* w)
{
    return w->ui().Lvw->rowCount() ? w->ui().Lvw->text(0, 0) : QString();
}

QString ListWindowFixture::lastText(const ListWindow* w)
{
    return w->ui().Lvw->rowCount() ? w->ui().Lvw->text(w->ui().Lvw->rowCount() - 1, 0) : QString();
}

}  // namespace tolvane::test
