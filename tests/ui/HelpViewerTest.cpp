/*
 * Exercises the help viewer through its public commands. showHelpContents and showHelpSearch open
 * the viewer, or reuse the one HelpViewer::current reports, and the tests drive its search box and
 * browser with key clicks. A separate test checks the help pages through HelpIndex. Every page
 * needs a title and keywords, and every page but the contents page must be listed in the contents.
 * Every link must reach an existing page and, when it has a fragment, an existing anchor.
 */
#include "Typing.h"
#include "ui/HelpIndex.h"
#include "ui/HelpViewer.h"
#include "ui_HelpViewer.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>

#include <memory>

using namespace tolvane;

namespace {

// Owns the parent widget the viewer is opened on.
struct HelpWindow {
    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
    ~HelpWindow()
    {
        // The owner is deleted first, then deferred deletes are delivered, so anything scheduled
        // with deleteLater is really gone before the next test starts.
        owner.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    HelpViewer* viewer() const { return HelpViewer::current(); }
    const Ui::HelpViewer& ui() const { return viewer()->ui(); }
    // Only the file name of the browser's source is compared, e.g. "index.html", whatever folder
    // the page came from.
    QString page() const { return ui().helpBrowser->source().fileName(); }
};

}  // namespace

TEST(HelpViewer, TopicsOpensOneViewerAtTheContentsAndEscClosesIt)
{
    HelpWindow w;
    showHelpContents(w.owner.get());
    HelpViewer* viewer = w.viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->parentWidget(), w.owner.get());
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_FALSE(viewer->isModal());
    EXPECT_EQ(w.page(), QStringLiteral("index.html"));
    EXPECT_TRUE(w.ui().helpBrowser->toPlainText().contains(u"档案管理"));

    showHelpSearch(w.owner.get());
    EXPECT_EQ(w.viewer(), viewer) << "a second command reuses the open viewer";

    QTest::keyClick(w.ui().helpSearch, Qt::Key_Escape);
    // Escape only schedules the close; current() reports nullptr once the posted deferred delete
    // has been delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(HelpViewer::current(), nullptr);
}

TEST(HelpViewer, EveryLinkResolvesAndEveryPageIsInTheContents)
{
    const HelpIndex& index = HelpIndex::instance();
    ASSERT_GT(index.pages().size(), 20);
    static const QRegularExpression href(QStringLiteral("<a href=\"([^\"]*)\""));
    static const QRegularExpression anchor(QStringLiteral("<a name=\"([^\"]*)\""));
    QSet<QString> inContents;
    for (const HelpTopicGroup& group : index.contents())
        for (const auto& topic : group.topics) inContents.insert(topic.second);

    for (const HelpPage& page : index.pages()) {
        const std::string name = page.file.toStdString();
        EXPECT_FALSE(page.title.isEmpty()) << name;
        EXPECT_FALSE(page.keywords.isEmpty()) << name;
        // The contents page is the one page that need not list itself.
        if (page.file != HelpIndex::contentsFile()) {
            EXPECT_TRUE(inContents.contains(page.file)) << name << " is missing from the contents";
        }
        for (auto it = href.globalMatch(page.html); it.hasNext();) {
            const QString link = it.next().captured(1);
            // A link such as "photos.html#top" splits into file "photos.html" and fragment "top".
            // A link like "#top" has an empty file part and points into the page itself.
            const QString file = link.section(u'#', 0, 0);
            const QString fragment = link.section(u'#', 1);
            const HelpPage* target = index.page(file.isEmpty() ? page.file : file);
            ASSERT_NE(target, nullptr) << name << " links to " << link.toStdString();
            // Links without a fragment only need their page to exist.
            if (fragment.isEmpty()) continue;
            QStringList names;
            // The anchor names are collected from the target page, so a fragment must match one of
            // that page's own <a name> anchors.
            for (auto a = anchor.globalMatch(target->html); a.hasNext();)
                names << a.next().captured(1);
            EXPECT_TRUE(names.contains(fragment)) << name << " links to " << link.toStdString();
        }
    }
}

TEST(HelpViewer, SearchListsKeywordAndTextHitsAndEnterOpensThePage)
{
    HelpWindow w;
    showHelpSearch(w.owner.get());
    auto* box = w.ui().helpSearch;
    auto* hits = w.ui().helpHits;
    ASSERT_NE(box, nullptr);
    // The search command selects the second tab (index 1) and puts the focus in the search box.
    EXPECT_EQ(w.ui().helpTabs->currentIndex(), 1);
    EXPECT_EQ(w.viewer()->focusWidget(), box);
    EXPECT_GT(hits->count(), 100) << "an empty search lists the whole keyword index";

    // After typing, the list holds both keyword hits and a full-text hit. The keyword hit becomes
    // the current item.
    test::typeText(box, QStringLiteral("退休"));
    QStringList texts;
    for (int i = 0; i < hits->count(); ++i) texts << hits->item(i)->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("退休（退休日期与退休设置）")))
        << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("全文")));
    EXPECT_EQ(hits->currentItem()->text(), QStringLiteral("退休（退休日期与退休设置）"));

    // Return opens the current hit's page and selects the searched word in the browser.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(w.page(), QStringLiteral("retirement.html"));
    auto* browser = w.ui().helpBrowser;
    EXPECT_TRUE(browser->toPlainText().contains(u"退休设置"));
    EXPECT_EQ(browser->textCursor().selectedText(), QStringLiteral("退休"));

    // Down moves to the next hit from the box; a keyword given by the caller is searched at once.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(hits->currentRow(), 2);
    // With the viewer already open, the given keyword replaces the box's text and is searched at
    // once.
    showHelpSearch(w.owner.get(), QStringLiteral("照片"));
    EXPECT_EQ(box->text(), QStringLiteral("照片"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(w.page(), QStringLiteral("photos.html"));
}
