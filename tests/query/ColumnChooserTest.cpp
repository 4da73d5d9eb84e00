// The column chooser of the list window and the list window's output
// buttons: preview, print, selection print and export.
#include "ListWindowFixture.h"
#include "Modal.h"
#include "TabChain.h"
#include "query/ColumnChooser.h"
#include "query/ListFill.h"
#include "session/PrintOut.h"
#include "ui/ListPreview.h"
#include "ui/ListPrintEngine.h"
#include "ui_ColumnChooser.h"
#include "ui_ListPreview.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tolvane;
using Kind = test::ScriptedDialogs::Kind;

namespace {

// A list window over a table of four fields and three records.
struct Chooser : test::ListWindowFixture {
    // This is the list window singleton, filled with the four-field record set in the constructor.
    ListWindow* w = nullptr;

    // The columns have no declared types. Row 2 has a NULL 备注, which later appears as an empty
    // cell in the print document and the CSV export.
    Chooser()
    {
        db().execute(QStringLiteral("CREATE TABLE four (编号, 姓名, 性别, 备注)"));
        db().execute(QStringLiteral("INSERT INTO four VALUES ('1', '张三', '男', 'a')"));
        db().execute(QStringLiteral("INSERT INTO four VALUES ('2', '李四', '女', NULL)"));
        db().execute(QStringLiteral("INSERT INTO four VALUES ('3', '王五', '男', 'c')"));
        w = ListWindow::instance();
        w->setTitle(QStringLiteral("档案列表"));
        // A new fill shows every field, and it also clears any columns hidden earlier, as
        // ANewFillShowsEveryFieldAgain checks.
        w->fill(true, fourFields());
    }
    ~Chooser()
    {
        if (ColumnChooser* c = ColumnChooser::openInstance()) c->close();
        QCoreApplication::processEvents();
    }
    // Ordered by 编号, so list row k is the record whose number is k + 1. For example, row 1 is 李四.
    std::unique_ptr<Recordset> fourFields()
    {
        return Recordset::open(db(), QStringLiteral("SELECT * FROM four ORDER BY 编号"),
                               Recordset::Type::Snapshot);
    }
    // Opens the chooser as the operator does.
    ColumnChooser* open()
    {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // that return void.
        w->ui().cmdListCol->click();
        ColumnChooser* c = ColumnChooser::openInstance();
        EXPECT_NE(c, nullptr);
        return c;
    }
    // Reads the check states in list order, which follows the record set's field order: 编号, 姓名,
    // 性别, 备注.
    static QList<bool> ticks(const ColumnChooser* c)
    {
        QList<bool> on;
        for (int k = 0; k < c->ui().Lst->count(); ++k)
            on << (c->ui().Lst->item(k)->checkState() == Qt::Checked);
        return on;
    }
    static void tick(ColumnChooser* c, int k, bool on)
    {
        c->ui().Lst->item(k)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
};

// Notes what the next preview showed and closes it.
struct PreviewSeen {
    // Stays at -1 until a preview is seen, so a test can tell that no preview appeared at all.
    int pages = -1;
    std::unique_ptr<QObject> watch;
    PreviewSeen()
    {
        // Called for each modal widget while the watch lives. Clicking close ends the preview's
        // modal run, so the click that opened it returns. The scopes around each PreviewSeen limit
        // the watch to one output.
        watch = test::watchModal([this](QWidget* w) {
            if (auto* preview = qobject_cast<ListPreview*>(w)) {
                pages = preview->pageCount();
                preview->ui().cmdClose->click();
            }
        });
    }
};

}  // namespace

TEST(ColumnChooser, OpensOwnedByTheMainWindowWithTheFieldsTicked)
{
    Chooser f;
    // Cleared first so the check below shows that opening the chooser sets callingWindow.
    f.t.session().callingWindow.clear();
    ColumnChooser* c = f.open();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(f.t.session().callingWindow, QStringLiteral("fPView"));
    EXPECT_EQ(c->windowTitle(), QStringLiteral("输出列表项"));
    EXPECT_EQ(c->parentWidget(), &f.frame);
    EXPECT_TRUE(c->isWindow());
    EXPECT_FALSE(c->isModal());
    EXPECT_FALSE(c->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(c->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(c->minimumSize(), c->maximumSize());
    // The chooser must open centred on the main frame, within 8 pixels measured as a Manhattan
    // distance.
    EXPECT_LE((c->geometry().center() - f.frame.geometry().center()).manhattanLength(), 8);

    QStringList names;
    for (int k = 0; k < c->ui().Lst->count(); ++k) names << c->ui().Lst->item(k)->text();
    EXPECT_EQ(names, QStringList({"编号", "姓名", "性别", "备注"}));
    EXPECT_EQ(Chooser::ticks(c), QList<bool>({true, true, true, true}));

    const QList<QPushButton*> buttons = {c->ui().CmdList, c->ui().CmdOk, c->ui().cmdClear,
                                         c->ui().cmdAllSel, c->ui().CmdCanCel};
    const QStringList captions = {"输出 &T", "确定 &O", "重选 &R", "全选 &A", "关闭 &C"};
    // The buttons stand in one column to the right of the list, each starting below the bottom of
    // the one before it.
    for (int i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->text(), captions[i]);
        EXPECT_GT(buttons[i]->x(), c->ui().Lst->geometry().right());
        if (i > 0) {
            EXPECT_EQ(buttons[i]->x(), buttons[0]->x());
            EXPECT_GT(buttons[i]->y(), buttons[i - 1]->geometry().bottom());
        }
    }
    EXPECT_TRUE(c->ui().CmdList->isDefault());
    EXPECT_EQ(c->ui().CmdList->toolTip(), QStringLiteral("输出已选项到列表"));
    EXPECT_EQ(c->ui().CmdOk->toolTip(), QStringLiteral("输出已选项到列表并关闭窗口"));
    EXPECT_EQ(test::tabOrder(c),
              QStringList({"Lst", "CmdList", "CmdOk", "cmdClear", "cmdAllSel", "CmdCanCel"}));

    // A second click brings the same chooser to the front.
    EXPECT_EQ(f.open(), c);
}

TEST(ColumnChooser, OutputAppliesTheTicksAndSelectAllRestoresEveryColumn)
{
    Chooser f;
    ColumnChooser* c = f.open();
    // 重选 only clears the ticks. The list window keeps all four columns until 输出 applies them.
    c->ui().cmdClear->click();
    EXPECT_EQ(Chooser::ticks(c), QList<bool>({false, false, false, false}));
    // Nothing is applied before "输出 &T".
    EXPECT_EQ(f.w->ui().Lvw->columnCount(), 4);
    c->ui().CmdList->click();
    // With no column ticked, the list shows neither columns nor rows.
    EXPECT_EQ(f.w->ui().Lvw->columnCount(), 0);
    EXPECT_EQ(f.w->ui().Lvw->rowCount(), 0);
    EXPECT_TRUE(c->isVisible());

    c->ui().cmdAllSel->click();
    c->ui().CmdList->click();
    EXPECT_EQ(f.w->ui().Lvw->columnNames(), QStringList({"编号", "姓名", "性别", "备注"}));
    EXPECT_EQ(f.w->ui().Lvw->rowCount(), 3);

    // Some fields hidden: the first shown field gives the row text.
    Chooser::tick(c, 0, false);
    // Fields 0 and 2 are now unticked; 姓名, the first field left, gives the row text checked below.
    Chooser::tick(c, 2, false);
    c->ui().CmdList->click();
    EXPECT_EQ(f.w->ui().Lvw->columnNames(), QStringList({"姓名", "备注"}));
    EXPECT_EQ(f.w->ui().Lvw->text(1, 0), QStringLiteral("李四"));
    // The hidden fields are stored by name, not by position, which is what lets them follow a
    // field to another list.
    EXPECT_EQ(f.t.session().hiddenColumns, QSet<QString>({"编号", "性别"}));

    // Enter is "输出 &T" and keeps the chooser open; "确定 &O" applies and closes.
    Chooser::tick(c, 2, true);
    // Return in the list presses the default button, CmdList, so the columns are applied and the
    // chooser stays open.
    QTest::keyClick(c->ui().Lst, Qt::Key_Return);
    EXPECT_EQ(f.w->ui().Lvw->columnNames(), QStringList({"姓名", "性别", "备注"}));
    EXPECT_TRUE(c->isVisible());
    Chooser::tick(c, 3, false);
    c->ui().CmdOk->click();
    // The close takes effect during the event pass, so openInstance() is checked only after it.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.w->ui().Lvw->columnNames(), QStringList({"姓名", "性别"}));
    EXPECT_EQ(ColumnChooser::openInstance(), nullptr);

    // Reopened, it ticks what the flags show.
    EXPECT_EQ(Chooser::ticks(f.open()), QList<bool>({false, true, true, false}));
}

TEST(ColumnChooser, CloseAndEscapeApplyNothing)
{
    Chooser f;
    ColumnChooser* c = f.open();
    c->ui().cmdClear->click();
    // Closing discards the cleared ticks: no column goes and no name is stored as hidden.
    c->ui().CmdCanCel->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(ColumnChooser::openInstance(), nullptr);
    EXPECT_EQ(f.w->ui().Lvw->columnCount(), 4);
    EXPECT_TRUE(f.t.session().hiddenColumns.isEmpty());

    c = f.open();
    EXPECT_EQ(Chooser::ticks(c), QList<bool>({true, true, true, true}));
    Chooser::tick(c, 1, false);
    // Escape acts like the close button.
    QTest::keyClick(c->ui().Lst, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(ColumnChooser::openInstance(), nullptr);
    EXPECT_EQ(f.w->ui().Lvw->columnCount(), 4);
    EXPECT_TRUE(f.t.session().hiddenColumns.isEmpty());
}

TEST(ColumnChooser, ANewFillShowsEveryFieldAgain)
{
    Chooser f;
    ColumnChooser* c = f.open();
    Chooser::tick(c, 1, false);
    Chooser::tick(c, 3, false);
    c->ui().CmdOk->click();
    EXPECT_EQ(f.w->ui().Lvw->columnNames(), QStringList({"编号", "性别"}));

    // A new record set in the list window: every column again.
    f.w->fill(true, f.fourFields());
    // A new fill drops the earlier choice and shows all four columns again.
    EXPECT_EQ(f.w->ui().Lvw->columnNames(), QStringList({"编号", "姓名", "性别", "备注"}));

    // So does a list opened by source and title.
    c = f.open();
    Chooser::tick(c, 0, false);
    c->ui().CmdOk->click();
    EXPECT_EQ(f.w->ui().Lvw->columnCount(), 3);
    // Opening by table name and title fills the list window anew. That reset shows every column
    // again, and no dialog appears.
    showRecordList(QStringLiteral("four"), QStringLiteral("档案列表"));
    EXPECT_EQ(f.w->ui().Lvw->columnCount(), 4);
    EXPECT_EQ(f.w->ui().Lvw->rowCount(), 3);
    EXPECT_TRUE(f.t.dialogs().shown().isEmpty());
}

TEST(ColumnChooser, ItHidesTheSameFieldsOfTheNextResultListWhereverTheyStandUntilReset)
{
    Chooser f;
    ColumnChooser* c = f.open();
    // Unticks 姓名 and 性别, which are items 1 and 2.
    Chooser::tick(c, 1, false);  // 姓名
    Chooser::tick(c, 2, false);  // 性别
    c->ui().CmdOk->click();

    // A result list with other fields where those two stood in the list
    // window: they stay, and 姓名 and 性别 go wherever they stand.
    f.db().execute(
        QStringLiteral("CREATE TABLE result (编号, 出生年月, 工作时间, 性别, 姓名, 备注)"));
    // In result, 性别 and 姓名 stand at positions 4 and 5 of 6. fillListView removes them by name,
    // while 出生年月 and 工作时间, which stand at positions 1 and 2, stay.
    f.db().execute(QStringLiteral("INSERT INTO result VALUES (1, 2, 3, 4, 5, 6)"));
    ListView list;
    auto rs = Recordset::open(f.db(), QStringLiteral("result"), Recordset::Type::Snapshot);
    fillListView(*rs, list);
    EXPECT_EQ(list.columnNames(), QStringList({"编号", "出生年月", "工作时间", "备注"}));

    // A new fill of the list window resets them.
    f.w->fill(true, f.fourFields());
    // After the reset, the same table shows all six fields in their own order.
    auto again = Recordset::open(f.db(), QStringLiteral("result"), Recordset::Type::Snapshot);
    fillListView(*again, list);
    EXPECT_EQ(list.columnNames(),
              QStringList({"编号", "出生年月", "工作时间", "性别", "姓名", "备注"}));
}

TEST(ColumnChooser, TicksFollowTheHiddenNamesAndAFailureShowsItsDescription)
{
    Chooser f;
    // Fields of another list hidden: this one's are all ticked.
    f.t.session().setColumnHidden(QStringLiteral("出生年月"), true);
    // A hidden name that is not one of this list's fields leaves every tick on.
    ColumnChooser* c = f.open();
    EXPECT_EQ(Chooser::ticks(c), QList<bool>({true, true, true, true}));

    // One of its own hidden: only that one is unticked, and applying keeps
    // the other list's choice.
    c->close();
    // 性别 is item 2, so only the third tick goes off.
    f.t.session().setColumnHidden(QStringLiteral("性别"), true);
    c = f.open();
    EXPECT_EQ(Chooser::ticks(c), QList<bool>({true, true, false, true}));
    // Applying replaces only this list's fields in hiddenColumns. 出生年月, which belongs to another
    // list, keeps its flag.
    c->ui().CmdList->click();
    EXPECT_EQ(f.t.session().hiddenColumns, QSet<QString>({"出生年月", "性别"}));

    c->ui().Lst->clear();
    // With no record set, the list stays empty and exactly one critical message is shown.
    c->readFields(nullptr);
    EXPECT_EQ(c->ui().Lst->count(), 0);
    ASSERT_EQ(f.t.dialogs().shown().size(), 1);
    EXPECT_EQ(f.t.dialogs().last().icon, Dialogs::Icon::Critical);
    EXPECT_FALSE(f.t.dialogs().last().text.isEmpty());
}

TEST(ListWindowOutput, SelectionPrintHandsTheHeadersAndTheSelectedRows)
{
    Chooser f;
    {
        PreviewSeen seen;
        // 选择打印 with nothing selected still previews one page, holding the headers and no rows.
        f.w->ui().cmdSet->click();
        EXPECT_EQ(seen.pages, 1);
    }
    // The print engine keeps the last document after the preview closes, so it can be inspected
    // here.
    const ListDocument& doc = listPrintEngine().document();
    EXPECT_EQ(doc.table.headers, QStringList({"编号", "姓名", "性别", "备注"}));
    EXPECT_TRUE(doc.table.rows.isEmpty());
    EXPECT_EQ(doc.title, QStringLiteral("档案列表"));

    ListView* list = f.w->ui().Lvw;
    // Rows are selected in the order 2, then 1. The document lists them in list order (numbers 2
    // then 3), and the NULL 备注 becomes "".
    for (int row : {2, 1})
        list->selectionModel()->select(list->cell(row),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    {
        PreviewSeen seen;
        f.w->printSelectedRows(true);
    }
    EXPECT_EQ(listPrintEngine().document().table.rows,
              QList<QStringList>({{"2", "李四", "女", ""}, {"3", "王五", "男", "c"}}));
    EXPECT_TRUE(f.t.dialogs().shown().isEmpty());
}

TEST(ListWindowOutput, PreviewAndPrintHandTheWholeListUnderTheTitle)
{
    Chooser f;
    {
        PreviewSeen seen;
        // The whole three-row list fits on a single preview page.
        f.w->ui().cmdPrV->click();
        EXPECT_EQ(seen.pages, 1);
    }
    EXPECT_EQ(listPrintEngine().document().title, QStringLiteral("档案列表"));
    EXPECT_EQ(listPrintEngine().document().table.rows.size(), 3);

    QTemporaryDir dir;
    // A file name ending in .pdf makes QPrinter write a PDF, so 打印 produces a file here instead of
    // printing on paper.
    f.frame.printer().setOutputFileName(dir.filePath(QStringLiteral("list.pdf")));
    // The title is read when printing, so a change made after the fill shows in the next document.
    f.w->setTitle(QStringLiteral("查询结果"));
    f.w->ui().cmdPrint->click();
    EXPECT_TRUE(QFile::exists(f.frame.printer().outputFileName()));
    EXPECT_EQ(listPrintEngine().document().title, QStringLiteral("查询结果"));
    EXPECT_FALSE(listPrintEngine().preview());
    EXPECT_TRUE(f.t.dialogs().shown().isEmpty());
}

TEST(ListWindowOutput, ExportWritesTheListWhereTheOperatorChooses)
{
    Chooser f;
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("名单.csv"));
    // The scripted save dialog answers with target.
    f.t.dialogs().answerText(target);
    f.w->ui().CmdToOut->click();
    ASSERT_EQ(f.t.dialogs().shown().size(), 1);
    EXPECT_EQ(f.t.dialogs().last().kind, Kind::SaveFile);
    // The dialog proposes the list title with an .xlsx suffix in the program's folder. The file
    // actually written at the chosen path is CSV.
    EXPECT_EQ(
        f.t.dialogs().last().file.fileName,
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("档案列表.xlsx")));
    QFile csv(target);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The CSV is UTF-8 with a byte-order mark, lines end in CRLF, and the NULL 备注 leaves an empty
    // last field after its comma.
    EXPECT_EQ(
        csv.readAll(),
        QByteArray("\xEF\xBB\xBF") +
            QStringLiteral("编号,姓名,性别,备注\r\n1,张三,男,a\r\n2,李四,女,\r\n3,王五,男,c\r\n")
                .toUtf8());

    // Cancelled, nothing is written and nothing reported.
    f.t.dialogs().clear();
    // Only the save dialog is recorded, so the cancel brings no error or notice.
    f.w->ui().CmdToOut->click();
    ASSERT_EQ(f.t.dialogs().shown().size(), 1);
    EXPECT_EQ(f.t.dialogs().last().kind, Kind::SaveFile);
}
