// The list window: its controls, one instance, empty fills, sorting, record
// details, the current list of the pop-up menu and showRecordList.
#include "ListWindowFixture.h"
#include "Modal.h"
#include "TabChain.h"
#include "query/ListFill.h"
#include "session/OperationLog.h"
#include "ui/ListTable.h"
#include "ui/Twips.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using namespace tolvane;

namespace {

// Collects every workspace subwindow whose widget is a ListWindow, so a test can count how many
// list windows exist.
QList<ListWindow*> listWindows(test::FakeMainFrame& frame)
{
    QList<ListWindow*> found;
    for (QMdiSubWindow* sub : frame.workspace()->subWindowList())
        if (auto* w = qobject_cast<ListWindow*>(sub->widget())) found << w;
    return found;
}

// Clicks 4 pixels inside the left edge of the column's header section, at half the header's
// height, so the click falls on that section even after scrolling.
void clickHeader(ListView* list, int column)
{
    QHeaderView* h = list->header();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(column) + 4, h->height() / 2));
}

QStringList column(const ListView* list, int c)
{
    // The texts of column c from the top row down.
    QStringList texts;
    for (int i = 0; i < list->rowCount(); ++i) texts << list->text(i, c);
    return texts;
}

}  // namespace

TEST(ListWindow, LoadsHiddenWithItsControlsAndShowsMaximisedOnAFillWithRecords)
{
    test::ListWindowFixture f;
    ListWindow* w = ListWindow::instance();
    // instance returns the same window on both calls, and before any fill its subwindow is hidden.
    EXPECT_EQ(ListWindow::instance(), w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("列表查看"));
    ASSERT_NE(w->subWindow(), nullptr);
    EXPECT_FALSE(w->subWindow()->isVisible());
    EXPECT_EQ(w->ui().LblTitle0->text(), QStringLiteral("列表一览"));
    EXPECT_EQ(w->ui().LblTitle1->text(), QStringLiteral("列表一览"));
    EXPECT_EQ(w->ui().lblNUM0->text(), QStringLiteral("数量："));
    // The second label of each pair is offset right and down from the first by these twips: 10 by
    // 15 for the titles and 6 by 8 for the count lines.
    EXPECT_EQ(w->ui().LblTitle1->pos() - w->ui().LblTitle0->pos(), twipsPoint(10, 15));
    EXPECT_EQ(w->ui().lblNUM1->pos() - w->ui().lblNUM0->pos(), twipsPoint(6, 8));
    EXPECT_EQ(w->pageSize(), 100);

    const QList<QPushButton*> buttons = {
        w->ui().cmdPrV, w->ui().cmdPrint, w->ui().cmdSet,       w->ui().CmdToOut,  w->ui().cmdNext,
        w->ui().cmdPre, w->ui().cmdAll,   w->ui().cmdListCount, w->ui().cmdListCol};
    const QStringList captions = {"预览 &V",   "打印 &P", "选打 &S", "导出 &O",  "下一页 &N",
                                  "上一页 &O", "全部 &A", "行数 &R", "列表项 &L"};
    // Every button has the same size in twips and stands on the first button's row. Each starts
    // past the right edge of the one before, so neighbours leave a gap between them.
    for (int i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->text(), captions[i]);
        EXPECT_EQ(buttons[i]->size(), twipsSize(924, 360));
        EXPECT_EQ(buttons[i]->y(), buttons[0]->y());
        if (i > 0) {
            EXPECT_GT(buttons[i]->x(), buttons[i - 1]->x() + buttons[i - 1]->width());
        }
    }
    EXPECT_EQ(w->ui().cmdSet->toolTip(), QStringLiteral("预览所选项"));
    EXPECT_EQ(w->ui().CmdToOut->toolTip(), QStringLiteral("导出到文件"));
    EXPECT_FALSE(w->ui().cmdNext->isEnabled());
    EXPECT_FALSE(w->ui().cmdPre->isEnabled());
    EXPECT_EQ(test::tabOrder(w),
              QStringList({"Lvw", "cmdPrV", "cmdPrint", "cmdSet", "CmdToOut", "cmdNext", "cmdPre",
                           "cmdAll", "cmdListCount", "cmdListCol"}));
    // Each title and count line lies over its dark copy.
    const QObjectList layers = w->children();
    // children() lists siblings in stacking order from bottom to top, so a higher index means
    // drawn on top.
    EXPECT_GT(layers.indexOf(w->findChild<QLabel*>(QStringLiteral("LblTitle(0)"))),
              layers.indexOf(w->findChild<QLabel*>(QStringLiteral("LblTitle(1)"))));
    EXPECT_GT(layers.indexOf(w->findChild<QLabel*>(QStringLiteral("lblNUM(0)"))),
              layers.indexOf(w->findChild<QLabel*>(QStringLiteral("lblNUM(1)"))));

    // Filling first and titling afterwards leaves the old title in the count line.
    f.makeTable(QStringLiteral("n3"), 3);
    // A fill of three records shows the window maximised and makes its subwindow active. The count
    // line takes the title set before the fill, none here, so it begins with two spaces.
    w->fill(true, f.numbered(QStringLiteral("n3")));
    w->setTitle(QStringLiteral("档案列表"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->subWindow()->isMaximized());
    EXPECT_EQ(f.frame.workspace()->activeSubWindow(), w->subWindow());
    EXPECT_EQ(w->ui().LblTitle0->text(), QStringLiteral("档案列表"));
    EXPECT_EQ(w->ui().lblNUM0->text(), QStringLiteral("  总数: 3"));
    EXPECT_EQ(listWindows(f.frame).size(), 1);

    // Resizing keeps the list over the whole width and the buttons under it.
    w->subWindow()->showNormal();
    w->subWindow()->resize(900, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->ui().Lvw->x(), 0);
    EXPECT_EQ(w->ui().Lvw->width(), w->width());
    // The list spans the full width. Below it there is room for a button row plus 200 twips, and
    // the buttons sit 100 twips under the list.
    EXPECT_EQ(w->ui().Lvw->height(),
              w->height() - w->ui().Lvw->y() - w->ui().cmdPrint->height() - twips(200));
    for (QPushButton* b : buttons)
        EXPECT_EQ(b->y(), w->ui().Lvw->y() + w->ui().Lvw->height() + twips(100));
    // LblBackColor covers the whole window as its background.
    EXPECT_EQ(w->ui().LblBackColor->geometry(), w->rect());

    // Closed, it is made afresh, hidden, with the first page size again.
    w->subWindow()->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(listWindows(f.frame).isEmpty());
    // The instance after the close is a new window whose subwindow is hidden again.
    ListWindow* again = ListWindow::instance();
    EXPECT_FALSE(again->subWindow()->isVisible());
}

