// Paging through a record set a page at a time, "全部 &A" and "行数 &R".
#include "ListWindowFixture.h"
#include "query/ListFill.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>

using namespace tolvane;

namespace {

// One step of a paging scenario: the action taken and the page expected afterwards. first and last
// are the column-0 numbers of the page's first and last rows, and these equal record numbers
// because the tables count from 1.
struct PageStep {
    const char* action;  // "fill", "next", "pre", "all" or "rows:<answer>"
    int first;           // row texts expected on the page, first to last
    int last;
    bool next;  // 下一页 enabled afterwards
    bool pre;   // 上一页 enabled afterwards
};

struct PagingCase {
    const char* name;
    int records;
    std::vector<PageStep> steps;
};

// "fill" fills the window anew and sets w. The other actions click a button on the window from an
// earlier fill, so every case begins with "fill". An unknown action does nothing.
void run(test::ListWindowFixture& f, ListWindow*& w, int records, const PageStep& s)
{
    const QString action = QString::fromUtf8(s.action);
    if (action == u"fill") {
        w = f.fill(records);
    } else if (action == u"next") {
        QTest::mouseClick(w->ui().cmdNext, Qt::LeftButton);
    } else if (action == u"pre") {
        QTest::mouseClick(w->ui().cmdPre, Qt::LeftButton);
    } else if (action == u"all") {
        QTest::mouseClick(w->ui().cmdAll, Qt::LeftButton);
    } else if (action.startsWith(u"rows:")) {
        // mid(5) drops the five characters of "rows:" and queues the rest, e.g. "2.5", as the
        // answer to the 行数 input dialog.
        f.t.dialogs().answerText(action.mid(5));
        QTest::mouseClick(w->ui().cmdListCount, Qt::LeftButton);
    }
}

}  // namespace

TEST(ListWindowPaging, PagesFollowTheCursorAndTheButtonsAsTheOperatorSeesThem)
{
    // Pages hold 100 rows at first. 250 records go 1-100, 101-200, 201-250. 下一页 is disabled only
    // on the last page. 上一页 starts disabled after a fill, and going back to page one leaves it
    // enabled until a further click finds no earlier page.
    const std::vector<PagingCase> cases = {
        {"250 records",
         250,
         {{"fill", 1, 100, true, false},
          {"next", 101, 200, true, true},
          {"next", 201, 250, false, true},
          {"pre", 101, 200, true, true},
          {"pre", 1, 100, true, true},
          // No earlier page: the click only disables itself.
          {"pre", 1, 100, true, false}}},
        {"200 records: the second page is full and is the last",
         200,
         {{"fill", 1, 100, true, false}, {"next", 101, 200, false, true}}},
        {"101 records: the cursor ends on position 100, not beyond the page size",
         101,
         {{"fill", 1, 100, true, false}, {"next", 101, 101, false, false}}},
        {"100 records fit one page", 100, {{"fill", 1, 100, false, false}}},
        {"3 records", 3, {{"fill", 1, 3, false, false}, {"pre", 1, 3, false, false}}},
        {"pages of two",
         5,
         {{"fill", 1, 5, false, false},
          {"rows:2", 1, 2, true, false},
          {"next", 3, 4, true, true},
          {"next", 5, 5, false, true},
          {"pre", 3, 4, true, true},
          // Halves round to even: 2.5 rows a page are two.
          {"rows:2.5", 1, 2, true, true}}},
        {"all rows on one page",
         250,
         {{"fill", 1, 100, true, false}, {"all", 1, 250, false, false}}},
    };
    // Each case gets its own fixture, so its session, dialogs and frame start fresh.
    for (const PagingCase& c : cases) {
        test::ListWindowFixture f;
        ListWindow* w = nullptr;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const PageStep& s = c.steps[i];
            run(f, w, c.records, s);
            // Stops this case at once if no fill has set w, rather than dereferencing null below.
            ASSERT_NE(w, nullptr);
            // Failure messages name the case, the 1-based step and its action, e.g. "3 records,
            // step 2 (pre)".
            const std::string where =
                std::string(c.name) + ", step " + std::to_string(i + 1) + " (" + s.action + ")";
            EXPECT_EQ(w->ui().Lvw->rowCount(), s.last - s.first + 1) << where;
            EXPECT_EQ(test::ListWindowFixture::firstText(w), QString::number(s.first)) << where;
            EXPECT_EQ(test::ListWindowFixture::lastText(w), QString::number(s.last)) << where;
            EXPECT_EQ(w->ui().cmdNext->isEnabled(), s.next) << where;
            EXPECT_EQ(w->ui().cmdPre->isEnabled(), s.pre) << where;
        }
        // Only 行数 opens a dialog, one per click, and no other step shows any. The dialog count
        // must therefore equal the number of "rows:" steps, so an answer such as 2.5 is taken
        // without a warning.
        EXPECT_TRUE(f.t.dialogs().shown().size() ==
                    std::count_if(c.steps.begin(), c.steps.end(),
                                  [](const PageStep& s) {
                                      return QString::fromUtf8(s.action).startsWith(u"rows:");
                                  }))
            << c.name;
    }
}

