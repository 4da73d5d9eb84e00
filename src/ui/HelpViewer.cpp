/*
 * Runs a single, non-modal help window: a contents tree and a search list on the left, and a text
 * browser for the help pages on the right. Callers go through open(), which reuses the window held
 * in a guarded static pointer or builds a new one; showContents() and showSearch() then pick the
 * tab and the page. Every way of reaching a page ends in openPage(). The browser's sourceChanged
 * signal feeds pageChanged(), which keeps the window title and the tree's selection on the page
 * being read. The help index supplies the tree's groups, the search hits and the page urls.
 */
#include "HelpViewer.h"
#include "ui_HelpViewer.h"

#include "HelpIndex.h"
#include "Icons.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTextBrowser>
#include <QTextCursor>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace tolvane {

namespace {

// One slot for the whole program. QPointer clears itself when the viewer is deleted on close, so
// open() then builds a fresh one.
QPointer<HelpViewer>& theViewer()
{
    static QPointer<HelpViewer> viewer;
    return viewer;
}

// Tree and list items keep the page's file under this role. Headings leave it empty, and that is
// how they are told apart from topics.
constexpr int kFileRole = Qt::UserRole;
// Hit items also keep the trimmed search text, which openPage selects on the opened page.
constexpr int kHighlightRole = Qt::UserRole + 1;

// Only the last path segment is compared, so pageChanged matches tree items by file name whatever
// url form the browser reports.
QString fileOf(const QUrl& url)
{
    return url.fileName();
}

}  // namespace

void showHelpContents(QWidget* owner)
{
    HelpViewer::open(owner)->showContents();
}

void showHelpSearch(QWidget* owner, const QString& keyword)
{
    HelpViewer::open(owner)->showSearch(keyword);
}

HelpViewer* HelpViewer::current()
{
    return theViewer();
}

// The window is shown, restored if minimized, raised and activated each time, so calling this
// again brings an existing viewer to the front.
HelpViewer* HelpViewer::open(QWidget* owner)
{
    QPointer<HelpViewer>& viewer = theViewer();
    if (!viewer) viewer = new HelpViewer(owner);
    viewer->show();
    if (viewer->isMinimized()) viewer->showNormal();
    viewer->raise();
    viewer->activateWindow();
    return viewer;
}

HelpViewer::HelpViewer(QWidget* owner)
    : QWidget(owner, Qt::Window), ui_(std::make_unique<Ui::HelpViewer>())
{
    // Closing deletes the window; the next open() then sees a null pointer and builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    // Sizes here are plain pixels, as they have always been, so nothing is
    // scaled by the screen's dpi. The .ui's tab stops begin inside the tab
    // widget: a stop from the tab widget to its own page cuts the pages out of
    // the focus chain.
    ui_->setupUi(this);
    setWindowIcon(menuIcon(QStringLiteral("帮助")));

    ui_->helpBrowser->document()->setDocumentMargin(12);
    // Every page change, including back and forward in the browser, passes through pageChanged.
    connect(ui_->helpBrowser, &QTextBrowser::sourceChanged, this, &HelpViewer::pageChanged);

    // Headings carry no file, so activating one does nothing.
    connect(ui_->helpContents, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const QString file = item->data(0, kFileRole).toString();
        if (!file.isEmpty()) openPage(file);
    });
    // A single click is passed on as an activation, so a click opens a topic just as Enter or a
    // double click does.
    connect(ui_->helpContents, &QTreeWidget::itemClicked, ui_->helpContents,
            &QTreeWidget::itemActivated);
    fillContents();

    // Lets eventFilter send the arrow and page keys on to the hit list.
    ui_->helpSearch->installEventFilter(this);
    connect(ui_->helpSearch, &QLineEdit::textChanged, this, &HelpViewer::refreshHits);
    // Enter opens the selected hit; refreshHits has already moved the selection to the first real
    // hit.
    connect(ui_->helpSearch, &QLineEdit::returnPressed, this,
            [this] { openHit(ui_->helpHits->currentItem()); });
    connect(ui_->helpHits, &QListWidget::itemActivated, this, &HelpViewer::openHit);
    // Fills the list for the empty search text before the user types anything.
    refreshHits();

    addToolBar();
    ui_->splitter->setSizes({260, 700});

    // The window is centred on its owner's window, or on the screen's free area when there is no
    // owner; rect() already has the size set by setupUi.
    const QWidget* anchor = owner ? owner->window() : nullptr;
    const QRect area = anchor ? anchor->geometry() : screen()->availableGeometry();
    move(area.center() - rect().center());
}