TEST(ListWindow, AnEmptyFillKeepsTheOldColumnsAndCountsNothing)
{
    test::ListWindowFixture f;
    // A first fill of three rows gives the columns 号 and 名 that the empty fill must keep.
    ListWindow* w = f.fill(3, QStringLiteral("旧"));
    f.makeTable(QStringLiteral("empty"), 0);
    w->setTitle(QStringLiteral("查询结果"));
    w->fill(true, f.numbered(QStringLiteral("empty")));
    EXPECT_EQ(w->ui().Lvw->columnNames(), QStringList({"号", "名"}));
    EXPECT_EQ(w->ui().Lvw->rowCount(), 0);
    // With no records the count reads 0 followed by a trailing space, which the 250-record count
    // line does not have.
    EXPECT_EQ(w->ui().lblNUM0->text(), QStringLiteral("查询结果  总数: 0 "));
    EXPECT_EQ(w->ui().lblNUM1->text(), QStringLiteral("查询结果  总数: 0 "));

    // All rows of nothing changes nothing.
    QTest::mouseClick(w->ui().cmdAll, Qt::LeftButton);
    EXPECT_EQ(w->pageSize(), 100);
    EXPECT_FALSE(w->ui().cmdNext->isEnabled());

    // A fresh window stays hidden.
    w->subWindow()->close();
    QCoreApplication::processEvents();
    ListWindow* fresh = ListWindow::instance();
    // A fill with no records never shows a fresh window.
    fresh->fill(true, f.numbered(QStringLiteral("empty")));
    EXPECT_FALSE(fresh->isVisible());
}

