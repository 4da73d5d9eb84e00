/*
 * Runs the one list window that pages through a record set. instance() finds or creates the
 * window, fill() takes the set, and fillList rebuilds the headers and the first page; fillPage
 * reads each page from wherever the set's cursor stands. The cursor itself is the paging state:
 * the next, previous, all-rows and rows-per-page buttons move it and refill the page. Export takes
 * the whole set through wholeList, which walks the cursor and then puts it back. The window also
 * tells the session which list is current for the main frame's list menu, and it drops its set
 * when it closes.
 */
#include "ListWindow.h"

#include "CellText.h"
#include "FindStatement.h"
#include "ListView.h"
#include "session/MainFrame.h"
#include "session/Session.h"
#include "storage/EngineError.h"
#include "storage/Recordset.h"
#include "storage/Silently.h"
#include "ui/Dialogs.h"
#include "ui/ListTable.h"
#include "ui/ReportError.h"
#include "ui/Twips.h"
#include "ui_ListWindow.h"

#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

namespace tolvane {

namespace {

// The most rows one page may hold, through "全部 &A" or "行数 &R".
constexpr int kMaxPageRows = 5000;

// Page sizes and positions are whole numbers rounded half to even.
int wholeNumber(double value)
{
    // nearbyint follows the current rounding mode, which rounds half to even by default: 2.5
    // becomes 2 and 3.5 becomes 4.
    return static_cast<int>(std::nearbyint(value));
}

QFont songFont(double points, bool bold)
{
    QFont f(QStringLiteral("SimSun"));
    // The families are tried in order, so a system without SimSun falls back to the Noto CJK
    // fonts.
    f.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                   QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

}  // namespace

ListWindow::ListWindow(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::ListWindow>())
{
    ui_->setupUi(this);
    scaleDesignedGeometry(this);
    setUpTitleLines();

    ListView* list = ui_->Lvw;
    list->viewport()->installEventFilter(this);
    // A header click sorts the page shown, not the whole set.
    connect(list->header(), &QHeaderView::sectionClicked, list, &ListView::toggleSortBy);
    const std::pair<QPushButton*, void (ListWindow::*)()> commands[] = {
        {ui_->cmdPrV, &ListWindow::previewList},
        {ui_->cmdPrint, &ListWindow::printOut},
        {ui_->cmdSet, &ListWindow::printSelected},
        {ui_->CmdToOut, &ListWindow::exportRows},
        {ui_->cmdNext, &ListWindow::nextPage},
        {ui_->cmdPre, &ListWindow::previousPage},
        {ui_->cmdAll, &ListWindow::showAllRows},
        {ui_->cmdListCount, &ListWindow::askRowsPerPage},
        {ui_->cmdListCol, &ListWindow::chooseColumns},
    };
    // Each button runs its member function through the table above; a button with no row in the
    // table does nothing.
    for (const auto& [button, command] : commands)
        connect(button, &QPushButton::clicked, this, command);
    // Export takes the whole list, not the page shown.
    list->setWholeList([this] { return wholeList(); });
}

ListWindow::~ListWindow()
{
    // The session's current list is cleared only when it is this window's list, so a list
    // registered later by another window keeps its place.
    if (session().currentList == ui_->Lvw) session().currentList.clear();
}

void ListWindow::setUpTitleLines()
{
    // The names of the pairs and their Song fonts are more than the .ui
    // format holds. Each line sizes itself to its text.
    titleLines_ = {ui_->LblTitle0, ui_->LblTitle1};
    countLines_ = {ui_->lblNUM0, ui_->lblNUM1};
    const QFont titleFont = songFont(13.5, true);
    const QFont countFont = songFont(10.5, false);
    for (int i = 0; i < 2; ++i) {
        titleLines_[i]->setObjectName(QStringLiteral("LblTitle(%1)").arg(i));
        titleLines_[i]->setFont(titleFont);
        countLines_[i]->setObjectName(QStringLiteral("lblNUM(%1)").arg(i));
        countLines_[i]->setFont(countFont);
        for (QLabel* line : {titleLines_[i], countLines_[i]}) {
            // The labels are translucent, so whatever lies under them shows through.
            line->setAttribute(Qt::WA_TranslucentBackground);
            line->adjustSize();
        }
    }
}

ListWindow* ListWindow::openInstance()
{
    auto usable = [](QWidget* w) -> ListWindow* {
        auto* view = qobject_cast<ListWindow*>(w);
        // A window marked closing in event() is skipped, so a call made while it closes gets a new
        // window.
        return view && !view->property("closing").toBool() ? view : nullptr;
    };
    // With a workspace only its subwindows are searched, and top-level widgets only when there is
    // none; the first list window found is used.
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
    // A new window goes into the workspace hidden; showWindow shows and maximises it when a set is
    // filled in.
    auto* window = new ListWindow;
    MainFrame* frame = session().mainFrame;
    if (frame && frame->workspace()) {
        QMdiArea* area = frame->workspace();
        QMdiSubWindow* sub = area->addSubWindow(window);
        // Closing deletes the subwindow along with the window.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(window->windowTitle());
        sub->hide();
        // Activating this subwindow makes its list the session's current list.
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

void ListWindow::setTitle(const QString& title)
{
    for (QLabel* l : titleLines_) {
        l->setText(title);
        l->adjustSize();
    }
    title_ = title;
}

void ListWindow::setCountLine(const QString& text)
{
    for (QLabel* l : countLines_) {
        l->setText(text);
        l->adjustSize();
    }
}

void ListWindow::fill(bool replaceRecords, std::unique_ptr<Recordset> rs)
{
    // With replaceRecords false, the set already held is listed again; with no set at all,
    // objectInvalid is thrown.
    if (replaceRecords) records_ = std::move(rs);
    if (!records_) throw objectInvalid();
    // An empty set clears the rows and writes a count of 0, but leaves the window as it was, shown
    // or hidden.
    if (records_->isEmpty()) {
        ui_->Lvw->clear();
        setCountLine(title_ + QStringLiteral("  总数: 0 "));
        return;
    }
    // The cursor visits the last record before count() is read, as in fillListView.
    records_->moveLast();
    records_->moveFirst();
    setCountLine(title_ + QStringLiteral("  总数: ") + QString::number(records_->count()));
    showWindow();
    // Every field is marked shown before fillList builds the headers from the flags.
    session().showEveryColumn();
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
    // Focus can only go to a shown window, so callers show it first, as fill() does through
    // showWindow.
    if (!isVisible()) throw EngineError(5, QStringLiteral("无效的过程调用或参数。"));
    if (QMdiSubWindow* sub = subWindow(); sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    else
        activateWindow();
    ui_->Lvw->setFocus(Qt::OtherFocusReason);
}

void ListWindow::fillList()
{
    setBusy(true);
    if (records_) {
        fillHeader();
        silently("a set that cannot go back to its first record is listed from where it stands",
                 [&] {
                     if (!records_->isEmpty()) records_->moveFirst();
                 });
        // nextPage reads the first page starting from the record the cursor is on.
        nextPage();
    }
    setBusy(false);
    setListTag(ui_->Lvw, title_);
}

QList<int> ListWindow::shownFields() const
{
    QList<int> shown;
    const Session& s = session();
    // A field gets a column only when the session's flags show its name; headers, pages and export
    // all ask here, so they agree on the fields.
    for (int i = 0; i < records_->fieldCount(); ++i)
        if (s.isColumnShown(records_->fieldName(i))) shown << i;
    return shown;
}

void ListWindow::fillHeader()
{
    QStringList names;
    QList<FieldKind> kinds;
    for (int i : shownFields()) {
        names << records_->fieldName(i);
        kinds << records_->fieldKind(i);
    }
    ui_->Lvw->setColumns(names, kinds, CellForm::Page);
}

QStringList ListWindow::rowTexts(const QList<int>& shown)
{
    // The first shown field is the row's text in its general form, as the
    // page shows it.
    QStringList texts;
    // cell, the field's place among the shown fields, goes to cellText as the column, the same
    // number the page's list uses for it.
    for (int cell = 0; cell < shown.size(); ++cell) {
        QString text;
        silently("a value that cannot be read leaves its cell empty", [&] {
            const QVariant v = records_->value(shown[cell]);
            const FieldKind kind = records_->fieldKind(shown[cell]);
            text = cellText(v, kind, cell, CellForm::Page);
        });
        texts << text;
    }
    return texts;
}

ListRows ListWindow::wholeList()
{
    ListRows rows;
    if (!records_) return rows;
    const QList<int> shown = shownFields();
    for (int i : shown) {
        rows.headers << records_->fieldName(i);
        rows.kinds << cellKindOf(records_->fieldKind(i));
    }
    // An empty set gives the headers and a next that ends at once; count is not set here.
    if (records_->isEmpty()) {
        rows.next = [](QStringList&) { return false; };
        return rows;
    }
    rows.count = records_->count();
    // The walk starts at the first record; the cursor goes back to where the
    // page left it once the rows are no longer needed, however the export
    // ended.
    struct CursorKept {
        Recordset* records;
        int position;
        ~CursorKept()
        {
            silently("a cursor that cannot go back leaves paging to start over",
                     [&] { records->setAbsolutePosition(position); });
        }
    };
    // CursorKept's destructor restores the position saved here. It runs when the last copy of
    // next, the only holder of kept once this function returns, is destroyed.
    std::shared_ptr<CursorKept> kept(new CursorKept{records_.get(), records_->absolutePosition()});
    // The first call goes to the first record and each later call one record further; a move that
    // throws passes out of next to the export.
    rows.next = [this, shown, kept, started = false](QStringList& row) mutable {
        Recordset& rs = *kept->records;
        if (!started) {
            rs.moveFirst();
            started = true;
        } else {
            rs.moveNext();
        }
        if (rs.eof()) return false;
        // rowTexts reads through records_, the same set as kept->records.
        row = rowTexts(shown);
        return true;
    };
    return rows;
}

void ListWindow::fillPage()
{
    // pageRows_ counts this page's rows for previousPage, and it is zeroed before any early
    // return.
    pageRows_ = 0;
    setBusy(true);
    ListView* list = ui_->Lvw;
    list->removeRows();
    // Without a set the page stays empty and next is disabled.
    if (!records_) {
        ui_->cmdNext->setEnabled(false);
        setBusy(false);
        return;
    }
    const QList<int> shown = shownFields();

    // The page holds pageSize_ rows, rounded: a size of 2.5 gives 2.
    const int rows = wholeNumber(pageSize_);
    // The page takes the values; the list makes a cell's text when it is
    // shown.
    std::vector<QVariant> page;
    // The reserve is capped at 1000 rows, however large the page size is.
    page.reserve(static_cast<size_t>(std::min(rows, 1000)) * shown.size());
    auto show = [&] {
        list->addRows(std::move(page));
        list->showFromFirstRow();
        setBusy(false);
    };
    // Each pass reads the record under the cursor and then moves on, so a full page of n rows
    // leaves the cursor on the record after the page.
    for (int r = 1; r <= rows; ++r) {
        for (int field : shown) {
            QVariant& value = page.emplace_back();
            silently("a value that cannot be read leaves its cell empty",
                     [&] { value = records_->value(field); });
        }
        silently("a failed move is caught by the end test that follows",
                 [&] { records_->moveNext(); });
        pageRows_ += 1;
        bool passedEnd = true;
        silently("a set that cannot tell its end ends the page",
                 [&] { passedEnd = records_->eof(); });
        // Past the end, the cursor goes back to the last record and pageRows_ drops by one, so the
        // position minus pageRows_ is still the page's first record. A page that starts at 200 and
        // reads 30 records moves back to 229 with pageRows_ at 29.
        if (passedEnd) {
            silently("the cursor stays past the end when it cannot go back to the last record",
                     [&] { records_->moveLast(); });
            pageRows_ -= 1;
            ui_->cmdNext->setEnabled(false);
            show();
            return;
        }
    }
    // A full page with records left after it enables next.
    ui_->cmdNext->setEnabled(true);
    show();
}

void ListWindow::nextPage()
{
    fillPage();
    silently("the previous-page button keeps its state when the position cannot be read", [&] {
        // Previous is enabled once the cursor stands more than one page size into the set.
        if (records_ && records_->absolutePosition() > pageSize_) ui_->cmdPre->setEnabled(true);
    });
}

void ListWindow::previousPage()
{
    silently("a page that cannot be reached leaves the page shown", [&] {
        if (!records_) return;
        // Subtracting the rows shown gives the page's first record, and subtracting the page size
        // gives the page before it. With a page size of 100 and 100 rows shown, a position of 300
        // starts the new page at 100.
        const double start =
            static_cast<double>(records_->absolutePosition()) - pageRows_ - pageSize_;
        // A start below 0 means the page shown begins within the first page size, so only the
        // button is disabled.
        if (start >= 0) {
            records_->setAbsolutePosition(wholeNumber(start));
            fillPage();
        } else {
            ui_->cmdPre->setEnabled(false);
        }
    });
}

void ListWindow::showAllRows()
{
    silently("a set that cannot be counted leaves the page shown", [&] {
        // An empty set has nothing to show; a page size of 0 would leave
        // every later fill without rows.
        if (!records_ || records_->isEmpty()) return;
        const int count = records_->count();
        // A set of more than kMaxPageRows records is refused with a warning, and the page size
        // stays as it was.
        if (count > kMaxPageRows) {
            dialogs().message(QStringLiteral("列表内容太多"), Dialogs::Icon::Warning, {}, this);
            return;
        }
        // The page size becomes the record count, so the fill that follows reads every record into
        // one page and disables next.
        pageSize_ = static_cast<float>(count);
        records_->moveFirst();
        nextPage();
    });
}

void ListWindow::askRowsPerPage()
{
    reportingFailure(
        this,
        [&] {
            const std::optional<QString> answer = dialogs().inputText(
                QStringLiteral("请输入列表数目:"),
                QString::number(static_cast<double>(pageSize_), 'g', 7), false, {}, this);
            // A cancelled dialog counts as 0. The size check comes before the lower bound, and any
            // value of 1 or less is ignored.
            const double value = answer ? leadingValue(*answer) : 0;
            if (value > kMaxPageRows) {
                dialogs().message(QStringLiteral("数值太大"), Dialogs::Icon::Warning, {}, this);
                return;
            }
            if (value <= 1) return;
            // pageSize_ may hold a fraction; each page rounds it when it is read.
            pageSize_ = static_cast<float>(value);
            if (!records_) throw objectInvalid();
            // The list starts over at position 0 with the new size, headers included.
            records_->setAbsolutePosition(0);
            fillList();
        },
        Dialogs::Icon::Critical);
}

void ListWindow::registerCurrentList()
{
    session().currentList = ui_->Lvw;
    setListTag(ui_->Lvw, title_);
}

void ListWindow::showRecordDetails()
{
    const ListView* list = ui_->Lvw;
    const int row = list->chosenRow();
    // With no chosen row a message is shown instead of the details.
    if (row < 0) {
        dialogs().message(QStringLiteral("对象变量或 With 块变量未设置"), Dialogs::Icon::Critical,
                          {}, this);
        return;
    }
    QString body;
    const QStringList headers = list->columnNames();
    // Column 0's text becomes the message title, and each further column becomes a line of header
    // and text. A row A, 30 under columns Name, Age gives the title A and the line Age :  30 after
    // a carriage return.
    for (int cell = 1; cell < list->columnCount(); ++cell)
        body += u'\r' + headers[cell] + QStringLiteral(" :  ") + list->text(row, cell);
    dialogs().message(body, Dialogs::Icon::Information, list->text(row, 0), this);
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
    // The list takes the whole width and the buttons stay under it.
    const Ui::ListWindow& u = *ui_;
    u.LblBackColor->setGeometry(rect());
    const int top = u.Lvw->y();
    // The list takes the height left below its top after the print button's height and twips(200),
    // never below 0; the buttons sit twips(100) under it, each at its own x.
    const int height = std::max(0, this->height() - top - u.cmdPrint->height() - twips(200));
    u.Lvw->setGeometry(0, top, width(), height);
    const int buttonTop = top + height + twips(100);
    for (QPushButton* b : {u.cmdPrV, u.cmdPrint, u.cmdSet, u.CmdToOut, u.cmdNext, u.cmdPre,
                           u.cmdAll, u.cmdListCount, u.cmdListCol})
        b->move(b->x(), buttonTop);
}

void ListWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Each resize lays the window out again.
    arrange();
}

bool ListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui_->Lvw->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // A right press registers this list, so the session already names it as current when
            // the context menu follows.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
                registerCurrentList();
            break;
        case QEvent::ContextMenu:
            registerCurrentList();
            if (MainFrame* frame = session().mainFrame)
                frame->popupListMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
            // The event is consumed, so the list view shows no menu of its own.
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
        // Activating a top-level window registers its list too, as subWindowActivated does inside
        // the workspace.
        registerCurrentList();
        break;
    case QEvent::Close:
        // The record set goes with the window, before the data file closes.
        setProperty("closing", true);
        if (session().currentList == ui_->Lvw) session().currentList.clear();
        records_.reset();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

}  // namespace tolvane
