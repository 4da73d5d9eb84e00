// The query window: its panel, both searches over a small data file, the
// hand-over of large results to the list window, clear, view, keys and the
// double-click.
#include "FakeMainFrame.h"
#include "TabChain.h"
#include "TestData.h"
#include "Typing.h"
#include "query/ListView.h"
#include "query/ListWindow.h"
#include "query/QueryWindow.h"
#include "storage/Recordset.h"
#include "storage/Schema.h"
#include "ui/Twips.h"
#include "ui_ListWindow.h"
#include "ui_QueryWindow.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <functional>

using namespace tolvane;

namespace {

// The fixed date the session clock reports. The retirement range's upper picker is expected to
// open on this date, and the combined birth-and-retirement case uses it as an open upper bound.
const QDate kToday(2026, 3, 15);

// Per-test fixture: a test session, optionally seeded with generated rows, a fake main frame, and
// a query window shown maximized inside it. Members are built in declaration order, so the session
// exists before the frame and the window, and is destroyed after the frame.
struct QueryWindowSetUp {
    test::TestSession t;
    test::FakeMainFrame frame;
    QueryWindow* w = nullptr;

    // rows goes straight to the test session. The threshold test passes 1001 to get just past the
    // point where results move to the list window. The clock is set before the window is built, so
    // any date the window reads at construction is kToday.
    explicit QueryWindowSetUp(qint64 rows = 0) : t(rows)
    {
        t.session().setClock([] { return QDateTime(kToday, QTime(10, 30)); });
        frame.show();
        w = new QueryWindow;
        // The tests rely on the window's parent sub-window being maximized.
        // OpensWithItsControlsTextsAndInitialValues checks this through parentWidget().
        frame.showChild(w)->showMaximized();
    }
    // Dereferences the session's database without a check, so it assumes the test session always
    // provides one.
    Database& db() { return *t.session().database; }
    const Ui::QueryWindow& ui() const { return w->ui(); }

    // One person; more maps further columns to their values.
    void addPerson(qint64 number, const QString& name, const QVariantMap& more = {})
    {
        // Through a record set, as the program saves a row, so the search
        // index knows it.
        auto rows = Recordset::open(db(), QStringLiteral("dangan"));
        // addNew starts a fresh row. The fixed number and name are written first, then the
        // optional columns.
        rows->addNew();
        rows->setValue(QStringLiteral("编号"), number);
        rows->setValue(QStringLiteral("姓名"), name);
        // QVariantMap iterates in key order, so extra columns are written sorted by column name,
        // not in the order the caller listed them.
        for (auto it = more.begin(); it != more.end(); ++it) rows->setValue(it.key(), it.value());
        // Nothing is saved until update. The searches only see people added through this path or
        // after an explicit index rebuild.
        rows->update();
    }

    // The first column of the result list.
    QStringList hits() const
    {
        // Row order is kept as the list shows it, so expectations compare both membership and
        // order.
        QStringList texts;
        for (int i = 0; i < ui().LV->rowCount(); ++i) texts << ui().LV->text(i, 0);
        return texts;
    }
};

// A few people whose fields tell the searches apart.
void addPeople(QueryWindowSetUp& q)
{
    // Number 0 separates the searches. The exact search is expected to leave this person out while
    // the fuzzy one lists them. Even the sex case finds only 120 among the two women.
    q.addPerson(0, QStringLiteral("无号"), {{"性别", "女"}});
    // The pairs with the next person are deliberate. Employer 市机床厂 against 市机床厂二车间 separates
    // equality from substring. Remark 增长100% against 增长100个 shows % is taken literally. Retirement
    // on 2008-02-29 against 2008-03-01 checks that a February upper bound reaches the leap day and
    // no further.
    q.addPerson(3, QStringLiteral("张三"),
                {{"性别", "男"},
                 {"学历", "高中"},
                 {"原单位", "市机床厂"},
                 {"家庭住址", "城关区解放路12号"},
                 {"备注", "增长100%"},
                 {"身份证号", "110101196001010011"},
                 {"退休日期", QDate(2008, 2, 29)},
                 {"出生年月", QDate(1960, 1, 1)}});
    q.addPerson(12, QStringLiteral("O'Brien"),
                {{"性别", "男"},
                 {"原单位", "市机床厂二车间"},
                 {"家庭住址", "东城区人民路1号"},
                 {"备注", "增长100个"},
                 {"退休日期", QDate(2008, 3, 1)}});
    // The name 张建伟 is the only match for 张*伟. Identity number 1970 is the only match for the fuzzy
    // identity case. Retirement on 2007-02-28 against the next person's 2007-03-01 repeats the
    // month-end boundary in a non-leap year.
    q.addPerson(120, QStringLiteral("张建伟"),
                {{"性别", "女"},
                 {"家庭住址", "城关区解放路3号"},
                 {"身份证号", "110101197002020022"},
                 {"退休日期", QDate(2007, 2, 28)},
                 {"出生年月", QDate(1970, 2, 1)}});
    // The underscore in the name must match only itself. Work date 2008-12-31 shows an upper month
    // of December 2008 includes that month's last day.
    q.addPerson(1203, QStringLiteral("李_四"),
                {{"退休日期", QDate(2007, 3, 1)}, {"工作时间", QDate(2008, 12, 31)}});
}

}  // namespace