TEST(ListWindow, EachFillShowsEveryFieldAgainAndRowsFollowTheFlags)
{
    test::ListWindowFixture f;
    ListWindow* w = f.fill(3);
    f.t.session().setColumnHidden(QStringLiteral("号"), true);
    // fillList refills from the window's record set and applies the flags now set. Hiding 号 leaves
    // only 名, with every row still there.
    w->fillList();
    EXPECT_EQ(w->ui().Lvw->columnNames(), QStringList{"名"});
    EXPECT_EQ(column(w->ui().Lvw, 0), QStringList({"第1行", "第2行", "第3行"}));
    f.t.session().setColumnHidden(QStringLiteral("名"), true);
    // With both fields hidden the list has no columns and no rows.
    w->fillList();
    EXPECT_EQ(w->ui().Lvw->columnCount(), 0);
    EXPECT_EQ(w->ui().Lvw->rowCount(), 0);

    // A new fill clears every flag, so both columns return and hiddenColumns is empty.
    w = f.fill(3);
    EXPECT_EQ(w->ui().Lvw->columnNames(), QStringList({"号", "名"}));
    EXPECT_TRUE(f.t.session().hiddenColumns.isEmpty());
}

TEST(ListWindow, HeaderClicksSwitchTheOrderWhicheverColumnIsClicked)
{
    test::ListWindowFixture f;
    ListWindow* w = f.fill(12);
    ListView* list = w->ui().Lvw;
    // Row 0, column 1 is current before the sort, so the test can follow it.
    list->setCurrentIndex(list->cell(0, 1));
    // The first click on column 0 sorts descending by text: "9" first and "1" last, with "12",
    // "11" and "10" between "2" and "1". The row holding 第1行 moves from 0 to 11.
    clickHeader(w->ui().Lvw, 0);
    // The cells' texts are compared: numbers sort as text.
    EXPECT_EQ(column(w->ui().Lvw, 0),
              QStringList({"9", "8", "7", "6", "5", "4", "3", "2", "12", "11", "10", "1"}));
    // The chosen cell moves with its row.
    EXPECT_EQ(list->currentIndex(), list->cell(11, 1));
    EXPECT_EQ(list->text(list->chosenRow(), 1), QStringLiteral("第1行"));
    // A click on another column still switches the order, here to ascending. A second click on
    // column 1 switches back to descending, which puts 第9行 first.
    clickHeader(w->ui().Lvw, 1);
    EXPECT_EQ(w->ui().Lvw->sortOrder(), Qt::AscendingOrder);
    EXPECT_EQ(column(w->ui().Lvw, 1).mid(0, 4),
              QStringList({"第10行", "第11行", "第12行", "第1行"}));
    clickHeader(w->ui().Lvw, 1);
    EXPECT_EQ(column(w->ui().Lvw, 1).constFirst(), QStringLiteral("第9行"));

    // The order carries over to the next fill's first click.
    w = f.fill(12);
    EXPECT_EQ(column(w->ui().Lvw, 0).mid(0, 3), QStringList({"1", "2", "3"}));
    clickHeader(w->ui().Lvw, 0);
    EXPECT_EQ(column(w->ui().Lvw, 0).constFirst(), QStringLiteral("1"));
}