HelpViewer::~HelpViewer() = default;

// The tool bar above the panes: its icons come from the program and the
// style, its shortcuts are the platform's own keys.
void HelpViewer::addToolBar()
{
    // The bar goes in at position 0 of the window layout, above the panes.
    auto* toolbar = new QToolBar;
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QTextBrowser* browser = ui_->helpBrowser;
    QAction* home = toolbar->addAction(menuIcon(QStringLiteral("列表")), QStringLiteral("目录"),
                                       this, &HelpViewer::showContents);
    home->setToolTip(QStringLiteral("显示帮助目录"));
    QAction* back = toolbar->addAction(style()->standardIcon(QStyle::SP_ArrowBack),
                                       QStringLiteral("后退"), browser, &QTextBrowser::backward);
    back->setShortcut(QKeySequence::Back);
    // Back and Forward start disabled and follow the browser's history signals from then on.
    back->setEnabled(false);
    connect(browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    QAction* forward = toolbar->addAction(style()->standardIcon(QStyle::SP_ArrowForward),
                                          QStringLiteral("前进"), browser, &QTextBrowser::forward);
    forward->setShortcut(QKeySequence::Forward);
    forward->setEnabled(false);
    connect(browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    QAction* find = toolbar->addAction(menuIcon(QStringLiteral("预览")), QStringLiteral("搜索"),
                                       this, [this] { showSearch(ui_->helpSearch->text()); });
    find->setShortcut(QKeySequence::Find);
    ui_->windowLayout->insertWidget(0, toolbar);
}

void HelpViewer::fillContents()
{
    for (const HelpTopicGroup& group : HelpIndex::instance().contents()) {
        auto* heading = new QTreeWidgetItem(ui_->helpContents, {group.title});
        QFont bold = heading->font(0);
        bold.setBold(true);
        heading->setFont(0, bold);
        // Headings are enabled but not selectable, so the selection never rests on one.
        heading->setFlags(Qt::ItemIsEnabled);
        for (const auto& [title, file] : group.topics) {
            auto* topic = new QTreeWidgetItem(heading, {title});
            topic->setData(0, kFileRole, file);
        }
        heading->setExpanded(true);
    }
}

void HelpViewer::refreshHits()
{
    // The list is rebuilt from scratch on each change to the search text.
    ui_->helpHits->clear();
    const QString wanted = ui_->helpSearch->text().trimmed();
    const QList<HelpHit> found = HelpIndex::instance().search(wanted);
    auto addHeading = [this](const QString& text) {
        auto* item = new QListWidgetItem(text, ui_->helpHits);
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
        item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        // Headings have no flags, so they cannot be selected, and openHit rejects them.
        item->setFlags(Qt::NoItemFlags);
    };
    bool keywordHeading = false;
    bool textHeading = false;
    for (const HelpHit& hit : found) {
        QString text;
        if (hit.kind == HelpHit::Kind::Keyword) {
            // With an empty search text, keyword hits appear without their heading; text hits
            // always get a heading before the first of them.
            if (!keywordHeading && !wanted.isEmpty()) addHeading(QStringLiteral("索引"));
            keywordHeading = true;
            text = hit.keyword + QStringLiteral("（") + hit.title + QStringLiteral("）");
        } else {
            if (!textHeading) addHeading(QStringLiteral("全文"));
            textHeading = true;
            text = hit.title;
        }
        auto* item = new QListWidgetItem(text, ui_->helpHits);
        item->setData(kFileRole, hit.file);
        item->setData(kHighlightRole, wanted);
    }
    // For example, if the search gives two keyword hits and one text hit, the rows are: heading,
    // hit, hit, heading, hit. The loop below then makes row 1 current.
    if (found.isEmpty() && !wanted.isEmpty()) addHeading(QStringLiteral("没有找到相关主题"));
    for (int row = 0; row < ui_->helpHits->count(); ++row) {
        if (ui_->helpHits->item(row)->flags() & Qt::ItemIsSelectable) {
            ui_->helpHits->setCurrentRow(row);
            break;
        }
    }
}

void HelpViewer::openHit(QListWidgetItem* item)
{
    // A null item (Enter on an empty list) and the heading rows are ignored.
    if (!item || !(item->flags() & Qt::ItemIsSelectable)) return;
    openPage(item->data(kFileRole).toString(), item->data(kHighlightRole).toString());
}

void HelpViewer::showContents()
{
    ui_->helpTabs->setCurrentIndex(0);
    openPage(HelpIndex::contentsFile());
    ui_->helpBrowser->setFocus();
}

void HelpViewer::showSearch(const QString& keyword)
{
    // Loads the contents page first, so the right pane is not blank while searching.
    if (ui_->helpBrowser->source().isEmpty()) openPage(HelpIndex::contentsFile());
    ui_->helpTabs->setCurrentIndex(1);
    ui_->helpSearch->setText(keyword);
    // Refreshes even when setText left the text as it was, so the hits always match the index.
    refreshHits();
    ui_->helpSearch->selectAll();
    ui_->helpSearch->setFocus();
}

void HelpViewer::openPage(const QString& file, const QString& highlight)
{
    const QUrl url = HelpIndex::urlOf(file);
    // Setting the same url again would reload the page, so this only happens when the page
    // differs.
    if (ui_->helpBrowser->source() != url) ui_->helpBrowser->setSource(url);
    QTextCursor start(ui_->helpBrowser->document());
    // The cursor is put at the top so that find() selects the first match on the page rather than
    // one after an earlier selection.
    ui_->helpBrowser->setTextCursor(start);
    if (!highlight.isEmpty()) ui_->helpBrowser->find(highlight);
}

void HelpViewer::pageChanged(const QUrl& url)
{
    // Uses the page's own HTML title; a page without one gives the bare window title.
    const QString title = ui_->helpBrowser->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Tolvane 帮助")
                                   : QStringLiteral("Tolvane 帮助 - ") + title);
    // Keep the contents tree on the page being read.
    const QString file = fileOf(url);
    for (QTreeWidgetItemIterator it(ui_->helpContents); *it; ++it) {
        if ((*it)->data(0, kFileRole).toString() == file) {
            // Selecting the item with the tree's signals blocked keeps this from setting off the
            // tree's connections.
            const QSignalBlocker block(ui_->helpContents);
            ui_->helpContents->setCurrentItem(*it);
            return;
        }
    }
    // A page that is not in the contents leaves nothing selected in the tree.
    ui_->helpContents->clearSelection();
}

void HelpViewer::keyPressEvent(QKeyEvent* event)
{
    // Only a plain Esc closes the window; with WA_DeleteOnClose, closing also deletes it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Up and Down in the search box walk the hit list, so the hands stay on the
// keyboard between typing a word and opening its page.
bool HelpViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui_->helpSearch && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
            key == Qt::Key_PageDown) {
            // The key event goes on to the hit list, which moves its current row, and returning
            // true keeps it from the line edit. Other keys, such as Home and End, stay with the
            // text.
            QApplication::sendEvent(ui_->helpHits, event);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tolvane