TEST(QueryWindow, OpensWithItsControlsTextsAndInitialValues)
{
    QueryWindowSetUp q;
    QueryWindow* w = q.w;
    const Ui::QueryWindow& u = w->ui();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("失业人员档案查询"));
    EXPECT_TRUE(w->parentWidget()->isMaximized());
    // The tab strip is expected to hold exactly one page, with all criteria on it.
    ASSERT_EQ(u.tbsOptions->count(), 1);
    EXPECT_EQ(u.tbsOptions->tabText(0), QStringLiteral("在所有档案中查找"));

    QStringList labels;
    // Object names and expected captions are paired by position, so both lists must stay in the
    // same order.
    for (const char* name :
         {"lblBanHao", "lblName", "lblSex", "lblXueLi", "lblDanWei", "lblShiYuYuanYing",
          "lblDiaoDangYuanYing", "lblJieDangRen", "lblDianHua", "lblZhuZhi", "lblsfz", "lblBeiZhu"})
        labels << w->findChild<QLabel*>(QString::fromUtf8(name))->text();
    EXPECT_EQ(labels,
              QStringList({"编 号", "姓 名", "性 别", "学 历:", "原单位", "失业原因", "调档原因",
                           "接档人", "联系电话", "家庭住址", "身份证号", "备 注"}));
    // Every criterion sits on the tab's panel.
    for (QWidget* c : std::initializer_list<QWidget*>{u.txtBanHao, u.cboSex, u.txtsfz, u.txtBeiZhu,
                                                      u.Check1, u.dtp2})
        EXPECT_TRUE(u.tbsOptions->widget(0)->isAncestorOf(c)) << qPrintable(c->objectName());
    // ... and the strip is large enough to show the whole panel.
    QWidget* panel = u.tbsOptions->widget(0);
    // Compares the strip with its page both by height and by the mapped rectangle, so a panel
    // clipped at any edge fails.
    EXPECT_GE(u.tbsOptions->height(), panel->height());
    EXPECT_TRUE(u.tbsOptions->rect().contains(
        QRect(panel->mapTo(u.tbsOptions, QPoint(0, 0)), panel->size())));

    EXPECT_TRUE(u.txtBanHao->font().bold());
    EXPECT_EQ(u.txtName->palette().color(QPalette::Text), QColor(0, 0, 0xFF));
    EXPECT_FALSE(u.cboSex->isEditable());
    EXPECT_TRUE(u.cboXueLi->isEditable());
    EXPECT_TRUE(u.cboShiYuYuanYing->isEditable());
    auto items = [](const QComboBox* c) {
        QStringList texts;
        for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
        return texts;
    };
    EXPECT_EQ(items(u.cboSex), QStringList({"男", "女"}));
    EXPECT_EQ(items(u.cboXueLi), QStringList({"小学", "初中", "高中", "大专", "本科", "硕士",
                                              "博士", "中专", "中技", "职中"}));
    EXPECT_EQ(items(u.cboShiYuYuanYing), QStringList({"企业改制", "企业破产"}));
    for (const QComboBox* c : {u.cboSex, u.cboXueLi, u.cboShiYuYuanYing})
        EXPECT_TRUE(c->currentText().isEmpty());

    struct Range {
        QCheckBox* box;
        const char* caption;
        QDateEdit* lower;
        QDateEdit* upper;
        QDate upperStart;
    };
    // All three ranges start with the lower picker at 2000-01-01. Birth and work start their upper
    // picker at 2002-08-01, and retirement starts it on the clock's date.
    for (const Range& r :
         {Range{u.cekShuSheng, "出生日期:", u.dtpChuSheng1, u.dtpChuSheng2, QDate(2002, 8, 1)},
          Range{u.cekGongZuo, "工作时间:", u.dtpGZ1, u.dtpGZ2, QDate(2002, 8, 1)},
          Range{u.Check1, "退休日期:", u.dtp1, u.dtp2, kToday}}) {
        EXPECT_EQ(r.box->text(), QString::fromUtf8(r.caption));
        EXPECT_FALSE(r.box->isChecked());
        EXPECT_EQ(r.lower->date(), QDate(2000, 1, 1));
        EXPECT_EQ(r.upper->date(), r.upperStart);
        for (QDateEdit* p : {r.lower, r.upper}) {
            EXPECT_EQ(p->displayFormat(), QStringLiteral("yyyy-MM"));
            EXPECT_FALSE(p->isEnabled());
        }
        // Ticking the box enables both pickers; unticking disables them.
        QTest::mouseClick(r.box, Qt::LeftButton, {}, QPoint(5, r.box->height() / 2));
        EXPECT_TRUE(r.lower->isEnabled() && r.upper->isEnabled()) << r.caption;
        QTest::mouseClick(r.box, Qt::LeftButton, {}, QPoint(5, r.box->height() / 2));
        EXPECT_FALSE(r.lower->isEnabled() || r.upper->isEnabled()) << r.caption;
    }

    QStringList buttons;
    // Caption and tooltip are joined with | so one comparison checks both for every button, in
    // this order.
    for (QPushButton* b : {u.cmdFind, u.cmdBeginFind, u.cmdKong, u.cmdView, u.Command1})
        buttons << b->text() + u'|' + b->toolTip();
    EXPECT_EQ(buttons,
              QStringList({"精确查找(&F)|按编号精确查找记录", "模糊搜索(&F)|开始查找符合条件的记录",
                           "全部清空(&L)|清空所有文本", "查 看(&V)|大窗口查看所查找的图书。",
                           "关  闭(&C)|关闭此对话框"}));
    // Being the default button makes Enter in most fields start the fuzzy search. The key-handling
    // test relies on this.
    EXPECT_TRUE(u.cmdBeginFind->isDefault());
    EXPECT_FALSE(u.cmdView->isEnabled());
    EXPECT_EQ(
        u.Label2->text(),
        QStringLiteral("   提示:当找到的记录数超过1000条时，系统将自动打开大窗口以方便查看。"));
    EXPECT_EQ(u.LV->palette().color(QPalette::Text), QColor(0, 0x80, 0));
    EXPECT_EQ(u.LV->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(u.LV->rowCount(), 0);
}

