#include "ListWindow.h"

#include "CellText.h"
#include "FindStatement.h"
#include "ListView.h"
#include "session/MainFrame.h"
#include "session/Session.h"
#include "storage/EngineError.h"
#include "storage/Recordset.h"
#include "ui/Dialogs.h"
#include "ui/ListTable.h"
#include "ui/ReportError.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <cmath>

namespace tolvane {

namespace {

constexpr int kListTop = 900;
constexpr int kButtonTop = 6000;
constexpr int kButtonWidth = 924;
constexpr int kButtonHeight = 360;
constexpr int kButtonStep = 1020;
// The most rows one page may hold, through "全部 &A" or "行数 &R".
constexpr int kMaxPageRows = 5000;

// One step of paging, sorting or resizing; a failing step is skipped.
template <typename F>
void step(F&& f)
{
    try {
        f();
    } catch (...) {
    }
}

// Page sizes and positions are whole numbers rounded half to even.
int wholeNumber(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

QFont songFont(double points, bool bold)
{
    QFont f(QStringLiteral("SimSun"));
    f.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                   QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QLabel* shadowCopy(QWidget* parent, const QString& name, const QString& text, const QFont& font,
                   const QColor& color, QPoint at)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    label->adjustSize();
    label->move(at);
    return label;
}

}  // namespace

ListWindow::ListWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fPView"));
    setWindowTitle(QStringLiteral("列表查看"));
    buildControls();
    resize(twipsSize(11000, 7000));
}

ListWindow::~ListWindow()
{
    if (session().currentList == Lvw) session().currentList.clear();
}

void ListWindow::buildControls()
{
    LblBackColor = new QLabel(this);
    LblBackColor->setObjectName(QStringLiteral("LblBackColor"));
    LblBackColor->setFrameShape(QFrame::Box);

    const QFont titleFont = songFont(13.5, true);
    const QColor darkBlue(0, 0, 0x80);
    LblTitle[1] = shadowCopy(this, QStringLiteral("LblTitle(1)"), QStringLiteral("列表一览"),
                             titleFont, darkBlue, twipsPoint(250, 135));
    LblTitle[0] = shadowCopy(this, QStringLiteral("LblTitle(0)"), QStringLiteral("列表一览"),
                             titleFont, Qt::white, twipsPoint(240, 120));
    const QFont countFont = songFont(10.5, false);
    lblNUM[1] = shadowCopy(this, QStringLiteral("lblNUM(1)"), QStringLiteral("数量："), countFont,
                           darkBlue, twipsPoint(246, 548));
    lblNUM[0] = shadowCopy(this, QStringLiteral("lblNUM(0)"), QStringLiteral("数量："), countFont,
                           Qt::white, twipsPoint(240, 540));

    Lvw = new ListView(this);
    Lvw->setObjectName(QStringLiteral("Lvw"));
    Lvw->move(0, twips(kListTop));
    Lvw->viewport()->installEventFilter(this);
    connect(Lvw->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { step([&] { Lvw->toggleSortBy(column); }); });

    struct Button {
        QPushButton** control;
        const char* name;
        const char* caption;
        const char* tip;
        void (ListWindow::*click)();
    };
    const Button buttons[] = {
        {&cmdPrV, "cmdPrV", "预览 &V", nullptr, &ListWindow::previewList},
        {&cmdPrint, "cmdPrint", "打印 &P", nullptr, &ListWindow::printOut},
        {&cmdSet, "cmdSet", "选打 &S", "预览所选项", &ListWindow::printSelected},
        {&CmdToOut, "CmdToOut", "导出 &O", "导出到文件", &ListWindow::exportRows},
        {&cmdNext, "cmdNext", "下一页 &N", nullptr, &ListWindow::nextPage},
        {&cmdPre, "cmdPre", "上一页 &O", nullptr, &ListWindow::previousPage},
        {&cmdAll, "cmdAll", "全部 &A", nullptr, &ListWindow::showAllRows},
        {&cmdListCount, "cmdListCount", "行数 &R", nullptr, &ListWindow::askRowsPerPage},
        {&cmdListCol, "cmdListCol", "列表项 &L", nullptr, &ListWindow::chooseColumns},
    };
    int left = 120;
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QString::fromUtf8(b.name));
        if (b.tip) button->setToolTip(QString::fromUtf8(b.tip));
        button->setGeometry(twipsRect(left, kButtonTop, kButtonWidth, kButtonHeight));
        connect(button, &QPushButton::clicked, this, b.click);
        *b.control = button;
        left += kButtonStep;
    }
    cmdNext->setEnabled(false);
    cmdPre->setEnabled(false);

    LblBackColor->lower();
    LblTitle[0]->raise();
    lblNUM[0]->raise();
}