TEST(ListWindow, DoubleClickShowsTheRowsFieldsUnderItsText)
{
    test::ListWindowFixture f;
    f.db().execute(
        QStringLiteral("CREATE TABLE log (操作员 VARCHAR(20), 操作 VARCHAR(20), "
                       "是否完成 BOOLEAN, 时间 DATETIME)"));
    f.db().execute(QStringLiteral("INSERT INTO log VALUES (?, ?, ?, ?)"),
                   {QStringLiteral("管理员"), QStringLiteral("交接班"), true,
                    QDateTime(QDate(2024, 5, 6), QTime(8, 30))});
    ListWindow* w = ListWindow::instance();
    w->setTitle(QStringLiteral("上机日志"));
    // One log record: the first field is the operator, followed by the operation, a done flag and
    // a time.
    w->fill(true, Recordset::open(f.db(), QStringLiteral("log"), Recordset::Type::Snapshot));

    // No row chosen yet.
    w->showRecordDetails();
    EXPECT_EQ(f.t.dialogs().last().icon, Dialogs::Icon::Critical);

    const QRect r = w->ui().Lvw->visualRect(w->ui().Lvw->cell(0));
    // The single click chooses the row, and the double click then opens its details.
    QTest::mouseClick(w->ui().Lvw->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(w->ui().Lvw->viewport(), Qt::LeftButton, {}, r.center());
    // The first field's text becomes the message title. Each other field follows on its own line
    // as "\r", name, " :  ", value, with the boolean in words and the time in ISO form.
    EXPECT_EQ(f.t.dialogs().last().text,
              QStringLiteral("\r操作 :  交接班\r是否完成 :  是\r时间 :  2024-05-06 08:30:00"));
    EXPECT_EQ(f.t.dialogs().last().title, QStringLiteral("管理员"));
    EXPECT_EQ(f.t.dialogs().last().icon, Dialogs::Icon::Information);
}

TEST(ListWindow, ActivationAndTheRightButtonMakeItTheCurrentListWithItsTitle)
{
    test::ListWindowFixture f;
    ListWindow* w = f.fill(3, QStringLiteral("档案列表"));
    // A fill makes this list the session's current list, tagged with the window title.
    EXPECT_EQ(f.t.session().currentList.data(), w->ui().Lvw);
    EXPECT_EQ(listTag(w->ui().Lvw), QStringLiteral("档案列表"));

    // Another window comes to the front, then the list window again.
    auto* other = f.frame.workspace()->addSubWindow(new QWidget);
    other->show();
    f.frame.workspace()->setActiveSubWindow(other);
    // The current list is cleared so the check after activation shows that activation alone sets
    // it again, now tagged with the newer title.
    f.t.session().currentList.clear();
    w->setTitle(QStringLiteral("新标题"));
    f.frame.workspace()->setActiveSubWindow(w->subWindow());
    EXPECT_EQ(f.t.session().currentList.data(), w->ui().Lvw);
    EXPECT_EQ(listTag(w->ui().Lvw), QStringLiteral("新标题"));

    f.t.session().currentList.clear();
    setListTag(w->ui().Lvw, QString());
    // With the tag cleared too, a right-button press sets both the current list and the title tag.
    QTest::mousePress(w->ui().Lvw->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(f.t.session().currentList.data(), w->ui().Lvw);
    EXPECT_EQ(listTag(w->ui().Lvw), QStringLiteral("新标题"));
    QTest::mouseRelease(w->ui().Lvw->viewport(), Qt::RightButton, {}, QPoint(5, 5));

    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5),
                           w->ui().Lvw->viewport()->mapToGlobal(QPoint(5, 5)));
    // A context-menu event on the viewport makes the frame pop up its menu at that point in global
    // coordinates.
    QCoreApplication::sendEvent(w->ui().Lvw->viewport(), &menu);
    ASSERT_FALSE(f.frame.popups.isEmpty());
    EXPECT_EQ(f.frame.popups.constLast(), w->ui().Lvw->viewport()->mapToGlobal(QPoint(5, 5)));
}