TEST(QueryWindow, TabWalksTheCriteriaRowByRowThenTheButtonsAndTheList)
{
    QueryWindowSetUp q;
    // tabOrder walks the window's focus chain from its first widget. The expected order is the
    // criteria row by row, the range boxes each followed by their two pickers, then the buttons
    // and the list last.
    EXPECT_EQ(
        test::tabOrder(q.w),
        QStringList({"tbsOptions",    "txtBanHao",   "txtName",          "cboSex",
                     "cboXueLi",      "txtDanWei",   "cboShiYuYuanYing", "txtDiaoDangYuanYing",
                     "txtJieDangRen", "txtDianHua",  "txtZhuZhi",        "txtsfz",
                     "txtBeiZhu",     "cekShuSheng", "dtpChuSheng1",     "dtpChuSheng2",
                     "cekGongZuo",    "dtpGZ1",      "dtpGZ2",           "Check1",
                     "dtp1",          "dtp2",        "cmdFind",          "cmdBeginFind",
                     "cmdKong",       "cmdView",     "Command1",         "LV"}));
}

TEST(QueryWindow, BothSearchesFindWhatTheirCriteriaMean)
{
    QueryWindowSetUp q;
    addPeople(q);
    QueryWindow* w = q.w;
    const Ui::QueryWindow& u = w->ui();
    struct Case {
        const char* what;
        std::function<void()> set;
        bool exact;
        QStringList expected;
    };
    // Each case sets criteria after a reset and clicks either Find (exact) or Begin Find (fuzzy).
    // The expectations fix the rules. Exact drops number 0 and treats a number of 0 or a
    // non-numeric number as no criterion. 12ab counts as 12. Exact names must match whole, with
    // Latin letters in any case. Fuzzy names match parts, and * joins parts. Exact still matches
    // the address as a substring. The identity number only narrows the fuzzy search.
    const Case cases[] = {
        {"nothing, exact", [] {}, true, {"3", "12", "120", "1203"}},
        {"nothing, fuzzy", [] {}, false, {"0", "3", "12", "120", "1203"}},
        {"number 0", [&] { u.txtBanHao->setText("0"); }, true, {"3", "12", "120", "1203"}},
        {"number abc", [&] { u.txtBanHao->setText("abc"); }, true, {"3", "12", "120", "1203"}},
        {"number 12ab", [&] { u.txtBanHao->setText("12ab"); }, true, {"12"}},
        {"number 12, fuzzy", [&] { u.txtBanHao->setText("12"); }, false, {"12", "120", "1203"}},
        {"a name with an apostrophe", [&] { u.txtName->setText("O'Brien"); }, true, {"12"}},
        {"Latin letters in either case, exact",
         [&] { u.txtName->setText("o'BRIEN"); },
         true,
         {"12"}},
        {"an apostrophe in a fuzzy name", [&] { u.txtName->setText("'B"); }, false, {"12"}},
        {"name 张, exact", [&] { u.txtName->setText("张"); }, true, {}},
        {"name 张, fuzzy", [&] { u.txtName->setText("张"); }, false, {"3", "120"}},
        {"name 张*伟, fuzzy", [&] { u.txtName->setText("张*伟"); }, false, {"120"}},
        {"an underscore stands for itself", [&] { u.txtName->setText("_"); }, false, {"1203"}},
        {"employer by equality", [&] { u.txtDanWei->setText("市机床厂"); }, true, {"3"}},
        {"employer as substring", [&] { u.txtDanWei->setText("市机床厂"); }, false, {"3", "12"}},
        {"address substring, exact", [&] { u.txtZhuZhi->setText("解放路"); }, true, {"3", "120"}},
        {"remark with a literal %", [&] { u.txtBeiZhu->setText("100%"); }, true, {"3"}},
        {"sex", [&] { u.cboSex->setCurrentIndex(1); }, true, {"120"}},
        {"education typed", [&] { u.cboXueLi->setEditText("高中"); }, true, {"3"}},
        {"identity number, fuzzy only", [&] { u.txtsfz->setText("1970"); }, false, {"120"}},
        {"identity number, exact ignores it",
         [&] { u.txtsfz->setText("1970"); },
         true,
         {"3", "12", "120", "1203"}},
        {"retirement in February 2008",
         [&] {
             u.Check1->setChecked(true);
             u.dtp1->setDate({2008, 2, 1});
             u.dtp2->setDate({2008, 2, 1});
         },
         true,
         {"3"}},
        {"retirement in February 2007",
         [&] {
             u.Check1->setChecked(true);
             u.dtp1->setDate({2007, 2, 1});
             u.dtp2->setDate({2007, 2, 1});
         },
         false,
         {"120"}},
        {"work up to December 2008",
         [&] {
             u.cekGongZuo->setChecked(true);
             u.dtpGZ2->setDate({2008, 12, 1});
         },
         true,
         {"1203"}},
        {"birth and retirement together",
         [&] {
             u.cekShuSheng->setChecked(true);
             u.dtpChuSheng1->setDate({1960, 1, 1});
             u.dtpChuSheng2->setDate({1970, 2, 1});
             u.Check1->setChecked(true);
             u.dtp1->setDate({2007, 1, 1});
             u.dtp2->setDate(kToday);
         },
         true,
         {"3", "120"}},
    };
    for (const Case& c : cases) {
        // Clearing keeps the identity number and the picker dates. The loop therefore empties the
        // identity box itself and puts each lower picker back to 2000-01-01. Cases that set only
        // an upper bound depend on this.
        w->clearCriteria();
        u.txtsfz->clear();
        for (QDateEdit* p : {u.dtpChuSheng1, u.dtpGZ1, u.dtp1}) p->setDate({2000, 1, 1});
        // Emptying the dialog record lets each case check only the messages its own search
        // produced.
        q.t.dialogs().clear();
        c.set();
        (c.exact ? u.cmdFind : u.cmdBeginFind)->click();
        EXPECT_EQ(q.hits(), c.expected) << c.what;
        // The no-match message is expected exactly when a case finds nothing. Any other dialog,
        // such as an error, fails the case.
        EXPECT_EQ(q.t.dialogs().texts(),
                  c.expected.isEmpty() ? QStringList{"没有找到资料!"} : QStringList{})
            << c.what;
    }
}

