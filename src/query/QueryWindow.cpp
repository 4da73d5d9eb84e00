#include "QueryWindow.h"

#include "ListFill.h"
#include "ListView.h"
#include "archive/DatePicker.h"
#include "archive/ItemColumns.h"
#include "ListWindow.h"
#include "session/MainFrame.h"
#include "session/Session.h"
#include "storage/EngineError.h"
#include "storage/Recordset.h"
#include "ui/Dialogs.h"
#include "ui/ReportError.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

namespace tolvane {

namespace {

// Places on the criteria panel, in twips.
constexpr int kRowTop = 180;
constexpr int kRowStep = 450;
constexpr int kRowHeight = 300;
constexpr int kLabelWidth = 850;
constexpr int kBoxWidth = 1900;
constexpr int kColumns[] = {120, 3000, 5880};  // label lefts of the three columns
constexpr int kBoxOffset = 880;                // box left from its label's left
constexpr int kPanelWidth = 8850;
constexpr int kPanelHeight = 3900;
constexpr int kTabLeft = 120;
constexpr int kTabTop = 120;
constexpr int kButtonLeft = 9450;
constexpr int kButtonWidth = 1400;
constexpr int kButtonHeight = 400;
constexpr int kButtonStep = 560;
constexpr int kListLeft = 120;
constexpr int kListTop = 4900;
// Below the list, what the window keeps free when it is resized.
constexpr int kListBottomMargin = 300;

const QDate kLowerStart(2000, 1, 1);
const QDate kUpperStart(2002, 8, 1);

int rowTop(int row)
{
    return kRowTop + row * kRowStep;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, int left, int row,
              int width = kLabelWidth)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(twipsRect(left, rowTop(row) + 30, width, kRowHeight - 30));
    return l;
}

template <typename Control>
Control* control(QWidget* parent, const QString& name, int left, int row, int width)
{
    auto* c = new Control(parent);
    c->setObjectName(name);
    c->setGeometry(twipsRect(left, rowTop(row), width, kRowHeight));
    return c;
}

QComboBox* comboBox(QWidget* parent, const QString& name, int left, int row, bool editable,
                    const QStringList& items)
{
    auto* c = control<QComboBox>(parent, name, left, row, kBoxWidth);
    c->setEditable(editable);
    // Enter searches; it never adds the typed text to the list.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    c->setCurrentIndex(-1);
    return c;
}

QDateEdit* monthPicker(QWidget* parent, const QString& name, int left, int row, const QDate& start)
{
    auto* p = control<DatePicker>(parent, name, left, row, 1400);
    p->setDisplayFormat(QStringLiteral("yyyy-MM"));
    p->setCalendarPopup(true);
    p->setDate(start);
    return p;
}

}  // namespace

QueryWindow::QueryWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fFind"));
    setWindowTitle(QStringLiteral("失业人员档案查询"));
    buildControls();
    resize(twipsSize(11200, 8200));
    // The retirement range ends this month unless the operator picks another.
    dtp2->setDate(session().now().date());
}

QueryWindow::~QueryWindow() = default;