TEST(ListWindow, ListLookCommandsReachTheList)
{
    test::ListWindowFixture f;
    ListWindow* w = f.fill(3);
    // Mode 0 hides the header and column 1, and the mode survives a refill. Mode 3 shows both
    // again.
    w->ui().Lvw->setListViewMode(0);
    EXPECT_TRUE(w->ui().Lvw->header()->isHidden());
    EXPECT_TRUE(w->ui().Lvw->isColumnHidden(1));
    w->fillList();  // a refill keeps the chosen view
    EXPECT_TRUE(w->ui().Lvw->isColumnHidden(1));
    w->ui().Lvw->setListViewMode(3);
    EXPECT_FALSE(w->ui().Lvw->header()->isHidden());
    EXPECT_FALSE(w->ui().Lvw->isColumnHidden(1));
    w->ui().Lvw->setGridLines(true);
    EXPECT_TRUE(w->ui().Lvw->gridLines());
    QImage shot(w->ui().Lvw->size(), QImage::Format_ARGB32);
    w->ui().Lvw->render(&shot);  // drawing the lines must not fail
}

TEST(showRecordList, ShowsTheLogUnderItsTitleWithEveryColumn)
{
    test::ListWindowFixture f;
    // A fixed clock gives writeLog a known time, so the time column can be compared exactly.
    f.t.session().setClock([] { return QDateTime(QDate(2024, 1, 2), QTime(10, 11, 12)); });
    writeLog(QStringLiteral("交接班"), true);
    writeLog(QStringLiteral("备份"), false);
    // The hidden flag on 操作 is ignored: showRecordList shows every column of the log.
    f.t.session().setColumnHidden(QStringLiteral("操作"), true);

    showRecordList(QStringLiteral("上机日志"), QStringLiteral("上机日志"));
    ListWindow* w = ListWindow::openInstance();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(f.t.dialogs().shown().isEmpty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->records()->type(), Recordset::Type::Snapshot);
    EXPECT_EQ(w->ui().LblTitle0->text(), QStringLiteral("上机日志"));
    EXPECT_EQ(w->ui().lblNUM0->text(), QStringLiteral("上机日志  总数: 2"));
    EXPECT_EQ(w->ui().Lvw->columnNames(), QStringList({"操作员", "操作", "是否完成", "时间"}));
    EXPECT_EQ(column(w->ui().Lvw, 1), QStringList({"交接班", "备份"}));
    // The log shows when each operation happened, to the second, and
    // whether it completed in words.
    EXPECT_EQ(column(w->ui().Lvw, 2), QStringList({"是", "否"}));
    EXPECT_EQ(column(w->ui().Lvw, 3), QStringList({"2024-01-02 10:11:12", "2024-01-02 10:11:12"}));
    // The wait cursor is gone once the list is shown.
    EXPECT_TRUE(w->cursor().shape() != Qt::WaitCursor);

    // A second call reuses the open window rather than adding another.
    showRecordList(QStringLiteral("上机日志"), QStringLiteral("上机日志"));
    EXPECT_EQ(listWindows(f.frame).size(), 1);
}

TEST(showRecordList, FailuresGoToTheErrorReporter)
{
    test::ListWindowFixture f;
    // An unknown table ends in a single warning message.
    showRecordList(QStringLiteral("没有这个表"), QStringLiteral("x"));
    ASSERT_EQ(f.t.dialogs().shown().size(), 1);
    EXPECT_EQ(f.t.dialogs().last().icon, Dialogs::Icon::Warning);

    // An empty source leaves the fresh window hidden, and focusing a hidden
    // window fails like any other step.
    f.t.dialogs().clear();
    f.makeTable(QStringLiteral("empty"), 0);
    showRecordList(QStringLiteral("empty"), QStringLiteral("空"));
    // The empty source leaves the window hidden. Focusing it then brings the general error text,
    // and the count line still reads the title with a zero count.
    EXPECT_EQ(f.t.dialogs().texts(),
              QStringList{QStringLiteral("无效的过程调用或参数。如有问题，请与程序开发商联系!")});
    ASSERT_NE(ListWindow::openInstance(), nullptr);
    EXPECT_FALSE(ListWindow::openInstance()->isVisible());
    EXPECT_EQ(ListWindow::openInstance()->ui().lblNUM0->text(), QStringLiteral("空  总数: 0 "));
}