TEST(QueryWindow, ListsTheExactAndFuzzyColumnsWithTheChosenOptionalOnes)
{
    QueryWindowSetUp q;
    addPeople(q);
    // Binds true only for the 学历 flag and the Item2 flag, and false for every other display flag.
    // Only those two optional columns should be listed.
    for (const QString& flag : schema::displayFlagColumns())
        q.db().execute(QStringLiteral("UPDATE dangansetup SET %1 = ?").arg(quoteIdentifier(flag)),
                       {flag == u"学历" || flag == u"Item2"});
    // The doubled quote is SQL escaping, so the stored caption is it's 类别. The list must show it
    // with a single apostrophe.
    q.db().execute(QStringLiteral("UPDATE Item SET 项目名称 = 'it''s 类别' WHERE Item = 'Item2'"));
    q.ui().txtBanHao->setText("3");
    q.ui().cmdFind->click();
    // The exact layout is number, name, sex, birth month and archive time, then the chosen
    // optional columns, then the remark. In that layout 学历 falls at index 5.
    EXPECT_EQ(q.ui().LV->columnNames(), QStringList({"编号", "姓名", "性别", "出生年月", "存档时间",
                                                     "学历", "it's 类别", "备注"}));
    ASSERT_EQ(q.ui().LV->rowCount(), 1);
    EXPECT_EQ(q.ui().LV->text(0, 1), QStringLiteral("张三"));
    EXPECT_EQ(q.ui().LV->text(0, 5), QStringLiteral("高中"));
    // The fuzzy search is expected to put the identity number fourth, ahead of the birth month.
    // The other tests use the column at index 3 to tell which search ran.
    q.ui().cmdBeginFind->click();
    EXPECT_EQ(q.ui().LV->columnNames().mid(0, 5),
              QStringList({"编号", "姓名", "性别", "身份证号", "出生年月"}));
}