TEST(ListWindowPaging, AFillReadsOnlyOnePageAndShowsTheCountUnderTheTitle)
{
    test::ListWindowFixture f;
    // Only the first 100 of 250 records are shown. The count line is the title, two spaces and
    // "总数: 250", and its second copy matches it.
    ListWindow* w = f.fill(250, QStringLiteral("查询结果"));
    EXPECT_EQ(w->ui().lblNUM0->text(), QStringLiteral("查询结果  总数: 250"));
    EXPECT_EQ(w->ui().lblNUM1->text(), w->ui().lblNUM0->text());
    EXPECT_EQ(w->ui().Lvw->columnNames(), QStringList({"号", "名"}));
    EXPECT_EQ(w->ui().Lvw->text(4, 1), QStringLiteral("第5行"));
    // The cursor stands on the first record of the next page.
    EXPECT_EQ(w->records()->absolutePosition(), 100);
    // pageRows is the number of rows on the page shown, here a full page of 100.
    EXPECT_EQ(w->pageRows(), 100);
}

TEST(ListWindowPaging, AllRowsStopAtFiveThousand)
{
    test::ListWindowFixture f;
    ListWindow* w = f.fill(5000);
    // 全部 with exactly 5000 records shows them all without any dialog.
    QTest::mouseClick(w->ui().cmdAll, Qt::LeftButton);
    EXPECT_EQ(w->ui().Lvw->rowCount(), 5000);
    EXPECT_EQ(test::ListWindowFixture::lastText(w), QStringLiteral("5000"));
    EXPECT_TRUE(f.t.dialogs().shown().isEmpty());

    // Filling 5001 records with page size 5000 shows 5000 rows, and 下一页 leaves one. 全部 then warns
    // "列表内容太多" and changes neither the one-row page nor the size.
    w = f.fill(5001);
    // The larger page size stays for later fills.
    EXPECT_EQ(w->ui().Lvw->rowCount(), 5000);
    QTest::mouseClick(w->ui().cmdNext, Qt::LeftButton);
    ASSERT_EQ(w->ui().Lvw->rowCount(), 1);
    QTest::mouseClick(w->ui().cmdAll, Qt::LeftButton);
    EXPECT_EQ(f.t.dialogs().texts(), QStringList{QStringLiteral("列表内容太多")});
    EXPECT_EQ(f.t.dialogs().last().icon, Dialogs::Icon::Warning);
    EXPECT_EQ(w->ui().Lvw->rowCount(), 1);
    EXPECT_EQ(w->pageSize(), 5000);
}