void QueryWindow::buildControls()
{
    tbsOptions = new QTabWidget(this);
    tbsOptions->setObjectName(QStringLiteral("tbsOptions"));
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("picOptions"));
    panel->setFixedSize(twipsSize(kPanelWidth, kPanelHeight));
    tbsOptions->addTab(panel, QStringLiteral("在所有档案中查找"));
    tbsOptions->move(twipsPoint(kTabLeft, kTabTop));
    // A page without a layout gives no size hint: the strip is sized to hold the panel.
    const int frame = 2 * tbsOptions->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 4;
    tbsOptions->resize(panel->width() + frame,
                       panel->height() + tbsOptions->tabBar()->sizeHint().height() + frame);

    const auto [left, middle, right] = kColumns;
    QFont blueBold = font();
    blueBold.setBold(true);
    QPalette blue = palette();
    blue.setColor(QPalette::Text, QColor(0, 0, 0xFF));

    // Row 1
    label(panel, QStringLiteral("lblBanHao"), QStringLiteral("编 号"), left, 0);
    txtBanHao =
        control<QLineEdit>(panel, QStringLiteral("txtBanHao"), left + kBoxOffset, 0, kBoxWidth);
    label(panel, QStringLiteral("lblName"), QStringLiteral("姓 名"), middle, 0);
    txtName =
        control<QLineEdit>(panel, QStringLiteral("txtName"), middle + kBoxOffset, 0, kBoxWidth);
    for (QLineEdit* e : {txtBanHao, txtName}) {
        e->setFont(blueBold);
        e->setPalette(blue);
    }
    label(panel, QStringLiteral("lblSex"), QStringLiteral("性 别"), right, 0);
    cboSex = comboBox(panel, QStringLiteral("cboSex"), right + kBoxOffset, 0, false,
                      {QStringLiteral("男"), QStringLiteral("女")});

    // Row 2
    label(panel, QStringLiteral("lblXueLi"), QStringLiteral("学 历:"), left, 1);
    cboXueLi =
        comboBox(panel, QStringLiteral("cboXueLi"), left + kBoxOffset, 1, true,
                 QStringLiteral("小学 初中 高中 大专 本科 硕士 博士 中专 中技 职中").split(u' '));
    label(panel, QStringLiteral("lblDanWei"), QStringLiteral("原单位"), middle, 1);
    txtDanWei =
        control<QLineEdit>(panel, QStringLiteral("txtDanWei"), middle + kBoxOffset, 1, kBoxWidth);
    label(panel, QStringLiteral("lblShiYuYuanYing"), QStringLiteral("失业原因"), right, 1);
    cboShiYuYuanYing = comboBox(panel, QStringLiteral("cboShiYuYuanYing"), right + kBoxOffset, 1,
                                true, {QStringLiteral("企业改制"), QStringLiteral("企业破产")});

    // Row 3
    label(panel, QStringLiteral("lblDiaoDangYuanYing"), QStringLiteral("调档原因"), left, 2);
    txtDiaoDangYuanYing = control<QLineEdit>(panel, QStringLiteral("txtDiaoDangYuanYing"),
                                             left + kBoxOffset, 2, kBoxWidth);
    label(panel, QStringLiteral("lblJieDangRen"), QStringLiteral("接档人"), middle, 2);
    txtJieDangRen = control<QLineEdit>(panel, QStringLiteral("txtJieDangRen"), middle + kBoxOffset,
                                       2, kBoxWidth);
    label(panel, QStringLiteral("lblDianHua"), QStringLiteral("联系电话"), right, 2);
    txtDianHua =
        control<QLineEdit>(panel, QStringLiteral("txtDianHua"), right + kBoxOffset, 2, kBoxWidth);

    // Row 4
    label(panel, QStringLiteral("lblZhuZhi"), QStringLiteral("家庭住址"), left, 3);
    txtZhuZhi =
        control<QLineEdit>(panel, QStringLiteral("txtZhuZhi"), left + kBoxOffset, 3, kBoxWidth);
    label(panel, QStringLiteral("lblsfz"), QStringLiteral("身份证号"), middle, 3);
    txtsfz = control<QLineEdit>(panel, QStringLiteral("txtsfz"), middle + kBoxOffset, 3,
                                right + kBoxOffset + kBoxWidth - middle - kBoxOffset);

    // Row 5
    label(panel, QStringLiteral("lblBeiZhu"), QStringLiteral("备 注"), left, 4);
    txtBeiZhu = control<QLineEdit>(panel, QStringLiteral("txtBeiZhu"), left + kBoxOffset, 4,
                                   right + kBoxOffset + kBoxWidth - left - kBoxOffset);

    // Rows 6 to 8: the month ranges.
    struct Range {
        QCheckBox** box;
        const char* boxName;
        const char* caption;
        QDateEdit** lower;
        const char* lowerName;
        QDateEdit** upper;
        const char* upperName;
        QDate upperStart;
    };
    const Range ranges[] = {
        {&cekShuSheng, "cekShuSheng", "出生日期:", &dtpChuSheng1, "dtpChuSheng1", &dtpChuSheng2,
         "dtpChuSheng2", kUpperStart},
        {&cekGongZuo, "cekGongZuo", "工作时间:", &dtpGZ1, "dtpGZ1", &dtpGZ2, "dtpGZ2", kUpperStart},
        {&Check1, "Check1", "退休日期:", &dtp1, "dtp1", &dtp2, "dtp2", kUpperStart},
    };
    int row = 5;
    for (const Range& r : ranges) {
        auto* box = control<QCheckBox>(panel, QString::fromUtf8(r.boxName), left, row, 1300);
        box->setText(QString::fromUtf8(r.caption));
        QDateEdit* lower = monthPicker(panel, QString::fromUtf8(r.lowerName),
                                       left + kBoxOffset + 500, row, kLowerStart);
        label(panel, QStringLiteral("lblZhi%1").arg(row - 4), QStringLiteral("至"), 3000, row, 300);
        QDateEdit* upper =
            monthPicker(panel, QString::fromUtf8(r.upperName), 3400, row, r.upperStart);
        // A range takes part only while its box is ticked; its pickers follow
        // the box, also when the clear command unticks it.
        for (QDateEdit* p : {lower, upper}) {
            p->setEnabled(false);
            connect(box, &QCheckBox::toggled, p, &QWidget::setEnabled);
        }
        *r.box = box;
        *r.lower = lower;
        *r.upper = upper;
        ++row;
    }

    struct Button {
        QPushButton** control;
        const char* name;
        const char* caption;
        const char* tip;
        void (QueryWindow::*click)();
    };
    const Button buttons[] = {
        {&cmdFind, "cmdFind", "精确查找(&F)", "按编号精确查找记录", &QueryWindow::findExact},
        {&cmdBeginFind, "cmdBeginFind", "模糊搜索(&F)", "开始查找符合条件的记录",
         &QueryWindow::searchFuzzy},
        {&cmdKong, "cmdKong", "全部清空(&L)", "清空所有文本", &QueryWindow::clearCriteria},
        {&cmdView, "cmdView", "查 看(&V)", "大窗口查看所查找的图书。", &QueryWindow::viewResult},
        {&Command1, "Command1", "关  闭(&C)", "关闭此对话框", &QueryWindow::closeWindow},
    };
    int top = kTabTop + 330;
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QString::fromUtf8(b.name));
        button->setToolTip(QString::fromUtf8(b.tip));
        button->setGeometry(twipsRect(kButtonLeft, top, kButtonWidth, kButtonHeight));
        // Enter on a button that has the focus presses that button.
        button->setAutoDefault(true);
        connect(button, &QPushButton::clicked, this, b.click);
        *b.control = button;
        top += kButtonStep;
    }
    // Enter anywhere else runs the fuzzy search; Esc closes (keyPressEvent).
    cmdBeginFind->setDefault(true);
    cmdView->setEnabled(false);

    Label2 = new QLabel(
        QStringLiteral("   提示:当找到的记录数超过1000条时，系统将自动打开大窗口以方便查看。"),
        this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twipsRect(kListLeft, kListTop - 380, 10700, 300));

    LV = new ListView(this);
    LV->setObjectName(QStringLiteral("LV"));
    LV->move(twipsPoint(kListLeft, kListTop));
    QPalette green = LV->palette();
    green.setColor(QPalette::Text, QColor(0, 0x80, 0));
    green.setColor(QPalette::Base, Qt::white);
    LV->setPalette(green);
    LV->viewport()->installEventFilter(this);

    for (QWidget* editor : std::initializer_list<QWidget*>{txtBanHao,
                                                           txtName,
                                                           cboSex,
                                                           cboXueLi,
                                                           txtDanWei,
                                                           cboShiYuYuanYing,
                                                           txtDiaoDangYuanYing,
                                                           txtJieDangRen,
                                                           txtDianHua,
                                                           txtZhuZhi,
                                                           txtsfz,
                                                           txtBeiZhu,
                                                           cekShuSheng,
                                                           dtpChuSheng1,
                                                           dtpChuSheng2,
                                                           cekGongZuo,
                                                           dtpGZ1,
                                                           dtpGZ2,
                                                           Check1,
                                                           dtp1,
                                                           dtp2}) {
        editor->installEventFilter(this);
        if (auto* combo = qobject_cast<QComboBox*>(editor); combo && combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
    }
}