TEST(QueryWindow, NoMatchEmptiesTheListAndSaysSo)
{
    QueryWindowSetUp q;
    addPeople(q);
    // The first search finds everyone. It fixes the column set and enables View, so the later
    // checks can show a miss keeps both.
    q.ui().cmdBeginFind->click();
    const QStringList columns = q.ui().LV->columnNames();
    q.ui().txtName->setText("没有这个人");
    q.ui().cmdBeginFind->click();
    EXPECT_EQ(q.ui().LV->rowCount(), 0);
    EXPECT_EQ(q.ui().LV->columnNames(), columns);
    ASSERT_EQ(q.t.dialogs().shown().size(), 1);
    EXPECT_EQ(q.t.dialogs().last().text, QStringLiteral("没有找到资料!"));
    EXPECT_EQ(q.t.dialogs().last().icon, Dialogs::Icon::Information);
    EXPECT_TRUE(q.ui().cmdView->isEnabled());
    EXPECT_FALSE(ListWindow::openInstance());
}

TEST(QueryWindow, AnEngineFailureIsShownAndKeepsTheListAndTheCurrentResult)
{
    QueryWindowSetUp q;
    addPeople(q);
    q.ui().txtBanHao->setText("12");
    q.ui().cmdFind->click();
    ASSERT_EQ(q.hits(), QStringList{"12"});
    const std::optional<SelectStatement> before = q.w->currentResult();
    ASSERT_TRUE(before);

    // Renaming the table makes the next query fail inside the database engine, without touching
    // the window.
    q.db().execute(QStringLiteral("ALTER TABLE dangan RENAME TO dangan_gone"));
    q.ui().txtBanHao->setText("3");
    q.ui().cmdFind->click();
    ASSERT_EQ(q.t.dialogs().shown().size(), 1);
    EXPECT_EQ(q.t.dialogs().last().icon, Dialogs::Icon::Critical);
    EXPECT_FALSE(q.t.dialogs().last().text.isEmpty());
    // The previous single hit and the parameters of the stored result must survive the failure.
    // The arrow cursor checks that any busy cursor is restored on the error path too.
    EXPECT_EQ(q.hits(), QStringList{"12"});
    EXPECT_EQ(q.w->currentResult()->params, before->params);
    EXPECT_TRUE(q.ui().cmdView->isEnabled());
    EXPECT_EQ(q.w->cursor().shape(), Qt::ArrowCursor);
}

TEST(QueryWindow, AThousandHitsAreListedHereAndMoreGoToTheListWindow)
{
    QueryWindowSetUp q(1001);
    QueryWindow* w = q.w;
    const Ui::QueryWindow& u = w->ui();
    u.txtBanHao->setText("1001");
    u.cmdFind->click();
    ASSERT_EQ(q.hits(), QStringList{"1001"});

    // 1000 hits: every row in the window's own list.
    q.db().execute(QStringLiteral("UPDATE dangan SET 性别 = '男' WHERE 编号 <= 1000"));
    q.db().execute(QStringLiteral("UPDATE dangan SET 性别 = '女' WHERE 编号 = 1001"));
    q.db().rebuildSearchIndex({});  // rows written past the record sets
    u.txtBanHao->clear();
    // Index 0 is 男. After the updates exactly 1000 rows match, the largest count that still stays
    // in this window's own list.
    u.cboSex->setCurrentIndex(0);
    u.cmdFind->click();
    EXPECT_EQ(u.LV->rowCount(), 1000);
    EXPECT_EQ(q.hits().constLast(), QStringLiteral("1000"));
    EXPECT_FALSE(ListWindow::openInstance());

    // 1001 hits: the list window, filled before it is titled; this list stays.
    ListWindow* list = ListWindow::instance();
    list->setTitle(QStringLiteral("档案列表"));
    // With no sex chosen, the fuzzy search matches all 1001 rows, one over the limit.
    u.cboSex->setCurrentIndex(-1);
    u.cmdBeginFind->click();
    // The 1000 rows from the previous search remain. The big result goes only to the list window,
    // which holds all 1001 records but lists 100 rows.
    EXPECT_EQ(u.LV->rowCount(), 1000);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->records()->count(), 1001);
    EXPECT_EQ(list->ui().Lvw->rowCount(), 100);
    EXPECT_EQ(list->ui().LblTitle0->text(), QStringLiteral("失业人员档案查询"));
    EXPECT_EQ(list->ui().lblNUM0->text(), QStringLiteral("档案列表  总数: 1001"));
    EXPECT_TRUE(q.t.dialogs().shown().isEmpty());
    EXPECT_TRUE(u.cmdView->isEnabled());
}