TEST(ListWindow, ExportWritesTheWholeListItShowsAndLeavesThePageAsItWas)
{
    test::ListWindowFixture f;
    ListWindow* w = f.fill(250);
    // The second page is shown, so the export below must reach past the page to the whole record
    // set.
    w->nextPage();  // the second page is shown
    ASSERT_EQ(test::ListWindowFixture::firstText(w), QStringLiteral("101"));
    // The list keeps each column's kind for a workbook.
    EXPECT_EQ(tableFromView(w->ui().Lvw).kinds,
              QList<CellKind>({CellKind::Number, CellKind::Text}));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("名单.csv"));
    // The queued answer serves as the file chosen in the save dialog. The dialog's text names the
    // full count of 250 rows.
    f.t.dialogs().answerText(path);
    w->ui().CmdToOut->click();
    EXPECT_EQ(f.t.dialogs().last().text, QStringLiteral("导出到文件（全部 250 行）"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Three bytes are skipped before the text is decoded, and lines end in CRLF. That gives 251
    // lines: the header plus every record, not just the 100 shown.
    const QStringList lines =
        QString::fromUtf8(file.readAll().mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 251);
    EXPECT_EQ(lines[0], QStringLiteral("号,名"));
    for (int r = 1; r <= 250; ++r) EXPECT_EQ(lines[r], QStringLiteral("%1,第%1行").arg(r));

    // The page and its cursor are as they were: paging goes on from there.
    EXPECT_EQ(test::ListWindowFixture::firstText(w), QStringLiteral("101"));
    w->nextPage();
    EXPECT_EQ(test::ListWindowFixture::firstText(w), QStringLiteral("201"));
    w->previousPage();
    EXPECT_EQ(test::ListWindowFixture::firstText(w), QStringLiteral("101"));
}

TEST(ListWindow, ALongExportShowsItsProgressAndItsStopWritesNothing)
{
    test::ListWindowFixture f;
    ListWindow* w = f.fill(2500);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("名单.csv"));
    f.t.dialogs().answerText(path);
    QString shown;
    // For a progress dialog, the watcher records its label and cancels it. Any other modal is left
    // alone.
    auto stop = test::watchModal([&](QWidget* modal) {
        auto* progress = qobject_cast<QProgressDialog*>(modal);
        if (!progress) return;
        shown = progress->labelText();
        progress->cancel();
    });
    w->ui().CmdToOut->click();
    EXPECT_EQ(shown, QStringLiteral("正在导出，共 2500 行…"));
    // After the stop no file exists, only the file dialog was shown with no message after it, and
    // no override cursor is left set.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(f.t.dialogs().shown().size(), 1);  // the file dialog, no message
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(ListWindow, TitleAndCountLinesStandOutFromTheirBackground)
{
    test::ListWindowFixture f;
    ListWindow* w = f.fill(3, QStringLiteral("档案列表"));
    // Contrast as screen readers reckon it: at least 4.5 : 1 for text.
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    auto contrast = [&](const QColor& a, const QColor& b) {
        const double la = luminance(a), lb = luminance(b);
        // The contrast ratio is (lighter + 0.05) / (darker + 0.05). Black on white gives 1.05 /
        // 0.05 = 21.
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    const QLabel* back = w->ui().LblBackColor;
    ASSERT_TRUE(back->autoFillBackground());
    // The panel as it is painted, right of the lines along the top.
    const QImage panel = w->grab(QRect(w->width() - 12, 4, 2, 2)).toImage();
    const QColor ground = panel.pixelColor(0, 0);
    for (const QLabel* line : {w->ui().LblTitle0, w->ui().lblNUM0}) {
        SCOPED_TRACE(qPrintable(line->objectName()));
        const QColor text = line->palette().color(QPalette::WindowText);
        EXPECT_GE(contrast(text, ground), 4.5)
            << qPrintable(text.name()) << " on " << qPrintable(ground.name());
    }
}
