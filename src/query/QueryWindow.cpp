#include "QueryWindow.h"

#include "ListFill.h"
#include "ListView.h"
#include "ListWindow.h"
#include "archive/DatePicker.h"
#include "archive/ItemColumns.h"
#include "session/MainFrame.h"
#include "session/Session.h"
#include "storage/EngineError.h"
#include "storage/Recordset.h"
#include "ui/Dialogs.h"
#include "ui/ReportError.h"
#include "ui/Twips.h"
#include "ui_QueryWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QStyle>
#include <QTabBar>

namespace tolvane {

namespace {

// Below the list, what the window keeps free when it is resized.
constexpr int kListBottomMargin = 300;

}  // namespace

QueryWindow::QueryWindow(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::QueryWindow>())
{
    ui_->setupUi(this);
    scaleDesignedGeometry(this);
    fitTabStripToPanel();

    const std::pair<QPushButton*, void (QueryWindow::*)()> commands[] = {
        {ui_->cmdFind, &QueryWindow::findExact},     {ui_->cmdBeginFind, &QueryWindow::searchFuzzy},
        {ui_->cmdKong, &QueryWindow::clearCriteria}, {ui_->cmdView, &QueryWindow::viewResult},
        {ui_->Command1, &QueryWindow::closeWindow},
    };
    for (const auto& [button, command] : commands)
        connect(button, &QPushButton::clicked, this, command);
    watchEditorKeys();
    const std::pair<DatePicker*, const char*> names[] = {
        {ui_->dtpChuSheng1, "出生日期（起）"}, {ui_->dtpChuSheng2, "出生日期（止）"},
        {ui_->dtpGZ1, "工作时间（起）"},       {ui_->dtpGZ2, "工作时间（止）"},
        {ui_->dtp1, "退休日期（起）"},         {ui_->dtp2, "退休日期（止）"},
    };
    for (const auto& [picker, name] : names) picker->setFieldName(QString::fromUtf8(name));

    // The retirement range ends this month unless the operator picks another.
    ui_->dtp2->setDate(session().now().date());
}

QueryWindow::~QueryWindow() = default;

void QueryWindow::fitTabStripToPanel()
{
    // A page without a layout gives no size hint, and the frame around it
    // depends on the style: the strip is sized here to hold the whole panel.
    QTabWidget* tabs = ui_->tbsOptions;
    const QSize panel = ui_->picOptions->minimumSize();
    const int frame = 2 * tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 4;
    tabs->resize(panel.width() + frame,
                 panel.height() + tabs->tabBar()->sizeHint().height() + frame);
}

void QueryWindow::watchEditorKeys()
{
    // Enter and Esc in the criteria reach the window's commands (eventFilter),
    // also from the text part of a drop-down; a double-click on a hit
    // locates it.
    const Ui::QueryWindow& u = *ui_;
    for (QWidget* editor : std::initializer_list<QWidget*>{u.txtBanHao,
                                                           u.txtName,
                                                           u.cboSex,
                                                           u.cboXueLi,
                                                           u.txtDanWei,
                                                           u.cboShiYuYuanYing,
                                                           u.txtDiaoDangYuanYing,
                                                           u.txtJieDangRen,
                                                           u.txtDianHua,
                                                           u.txtZhuZhi,
                                                           u.txtsfz,
                                                           u.txtBeiZhu,
                                                           u.cekShuSheng,
                                                           u.dtpChuSheng1,
                                                           u.dtpChuSheng2,
                                                           u.cekGongZuo,
                                                           u.dtpGZ1,
                                                           u.dtpGZ2,
                                                           u.Check1,
                                                           u.dtp1,
                                                           u.dtp2}) {
        editor->installEventFilter(this);
        if (auto* combo = qobject_cast<QComboBox*>(editor); combo && combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
    }
    u.LV->viewport()->installEventFilter(this);
}

QueryWindow* QueryWindow::openInstance()
{
    MainFrame* frame = session().mainFrame;
    if (!frame || !frame->workspace()) return nullptr;
    for (QMdiSubWindow* sub : frame->workspace()->subWindowList())
        if (auto* w = qobject_cast<QueryWindow*>(sub->widget());
            w && !w->property("closing").toBool())
            return w;
    return nullptr;
}

FindCriteria QueryWindow::criteria() const
{
    const Ui::QueryWindow& u = *ui_;
    FindCriteria c;
    c.number = u.txtBanHao->text();
    c.name = u.txtName->text();
    c.sex = u.cboSex->currentText();
    c.education = u.cboXueLi->currentText();
    c.employer = u.txtDanWei->text();
    c.reason = u.cboShiYuYuanYing->currentText();
    c.transferReason = u.txtDiaoDangYuanYing->text();
    c.receiver = u.txtJieDangRen->text();
    c.phone = u.txtDianHua->text();
    c.address = u.txtZhuZhi->text();
    c.idNumber = u.txtsfz->text();
    c.remarks = u.txtBeiZhu->text();
    c.birth = {u.cekShuSheng->isChecked(), u.dtpChuSheng1->date(), u.dtpChuSheng2->date()};
    c.work = {u.cekGongZuo->isChecked(), u.dtpGZ1->date(), u.dtpGZ2->date()};
    c.retirement = {u.Check1->isChecked(), u.dtp1->date(), u.dtp2->date()};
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
    // A month typed into a picker counts; a refused one stops the search.
    if (!DatePicker::commitTypedTextIn(this)) return;
    setCursor(Qt::WaitCursor);
    ui_->cmdView->setEnabled(true);
    try {
        const SelectStatement st = exact ? exactFindStatement(criteria(), buildItemColumns())
                                         : fuzzySearchStatement(criteria(), buildItemColumns());
        Session& s = session();
        if (!s.database) throw objectInvalid();
        std::unique_ptr<Recordset> rs = Recordset::open(*s.database, st, Recordset::Type::Snapshot);
        current_ = st;
        if (rs->isEmpty()) {
            ui_->LV->clear();
            unsetCursor();
            dialogs().message(QStringLiteral("没有找到资料!"), Dialogs::Icon::Information, {},
                              this);
            return;
        }
        rs->moveLast();
        rs->moveFirst();
        if (rs->count() <= kMaxListed) {
            fillListView(*rs, *ui_->LV);
            ui_->cmdView->setEnabled(true);
        } else {
            // Filled first and titled afterwards: the count line keeps the
            // title the list window showed before.
            ListWindow* list = ListWindow::instance();
            list->fill(true, std::move(rs));
            list->setTitle(QStringLiteral("失业人员档案查询"));
        }
    } catch (...) {
        // The failure's description; a statement the data file did not
        // accept leaves the current result and the list as they were.
        unsetCursor();
        showEngineError(currentEngineError(), this, Dialogs::Icon::Critical);
        return;
    }
    unsetCursor();
}

void QueryWindow::clearCriteria()
{
    const Ui::QueryWindow& u = *ui_;
    for (QLineEdit* e : {u.txtBanHao, u.txtName, u.txtDanWei, u.txtDiaoDangYuanYing,
                         u.txtJieDangRen, u.txtDianHua, u.txtZhuZhi, u.txtBeiZhu})
        e->clear();
    for (QComboBox* c : {u.cboSex, u.cboXueLi, u.cboShiYuYuanYing}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    for (QCheckBox* b : {u.cekShuSheng, u.Check1, u.cekGongZuo}) b->setChecked(false);
    u.LV->clear();
    u.txtBanHao->setFocus(Qt::OtherFocusReason);
}

void QueryWindow::viewResult()
{
    ui_->cmdView->setEnabled(false);
    // Before any search the data file accepted there is nothing to show.
    if (!current_) return;
    ListWindow* list = nullptr;
    try {
        Session& s = session();
        if (!s.database) throw objectInvalid();
        // The current result is opened afresh, so the list window shows its
        // rows as they are now and pages through them on its own.
        std::unique_ptr<Recordset> rs =
            Recordset::open(*s.database, *current_, Recordset::Type::Snapshot);
        s.showEveryColumn();
        list = ListWindow::instance();
        list->setCursor(Qt::WaitCursor);
        list->setTitle(QStringLiteral("查询结果"));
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
        showEngineError(currentEngineError(), this, Dialogs::Icon::Critical);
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
    const int row = ui_->LV->chosenRow();
    if (row < 0) return;
    const QString number = ui_->LV->text(row, 0);
    if (number.isEmpty()) return;
    emit archiveLocateRequested(number);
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
        ui_->cmdBeginFind->click();
        return;
    case Qt::Key_Escape:
        ui_->Command1->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool QueryWindow::eventFilter(QObject* watched, QEvent* event)
{
    const Ui::QueryWindow& u = *ui_;
    if (watched == u.LV->viewport()) {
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
        if (auto* picker = qobject_cast<DatePicker*>(watched); picker && !picker->commitTypedText())
            return true;
        // The number and name boxes find one person exactly, by the box's own text.
        if (watched == u.txtBanHao) {
            u.txtName->clear();
            u.cmdFind->click();
        } else if (watched == u.txtName) {
            u.txtBanHao->clear();
            u.cmdFind->click();
        } else {
            u.cmdBeginFind->click();
        }
        return true;
    case Qt::Key_Escape:
        u.Command1->click();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void QueryWindow::arrange()
{
    // The list keeps its place and takes the rest of the window.
    ListView* list = ui_->LV;
    const int left = list->x();
    const int top = list->y();
    list->setGeometry(left, top, std::max(0, width() - left),
                      std::max(0, height() - top - twips(kListBottomMargin)));
}

void QueryWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

}  // namespace tolvane