TEST(QueryWindow, EnterInTheNumberOrNameBoxEmptiesTheOtherAndFindsExactly)
{
    QueryWindowSetUp q;
    addPeople(q);
    QueryWindow* w = q.w;
    const Ui::QueryWindow& u = w->ui();
    // Both boxes start filled, so the check shows Enter in the number box empties the name box
    // before the search runs.
    u.txtName->setText("张三");
    u.txtBanHao->setText("12");
    u.txtBanHao->setFocus();
    QTest::keyClick(u.txtBanHao, Qt::Key_Return);
    EXPECT_TRUE(u.txtName->text().isEmpty());
    EXPECT_EQ(q.hits(), QStringList{"12"});
    // Index 3 being the birth month marks the exact search's column layout.
    EXPECT_EQ(u.LV->columnNames().value(3), QStringLiteral("出生年月"));  // the exact find

    u.txtName->setText("张三");
    // Key_Enter is the keypad key, so both Enter keys behave the same in these boxes.
    QTest::keyClick(u.txtName, Qt::Key_Enter);
    EXPECT_TRUE(u.txtBanHao->text().isEmpty());
    EXPECT_EQ(q.hits(), QStringList{"3"});

    // Enter anywhere else is the fuzzy search, also in a drop-down.
    u.txtName->clear();
    u.cboXueLi->setEditText("高");
    QTest::keyClick(u.cboXueLi, Qt::Key_Return);
    EXPECT_EQ(q.hits(), QStringList{"3"});
    EXPECT_EQ(u.LV->columnNames().value(3), QStringLiteral("身份证号"));
    // The count stays at the ten built-in items. Enter in the editable drop-down searches without
    // adding the typed text as a new entry.
    EXPECT_EQ(u.cboXueLi->count(), 10);
    u.cboXueLi->setEditText(QString());
    test::typeText(u.txtDanWei, QStringLiteral("机床"));
    QTest::keyClick(u.txtDanWei, Qt::Key_Return);
    // The employer box matches 机床 as a substring in both 市机床厂 and 市机床厂二车间, which confirms the
    // fuzzy search ran.
    EXPECT_EQ(q.hits(), QStringList({"3", "12"}));
    EXPECT_TRUE(q.t.dialogs().shown().isEmpty());
}

TEST(QueryWindow, MonthsAreTypedIntoThePickersWholeAndABadOneStopsTheSearch)
{
    QueryWindowSetUp q;
    addPeople(q);
    const Ui::QueryWindow& u = q.w->ui();
    // The frame must be the active window before key events can reach focused widgets. Otherwise
    // the typing below goes nowhere.
    q.frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&q.frame));
    u.cekGongZuo->setFocus(Qt::TabFocusReason);
    // Space toggles the focused box, which enables its pickers, the same as the mouse click in the
    // first test.
    QTest::keyClick(u.cekGongZuo, Qt::Key_Space);
    ASSERT_TRUE(u.dtpGZ1->isEnabled());
    // Clicked into, or with its text selected, a picker takes the month typed.
    QTest::mouseClick(u.dtpGZ1, Qt::LeftButton, {}, QPoint(20, 10));
    // Typed with a dot between year and month. The second picker below takes the six digits with
    // no separator. Both must come out as December 2008.
    QTest::keyClicks(u.dtpGZ1, "2008.12");
    QTest::keyClick(u.dtpGZ1, Qt::Key_Tab);
    ASSERT_TRUE(u.dtpGZ2->hasFocus());
    QTest::keyClick(u.dtpGZ2, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(u.dtpGZ2, "200812");
    // Enter in a picker runs the fuzzy search. With work from December 2008 to December 2008, only
    // 1203, who started on 2008-12-31, matches.
    QTest::keyClick(u.dtpGZ2, Qt::Key_Return);
    EXPECT_EQ(u.dtpGZ1->date(), QDate(2008, 12, 1));
    EXPECT_EQ(u.dtpGZ2->date(), QDate(2008, 12, 1));
    EXPECT_EQ(q.hits(), QStringList{"1203"});
    EXPECT_TRUE(q.t.dialogs().shown().isEmpty());

    QTest::keyClick(u.dtpGZ2, Qt::Key_A, Qt::ControlModifier);
    // Month 13 is invalid. The search must not run: one message names the field and the text,
    // focus returns to the picker, and its date and the list stay as they were.
    QTest::keyClicks(u.dtpGZ2, "200813");
    QTest::keyClick(u.dtpGZ2, Qt::Key_Return);
    ASSERT_EQ(q.t.dialogs().texts().size(), 1);
    EXPECT_TRUE(q.t.dialogs().texts().front().startsWith(
        QStringLiteral("“工作时间（止）”中的“200813”不是有效的年月。")));
    EXPECT_TRUE(u.dtpGZ2->hasFocus());
    EXPECT_EQ(u.dtpGZ2->date(), QDate(2008, 12, 1));
    EXPECT_EQ(q.hits(), QStringList{"1203"});
}