QueryWindow* QueryWindow::openInstance()
{
    MainFrame* frame = session().mainFrame;
    if (!frame || !frame->workspace()) return nullptr;
    for (QMdiSubWindow* sub : frame->workspace()->subWindowList())
        if (auto* w = qobject_cast<QueryWindow*>(sub->widget()); w && !w->property("closing").toBool())
            return w;
    return nullptr;
}

FindCriteria QueryWindow::criteria() const
{
    FindCriteria c;
    c.number = txtBanHao->text();
    c.name = txtName->text();
    c.sex = cboSex->currentText();
    c.education = cboXueLi->currentText();
    c.employer = txtDanWei->text();
    c.reason = cboShiYuYuanYing->currentText();
    c.transferReason = txtDiaoDangYuanYing->text();
    c.receiver = txtJieDangRen->text();
    c.phone = txtDianHua->text();
    c.address = txtZhuZhi->text();
    c.idNumber = txtsfz->text();
    c.remarks = txtBeiZhu->text();
    c.birth = {cekShuSheng->isChecked(), dtpChuSheng1->date(), dtpChuSheng2->date()};
    c.work = {cekGongZuo->isChecked(), dtpGZ1->date(), dtpGZ2->date()};
    c.retirement = {Check1->isChecked(), dtp1->date(), dtp2->date()};
    return c;
}

void QueryWindow::findExact()
{
    runSearch(true);
}

void QueryWindow::searchFuzzy()
{
    runSearch(false);
}