TEST(ListWindowPaging, RowsPerPageAsksAndRefusesWhatItCannotShow)
{
    test::ListWindowFixture f;
    // 30 records fit within one page of 100.
    ListWindow* w = f.fill(30);

    // Answers that change nothing, without a word.
    for (std::optional<QString> answer :
         {std::optional<QString>(QStringLiteral("1")), std::optional<QString>(QStringLiteral("0")),
          std::optional<QString>(QString()), std::optional<QString>(QStringLiteral("-20")),
          std::optional<QString>(QStringLiteral("abc")), std::optional<QString>()}) {
        // Answers of 1, 0, empty, -20 and non-numeric text, and a cancelled dialog (the empty
        // optional), each show only the input prompt. They leave the page size at 100 and the 30
        // rows as they were. The prompt's initial text is the size in force.
        f.t.dialogs().clear();
        f.t.dialogs().answerText(answer);
        QTest::mouseClick(w->ui().cmdListCount, Qt::LeftButton);
        ASSERT_EQ(f.t.dialogs().shown().size(), 1);
        EXPECT_EQ(f.t.dialogs().last().kind, test::ScriptedDialogs::Kind::Input);
        EXPECT_EQ(f.t.dialogs().last().text, QStringLiteral("请输入列表数目:"));
        EXPECT_EQ(f.t.dialogs().last().initial, QStringLiteral("100"));
        EXPECT_EQ(w->pageSize(), 100) << answer.value_or(QStringLiteral("(cancel)")).toStdString();
        EXPECT_EQ(w->ui().Lvw->rowCount(), 30);
    }

    f.t.dialogs().clear();
    // 5001 is above the largest size accepted and brings the warning "数值太大" instead.
    f.t.dialogs().answerText(QStringLiteral("5001"));
    QTest::mouseClick(w->ui().cmdListCount, Qt::LeftButton);
    EXPECT_EQ(f.t.dialogs().texts(), QStringList{QStringLiteral("数值太大")});
    EXPECT_EQ(f.t.dialogs().last().icon, Dialogs::Icon::Warning);
    EXPECT_EQ(w->pageSize(), 100);

    // The leading number of the answer counts; the list starts again at the top.
    f.t.dialogs().answerText(QStringLiteral(" 12 行"));
    QTest::mouseClick(w->ui().cmdListCount, Qt::LeftButton);
    EXPECT_EQ(w->pageSize(), 12);
    // The page size 12 takes effect at once: 12 rows from record 1.
    EXPECT_EQ(w->ui().Lvw->rowCount(), 12);
    EXPECT_EQ(test::ListWindowFixture::firstText(w), QStringLiteral("1"));
    EXPECT_EQ(f.t.dialogs().last().initial, QStringLiteral("100"));
    // 5000 is accepted. The prompt now offers 12, the size then in force, and all 30 rows fit on
    // one page.
    f.t.dialogs().answerText(QStringLiteral("5000"));
    QTest::mouseClick(w->ui().cmdListCount, Qt::LeftButton);
    EXPECT_EQ(f.t.dialogs().last().initial, QStringLiteral("12"));
    EXPECT_EQ(w->ui().Lvw->rowCount(), 30);
}

TEST(ListWindowPaging, EveryNewListAndPageStartsAtItsFirstRow)
{
    test::ListWindowFixture f;
    ListWindow* w = f.fill(250);
    ListView* list = w->ui().Lvw;
    // The smaller window lets the list scroll, so the scroll checks below prove something.
    w->subWindow()->resize(600, 300);  // room for a few rows: the list scrolls
    QCoreApplication::processEvents();

    // Scrolled to the bottom with a row chosen, then a new page, a new fill
    // and a new result list: each shows its first row at the top, current.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"next page", [&] { w->ui().cmdNext->click(); }},
        {"new fill", [&] { w = f.fill(120); }},
        {"new result list",
         [&] {
             // This opens table n120, which the "new fill" step before it created, so the order of
             // the steps matters.
             auto rs = f.numbered(QStringLiteral("n120"));
             fillListView(*rs, *list);
         }},
    };
    // Before each step the list is scrolled to the bottom with its last row current. After the
    // step the scroll must be at 0, with row 0 current and nothing selected.
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        list->setCurrentIndex(list->cell(list->rowCount() - 1));
        list->scrollToBottom();
        QCoreApplication::processEvents();
        // If the list had not scrolled, a value of 0 after the step would prove nothing, so the
        // test stops here.
        ASSERT_GT(list->verticalScrollBar()->value(), 0);
        step();
        QCoreApplication::processEvents();
        EXPECT_EQ(list->verticalScrollBar()->value(), 0);
        ASSERT_GT(list->rowCount(), 0);
        EXPECT_EQ(list->currentIndex(), list->cell(0));
        EXPECT_FALSE(list->selectionModel()->hasSelection());  // chosen by the operator only
    }
}