TEST(QueryWindow, ClearEmptiesTheCriteriaButKeepsTheIdentityNumberAndThePickers)
{
    QueryWindowSetUp q;
    addPeople(q);
    QueryWindow* w = q.w;
    const Ui::QueryWindow& u = w->ui();
    u.cmdBeginFind->click();
    // All five people are listed first, so the clear is seen to empty a filled list.
    ASSERT_EQ(u.LV->rowCount(), 5);
    for (QLineEdit* e : {u.txtBanHao, u.txtName, u.txtDanWei, u.txtDiaoDangYuanYing,
                         u.txtJieDangRen, u.txtDianHua, u.txtZhuZhi, u.txtBeiZhu})
        e->setText("x");
    u.cboSex->setCurrentIndex(0);
    u.cboXueLi->setCurrentIndex(2);
    u.cboShiYuYuanYing->setEditText("其他");
    for (QCheckBox* b : {u.cekShuSheng, u.cekGongZuo, u.Check1}) b->setChecked(true);
    // A date set before clearing shows that clearing leaves picker dates alone and only disables
    // the pickers.
    u.dtp1->setDate({2005, 6, 1});
    u.txtsfz->setText("1970");

    QTest::mouseClick(u.cmdKong, Qt::LeftButton);
    for (QLineEdit* e : {u.txtBanHao, u.txtName, u.txtDanWei, u.txtDiaoDangYuanYing,
                         u.txtJieDangRen, u.txtDianHua, u.txtZhuZhi, u.txtBeiZhu})
        EXPECT_TRUE(e->text().isEmpty()) << qPrintable(e->objectName());
    for (QComboBox* c : {u.cboSex, u.cboXueLi, u.cboShiYuYuanYing}) {
        EXPECT_TRUE(c->currentText().isEmpty()) << qPrintable(c->objectName());
        EXPECT_EQ(c->currentIndex(), -1) << qPrintable(c->objectName());
    }
    for (QCheckBox* b : {u.cekShuSheng, u.cekGongZuo, u.Check1}) EXPECT_FALSE(b->isChecked());
    for (QDateEdit* p : {u.dtpChuSheng1, u.dtpChuSheng2, u.dtpGZ1, u.dtpGZ2, u.dtp1, u.dtp2})
        EXPECT_FALSE(p->isEnabled());
    EXPECT_EQ(u.dtp1->date(), QDate(2005, 6, 1));
    EXPECT_EQ(u.LV->rowCount(), 0);
    // The list loses its rows but keeps its column headers, and focus goes to the number box for
    // the next entry.
    EXPECT_FALSE(u.LV->columnNames().isEmpty());
    EXPECT_EQ(w->focusWidget(), u.txtBanHao);
    EXPECT_EQ(u.txtsfz->text(), QStringLiteral("1970"));

    // The kept identity number still narrows the next fuzzy search.
    u.cmdBeginFind->click();
    // Only the kept identity number 1970 is set after clearing, so the fuzzy search finds just
    // 120.
    EXPECT_EQ(q.hits(), QStringList{"120"});
}