void QueryWindow::runSearch(bool exact)
{
    setCursor(Qt::WaitCursor);
    cmdView->setEnabled(true);
    std::unique_ptr<Recordset> rs;
    try {
        const FindStatement st = exact ? exactFindStatement(criteria(), buildItemColumns())
                                       : fuzzySearchStatement(criteria(), buildItemColumns());
        Session& s = session();
        if (!s.database) throw objectInvalid();
        rs = Recordset::open(*s.database, st.sql, Recordset::Type::Snapshot, st.params);
        current_ = st;
    } catch (...) {
        // The statement was not accepted: the current result and the list stay.
        unsetCursor();
        dialogs().message(currentEngineError().description(), Dialogs::Icon::Critical, {}, this);
        return;
    }
    try {
        if (rs->isEmpty()) {
            LV->clear();
            unsetCursor();
            dialogs().message(QStringLiteral("没有找到资料!"), Dialogs::Icon::Information, {},
                              this);
            return;
        }
        rs->moveLast();
        rs->moveFirst();
        if (rs->count() <= kMaxListed) {
            fillListView(*rs, *LV);
            cmdView->setEnabled(true);
        } else {
            // Filled first and titled afterwards: the count line keeps the
            // title the list window showed before.
            ListWindow* list = ListWindow::instance();
            list->fill(true, std::move(rs));
            list->setStitle(QStringLiteral("失业人员档案查询"));
        }
    } catch (...) {
        unsetCursor();
        dialogs().message(currentEngineError().description(), Dialogs::Icon::Critical, {}, this);
        return;
    }
    unsetCursor();
}

void QueryWindow::clearCriteria()
{
    for (QLineEdit* e : {txtBanHao, txtName, txtDanWei, txtDiaoDangYuanYing, txtJieDangRen,
                         txtDianHua, txtZhuZhi, txtBeiZhu})
        e->clear();
    for (QComboBox* c : {cboSex, cboXueLi, cboShiYuYuanYing}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    for (QCheckBox* b : {cekShuSheng, Check1, cekGongZuo}) b->setChecked(false);
    LV->clear();
    txtBanHao->setFocus(Qt::OtherFocusReason);
}

void QueryWindow::viewResult()
{
    cmdView->setEnabled(false);
    // Before any search the data file accepted there is nothing to show.
    if (!current_) return;
    ListWindow* list = nullptr;
    try {
        Session& s = session();
        if (!s.database) throw objectInvalid();
        // The current result is opened afresh, so the list window shows its
        // rows as they are now and pages through them on its own.
        std::unique_ptr<Recordset> rs =
            Recordset::open(*s.database, current_->sql, Recordset::Type::Snapshot, current_->params);
        s.resetColumnFlags(rs->fieldCount());
        list = ListWindow::instance();
        list->setCursor(Qt::WaitCursor);
        list->setStitle(QStringLiteral("查询结果"));
        list->fill(true, std::move(rs));
        QMdiSubWindow* sub = list->subWindow();
        const bool first = !sub || !sub->isVisible();
        if (MainFrame* frame = s.mainFrame; frame && sub)
            frame->showChild(list);
        else
            list->show();
        if (first && sub) sub->showMaximized();
        list->giveFocus();
        list->unsetCursor();
    } catch (...) {
        if (list) list->unsetCursor();
        dialogs().message(currentEngineError().description(), Dialogs::Icon::Critical, {}, this);
    }
}

void QueryWindow::closeWindow()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void QueryWindow::locateSelected()
{
    // No selected row (an empty list, for one) asks for nothing.
    QTreeWidgetItem* item = LV->currentItem();
    if (!item || !item->isSelected()) {
        const QList<QTreeWidgetItem*> selected = LV->selectedItems();
        item = selected.isEmpty() ? nullptr : selected.front();
    }
    if (!item || item->text(0).isEmpty()) return;
    emit archiveLocateRequested(item->text(0));
}

void QueryWindow::closeEvent(QCloseEvent* event)
{
    // Closed windows wait for their deletion; the next opening makes a new one.
    setProperty("closing", true);
    QWidget::closeEvent(event);
}

void QueryWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        cmdBeginFind->click();
        return;
    case Qt::Key_Escape:
        Command1->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool QueryWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LV->viewport()) {
        if (event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            locateSelected();
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The number and name boxes find one person exactly, by the box's own text.
        if (watched == txtBanHao) {
            txtName->clear();
            cmdFind->click();
        } else if (watched == txtName) {
            txtBanHao->clear();
            cmdFind->click();
        } else {
            cmdBeginFind->click();
        }
        return true;
    case Qt::Key_Escape:
        Command1->click();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void QueryWindow::arrange()
{
    try {
        const int left = LV->x();
        const int top = LV->y();
        LV->setGeometry(left, top, std::max(0, width() - left),
                        std::max(0, height() - top - twips(kListBottomMargin)));
    } catch (...) {
    }
}

void QueryWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

}  // namespace tolvane
