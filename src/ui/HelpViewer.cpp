#include "HelpViewer.h"

#include "HelpIndex.h"
#include "Icons.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace tolvane {

namespace {

QPointer<HelpViewer>& theViewer()
{
    static QPointer<HelpViewer> viewer;
    return viewer;
}

constexpr int kFileRole = Qt::UserRole;
constexpr int kHighlightRole = Qt::UserRole + 1;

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

HelpViewer::HelpViewer(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Tolvane 帮助"));
    setWindowIcon(menuIcon(QStringLiteral("帮助")));

    browser_ = new QTextBrowser;
    browser_->setObjectName(QStringLiteral("helpBrowser"));
    browser_->setOpenExternalLinks(false);
    browser_->document()->setDocumentMargin(12);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpViewer::pageChanged);

    contents_ = new QTreeWidget;
    contents_->setObjectName(QStringLiteral("helpContents"));
    contents_->header()->hide();
    contents_->setRootIsDecorated(true);
    connect(contents_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const QString file = item->data(0, kFileRole).toString();
        if (!file.isEmpty()) openPage(file);
    });
    connect(contents_, &QTreeWidget::itemClicked, contents_, &QTreeWidget::itemActivated);
    fillContents();

    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("helpTabs"));
    tabs_->addTab(contents_, QStringLiteral("目录"));
    tabs_->addTab(buildSearchPage(), QStringLiteral("搜索"));

    auto* toolbar = new QToolBar;
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* home = toolbar->addAction(menuIcon(QStringLiteral("列表")), QStringLiteral("目录"),
                                       this, &HelpViewer::showContents);
    home->setToolTip(QStringLiteral("显示帮助目录"));
    QAction* back = toolbar->addAction(style()->standardIcon(QStyle::SP_ArrowBack),
                                       QStringLiteral("后退"), browser_, &QTextBrowser::backward);
    back->setShortcut(QKeySequence::Back);
    back->setEnabled(false);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    QAction* forward = toolbar->addAction(style()->standardIcon(QStyle::SP_ArrowForward),
                                          QStringLiteral("前进"), browser_, &QTextBrowser::forward);
    forward->setShortcut(QKeySequence::Forward);
    forward->setEnabled(false);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    QAction* find = toolbar->addAction(menuIcon(QStringLiteral("预览")), QStringLiteral("搜索"),
                                       this, [this] { showSearch(search_->text()); });
    find->setShortcut(QKeySequence::Find);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(tabs_);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 700});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(splitter, 1);

    resize(980, 680);
    const QWidget* anchor = owner ? owner->window() : nullptr;
    const QRect area = anchor ? anchor->geometry() : screen()->availableGeometry();
    move(area.center() - rect().center());
}

QWidget* HelpViewer::buildSearchPage()
{
    auto* page = new QWidget;
    auto* label = new QLabel(QStringLiteral("输入要查找的关键字(&K):"));
    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("helpSearch"));
    search_->setClearButtonEnabled(true);
    search_->setPlaceholderText(QStringLiteral("例如：退休、备份、密码"));
    search_->installEventFilter(this);
    label->setBuddy(search_);
    hits_ = new QListWidget;
    hits_->setObjectName(QStringLiteral("helpHits"));
    connect(search_, &QLineEdit::textChanged, this, &HelpViewer::refreshHits);
    connect(search_, &QLineEdit::returnPressed, this, [this] { openHit(hits_->currentItem()); });
    connect(hits_, &QListWidget::itemActivated, this, &HelpViewer::openHit);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(label);
    layout->addWidget(search_);
    layout->addWidget(hits_, 1);
    refreshHits();
    return page;
}

void HelpViewer::fillContents()
{
    for (const HelpTopicGroup& group : HelpIndex::instance().contents()) {
        auto* heading = new QTreeWidgetItem(contents_, {group.title});
        QFont bold = heading->font(0);
        bold.setBold(true);
        heading->setFont(0, bold);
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
    hits_->clear();
    const QString wanted = search_->text().trimmed();
    const QList<HelpHit> found = HelpIndex::instance().search(wanted);
    auto addHeading = [this](const QString& text) {
        auto* item = new QListWidgetItem(text, hits_);
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
        item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        item->setFlags(Qt::NoItemFlags);
    };
    bool keywordHeading = false;
    bool textHeading = false;
    for (const HelpHit& hit : found) {
        QString text;
        if (hit.kind == HelpHit::Kind::Keyword) {
            if (!keywordHeading && !wanted.isEmpty()) addHeading(QStringLiteral("索引"));
            keywordHeading = true;
            text = hit.keyword + QStringLiteral("（") + hit.title + QStringLiteral("）");
        } else {
            if (!textHeading) addHeading(QStringLiteral("全文"));
            textHeading = true;
            text = hit.title;
        }
        auto* item = new QListWidgetItem(text, hits_);
        item->setData(kFileRole, hit.file);
        item->setData(kHighlightRole, wanted);
    }
    if (found.isEmpty() && !wanted.isEmpty()) addHeading(QStringLiteral("没有找到相关主题"));
    for (int row = 0; row < hits_->count(); ++row) {
        if (hits_->item(row)->flags() & Qt::ItemIsSelectable) {
            hits_->setCurrentRow(row);
            break;
        }
    }
}

void HelpViewer::openHit(QListWidgetItem* item)
{
    if (!item || !(item->flags() & Qt::ItemIsSelectable)) return;
    openPage(item->data(kFileRole).toString(), item->data(kHighlightRole).toString());
}

void HelpViewer::showContents()
{
    tabs_->setCurrentIndex(0);
    openPage(HelpIndex::contentsFile());
    browser_->setFocus();
}

void HelpViewer::showSearch(const QString& keyword)
{
    if (browser_->source().isEmpty()) openPage(HelpIndex::contentsFile());
    tabs_->setCurrentIndex(1);
    search_->setText(keyword);
    refreshHits();
    search_->selectAll();
    search_->setFocus();
}

void HelpViewer::openPage(const QString& file, const QString& highlight)
{
    const QUrl url = HelpIndex::urlOf(file);
    if (browser_->source() != url) browser_->setSource(url);
    QTextCursor start(browser_->document());
    browser_->setTextCursor(start);
    if (!highlight.isEmpty()) browser_->find(highlight);
}

void HelpViewer::pageChanged(const QUrl& url)
{
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Tolvane 帮助")
                                   : QStringLiteral("Tolvane 帮助 - ") + title);
    // Keep the contents tree on the page being read.
    const QString file = fileOf(url);
    for (QTreeWidgetItemIterator it(contents_); *it; ++it) {
        if ((*it)->data(0, kFileRole).toString() == file) {
            const QSignalBlocker block(contents_);
            contents_->setCurrentItem(*it);
            return;
        }
    }
    contents_->clearSelection();
}

void HelpViewer::keyPressEvent(QKeyEvent* event)
{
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
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
            key == Qt::Key_PageDown) {
            QApplication::sendEvent(hits_, event);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tolvane