TEST(QueryWindow, ViewShowsTheCurrentResultInTheListWindowWithEveryColumn)
{
    QueryWindowSetUp q;
    addPeople(q);
    QueryWindow* w = q.w;
    const Ui::QueryWindow& u = w->ui();
    // Before any search: nothing to show, nothing fails.
    u.cmdView->setEnabled(true);
    u.cmdView->click();
    EXPECT_FALSE(u.cmdView->isEnabled());
    EXPECT_FALSE(ListWindow::openInstance());
    EXPECT_TRUE(q.t.dialogs().shown().isEmpty());

    u.txtName->setText("张");
    u.cmdBeginFind->click();
    ASSERT_EQ(q.hits(), QStringList({"3", "120"}));
    EXPECT_TRUE(u.cmdView->isEnabled());
    // Columns hidden in the session are expected to be ignored by View. The list window still
    // shows name and sex, and the hidden set ends up empty.
    q.t.session().setColumnHidden(QStringLiteral("姓名"), true);
    q.t.session().setColumnHidden(QStringLiteral("性别"), true);
    // A later failing search leaves the current result as it was.
    u.txtBanHao->setText("x");
    q.db().execute(QStringLiteral("ALTER TABLE dangan RENAME TO d2"));
    u.cmdBeginFind->click();
    q.db().execute(QStringLiteral("ALTER TABLE d2 RENAME TO dangan"));
    q.t.dialogs().clear();

    QTest::mouseClick(u.cmdView, Qt::LeftButton);
    // View disables itself after opening the list window, and the list window becomes the
    // maximized, active sub-window.
    EXPECT_FALSE(u.cmdView->isEnabled());
    ListWindow* list = ListWindow::openInstance();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(list->subWindow()->isMaximized());
    EXPECT_EQ(q.frame.workspace()->activeSubWindow(), list->subWindow());
    EXPECT_EQ(list->ui().LblTitle0->text(), QStringLiteral("查询结果"));
    EXPECT_EQ(list->ui().lblNUM0->text(), QStringLiteral("查询结果  总数: 2"));
    EXPECT_EQ(list->ui().Lvw->columnNames().mid(0, 4),
              QStringList({"编号", "姓名", "性别", "身份证号"}));
    EXPECT_EQ(list->ui().Lvw->rowCount(), 2);
    EXPECT_TRUE(q.t.session().hiddenColumns.isEmpty());
    EXPECT_TRUE(q.t.dialogs().shown().isEmpty());
}

TEST(QueryWindow, ADoubleClickAsksForTheSelectedHitAndAnEmptyListAsksNothing)
{
    QueryWindowSetUp q;
    addPeople(q);
    QueryWindow* w = q.w;
    const Ui::QueryWindow& u = w->ui();
    QSignalSpy asked(w, &QueryWindow::archiveLocateRequested);
    // A double-click on an empty list must emit no request.
    QTest::mouseDClick(u.LV->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(asked.isEmpty());

    u.cmdFind->click();
    // The exact search with no criteria lists 3, 12, 120 and 1203, so the second row is 12.
    ASSERT_EQ(u.LV->rowCount(), 4);
    // The row's first cell, wherever the columns end.
    const QPoint second(20, u.LV->visualRect(u.LV->cell(1)).center().y());
    // A single click first selects the row, because the request carries the selected hit.
    QTest::mouseClick(u.LV->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(u.LV->viewport(), Qt::LeftButton, {}, second);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.front().front().toString(), QStringLiteral("12"));
}

TEST(QueryWindow, TheListFollowsTheWindowsSizeAndEscapeCloses)
{
    QueryWindowSetUp q;
    QueryWindow* w = q.w;
    const Ui::QueryWindow& u = w->ui();
    w->parentWidget()->showNormal();
    w->parentWidget()->resize(900, 700);
    // Lets the sub-window's resize reach the query window before the list's starting position is
    // read.
    QCoreApplication::processEvents();
    const QPoint place = u.LV->pos();
    w->resize(1000, 800);
    EXPECT_EQ(u.LV->pos(), place);
    EXPECT_EQ(u.LV->width(), w->width() - place.x());
    // The list keeps its top-left corner, fills the width and leaves a 300-twip strip at the
    // bottom.
    EXPECT_EQ(u.LV->height(), w->height() - place.y() - twips(300));
    w->resize(50, 50);  // too small: the list keeps no negative size
    // At 50 by 50 the computed height would be negative, so it is clamped to zero.
    EXPECT_EQ(u.LV->height(), 0);

    QSignalSpy gone(w, &QObject::destroyed);
    u.txtDianHua->setFocus();
    // Escape in any field closes the window. The open-instance lookup must be empty at once.
    QTest::keyClick(u.txtDianHua, Qt::Key_Escape);
    EXPECT_FALSE(QueryWindow::openInstance());
    // Destruction may already have happened before the spy waits, so a signal recorded earlier
    // also passes.
    EXPECT_TRUE(gone.wait(1000) || !gone.isEmpty());
}