ListWindow* ListWindow::openInstance()
{
    auto usable = [](QWidget* w) -> ListWindow* {
        auto* view = qobject_cast<ListWindow*>(w);
        return view && !view->property("closing").toBool() ? view : nullptr;
    };
    if (MainFrame* frame = session().mainFrame; frame && frame->workspace()) {
        for (QMdiSubWindow* sub : frame->workspace()->subWindowList())
            if (ListWindow* view = usable(sub->widget())) return view;
        return nullptr;
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (ListWindow* view = usable(w)) return view;
    return nullptr;
}

ListWindow* ListWindow::instance()
{
    if (ListWindow* open = openInstance()) return open;
    auto* window = new ListWindow;
    MainFrame* frame = session().mainFrame;
    if (frame && frame->workspace()) {
        QMdiArea* area = frame->workspace();
        QMdiSubWindow* sub = area->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(window->windowTitle());
        sub->hide();
        connect(area, &QMdiArea::subWindowActivated, window, [window](QMdiSubWindow* active) {
            if (active && active == window->subWindow()) window->registerCurrentList();
        });
    } else {
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    return window;
}

QMdiSubWindow* ListWindow::subWindow() const
{
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void ListWindow::setStitle(const QString& NewTitle)
{
    for (QLabel* l : LblTitle) {
        l->setText(NewTitle);
        l->adjustSize();
    }
    sTitle_ = NewTitle;
}

void ListWindow::setCountLine(const QString& text)
{
    for (QLabel* l : lblNUM) {
        l->setText(text);
        l->adjustSize();
    }
}

void ListWindow::fill(bool bR, std::unique_ptr<Recordset> rs)
{
    if (bR) rFill_ = std::move(rs);
    if (!rFill_) throw objectInvalid();
    if (rFill_->isEmpty()) {
        Lvw->clear();
        setCountLine(sTitle_ + QStringLiteral("  总数: 0 "));
        return;
    }
    rFill_->moveLast();
    rFill_->moveFirst();
    setCountLine(sTitle_ + QStringLiteral("  总数: ") + QString::number(rFill_->count()));
    showWindow();
    session().resetColumnFlags(rFill_->fieldCount());
    fillList();
    giveFocus();
}

void ListWindow::showWindow()
{
    MainFrame* frame = session().mainFrame;
    QMdiSubWindow* sub = subWindow();
    if (!frame || !sub) {
        show();
        return;
    }
    // Maximised the first time; later fills leave the size the operator chose.
    const bool first = !sub->isVisible();
    frame->showChild(this);
    if (first) sub->showMaximized();
}

void ListWindow::giveFocus()
{
    if (!isVisible()) throw EngineError(5, QStringLiteral("无效的过程调用或参数。"));
    if (QMdiSubWindow* sub = subWindow(); sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    else
        activateWindow();
    Lvw->setFocus(Qt::OtherFocusReason);
}

void ListWindow::fillList()
{
    setBusy(true);
    if (rFill_) {
        fillHeader();
        step([&] {
            if (!rFill_->isEmpty()) rFill_->moveFirst();
        });
        nextPage();
    }
    setBusy(false);
    step([&] { setListTag(Lvw, sTitle_); });
}

void ListWindow::fillHeader()
{
    QStringList names;
    const Session& s = session();
    for (int i = 0; i < rFill_->fieldCount(); ++i)
        if (s.isColumnShown(i)) names << rFill_->fieldName(i);
    Lvw->removeColumns();
    Lvw->setColumns(names);
}

void ListWindow::fillPage()
{
    sngPageRows_ = 0;
    setBusy(true);
    Lvw->clear();
    if (!rFill_) {
        cmdNext->setEnabled(false);
        setBusy(false);
        return;
    }
    const Session& s = session();
    QList<int> shown;
    for (int i = 0; i < rFill_->fieldCount(); ++i)
        if (s.isColumnShown(i)) shown << i;

    const int rows = wholeNumber(sngPageSize_);
    Lvw->setUpdatesEnabled(false);
    for (int r = 1; r <= rows; ++r) {
        ListItem* item = nullptr;
        for (int cell = 0; cell < shown.size(); ++cell) {
            const int field = shown[cell];
            step([&] {
                const QVariant v = rFill_->value(field);
                const FieldKind kind = rFill_->fieldKind(field);
                if (cell == 0)
                    item = Lvw->addRow(generalText(v, kind));
                else if (item)
                    item->setText(cell, pageCellText(v, kind));
            });
        }
        step([&] { rFill_->moveNext(); });
        sngPageRows_ += 1;
        bool passedEnd = true;
        step([&] { passedEnd = rFill_->eof(); });
        if (passedEnd) {
            step([&] { rFill_->moveLast(); });
            sngPageRows_ -= 1;
            cmdNext->setEnabled(false);
            Lvw->setUpdatesEnabled(true);
            setBusy(false);
            return;
        }
    }
    cmdNext->setEnabled(true);
    Lvw->setUpdatesEnabled(true);
    setBusy(false);
}

void ListWindow::nextPage()
{
    fillPage();
    step([&] {
        if (rFill_ && rFill_->absolutePosition() > sngPageSize_) cmdPre->setEnabled(true);
    });
}

void ListWindow::previousPage()
{
    step([&] {
        if (!rFill_) return;
        const double start =
            static_cast<double>(rFill_->absolutePosition()) - sngPageRows_ - sngPageSize_;
        if (start >= 0) {
            rFill_->setAbsolutePosition(wholeNumber(start));
            fillPage();
        } else {
            cmdPre->setEnabled(false);
        }
    });
}

void ListWindow::showAllRows()
{
    step([&] {
        // An empty set has nothing to show; a page size of 0 would leave
        // every later fill without rows.
        if (!rFill_ || rFill_->isEmpty()) return;
        const int count = rFill_->count();
        if (count > kMaxPageRows) {
            dialogs().message(QStringLiteral("列表内容太多"), Dialogs::Icon::Warning, {}, this);
            return;
        }
        sngPageSize_ = static_cast<float>(count);
        rFill_->moveFirst();
        nextPage();
    });
}

void ListWindow::askRowsPerPage()
{
    try {
        const std::optional<QString> answer = dialogs().inputText(
            QStringLiteral("请输入列表数目:"),
            QString::number(static_cast<double>(sngPageSize_), 'g', 7), false, {}, this);
        const double value = answer ? leadingValue(*answer) : 0;
        if (value > kMaxPageRows) {
            dialogs().message(QStringLiteral("数值太大"), Dialogs::Icon::Warning, {}, this);
            return;
        }
        if (value <= 1) return;
        sngPageSize_ = static_cast<float>(value);
        if (!rFill_) throw objectInvalid();
        rFill_->setAbsolutePosition(0);
        fillList();
    } catch (...) {
        dialogs().message(currentEngineError().description(), Dialogs::Icon::Critical, {}, this);
    }
}

void ListWindow::registerCurrentList()
{
    step([&] {
        session().currentList = Lvw;
        setListTag(Lvw, sTitle_);
    });
}

void ListWindow::showRecordDetails()
{
    QTreeWidgetItem* item = Lvw->currentItem();
    if (!item || !item->isSelected()) {
        const QList<QTreeWidgetItem*> selected = Lvw->selectedItems();
        item = selected.isEmpty() ? nullptr : selected.front();
    }
    if (!item) {
        dialogs().message(QStringLiteral("对象变量或 With 块变量未设置"), Dialogs::Icon::Critical,
                          {}, this);
        return;
    }
    QString body;
    const QTreeWidgetItem* header = Lvw->headerItem();
    for (int cell = 1; cell < item->columnCount(); ++cell)
        body += u'\r' + header->text(cell) + QStringLiteral(" :  ") + item->text(cell);
    dialogs().message(body, Dialogs::Icon::Information, item->text(0), this);
}

void ListWindow::setBusy(bool busy)
{
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void ListWindow::arrange()
{
    step([&] {
        LblBackColor->setGeometry(rect());
        const int top = Lvw->y();
        const int height = std::max(0, this->height() - top - cmdPrint->height() - twips(200));
        Lvw->setGeometry(0, top, width(), height);
        const int buttonTop = top + height + twips(100);
        for (QPushButton* b : {cmdPrV, cmdPrint, cmdSet, CmdToOut, cmdNext, cmdPre, cmdAll,
                               cmdListCount, cmdListCol})
            b->move(b->x(), buttonTop);
    });
}

void ListWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

bool ListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Lvw->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
                registerCurrentList();
            break;
        case QEvent::ContextMenu:
            registerCurrentList();
            if (MainFrame* frame = session().mainFrame)
                frame->popupListMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        case QEvent::MouseButtonDblClick:
            // The press before the double-click has already selected the row.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) showRecordDetails();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool ListWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        registerCurrentList();
        break;
    case QEvent::Close:
        // The record set goes with the window, before the data file closes.
        setProperty("closing", true);
        if (session().currentList == Lvw) session().currentList.clear();
        rFill_.reset();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

}  // namespace tolvane
