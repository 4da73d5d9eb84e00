/*
 * Loads every HTML page under ":/help" once, taking its title, keyword list and plain text, then
 * groups the contents page's links under their headings. A search ranks matching keywords by
 * closeness and pinyin order, then appends pages scored by how often the text occurs.
 */
#include "HelpIndex.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>

// Kept outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void registerHelpResources()
{
    Q_INIT_RESOURCE(help);
}

namespace tolvane {

namespace {

QString firstMatch(const QString& html, const QRegularExpression& re)
{
    const QRegularExpressionMatch m = re.match(html);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

QString withoutTags(QString html)
{
    // Drops every tag, including inline ones nested in a heading or link label.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    return html.remove(tag).trimmed();
}

QCollator chineseCollator()
{
    // Pinyin order, the order an office expects of an index.
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

}  // namespace

HelpIndex::HelpIndex()
{
    // Must come before ":/help" is listed, or the directory may be empty.
    registerHelpResources();
    static const QRegularExpression titleRe(QStringLiteral("<title>(.*?)</title>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression keywordsRe(
        QStringLiteral("<meta\\s+name=\"keywords\"\\s+content=\"([^\"]*)\""));
    // Keywords may be split by ASCII or full-width commas and semicolons.
    static const QRegularExpression separators(QStringLiteral("[,，;；]"));

    const QDir dir(QStringLiteral(":/help"));
    // Name order here is the order that stable sorting keeps among equal full-text scores.
    for (const QString& file : dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(file));
        if (!f.open(QIODevice::ReadOnly)) continue;
        HelpPage page;
        page.file = file;
        page.html = QString::fromUtf8(f.readAll());
        page.title = firstMatch(page.html, titleRe);
        // A page without a keywords tag yields one empty string, which the check below drops.
        for (const QString& k : firstMatch(page.html, keywordsRe).split(separators)) {
            const QString keyword = k.trimmed();
            if (!keyword.isEmpty()) page.keywords.append(keyword);
        }
        QTextDocument doc;
        doc.setHtml(page.html);
        page.text = doc.toPlainText();
        pages_.append(page);
    }
    // Runs last because it finds the contents page through pages_.
    readContents();
}

const HelpIndex& HelpIndex::instance()
{
    // Built on the first call; the language makes this initialisation happen once even across
    // threads.
    static const HelpIndex index;
    return index;
}

QUrl HelpIndex::urlOf(const QString& file)
{
    return QUrl(QStringLiteral("qrc:/help/") + file);
}

const HelpPage* HelpIndex::page(const QString& file) const
{
    for (const HelpPage& p : pages_)
        if (p.file == file) return &p;
    return nullptr;
}

// The contents page is the one place where topics are grouped; the viewer's
// tree follows it so the two never disagree.
void HelpIndex::readContents()
{
    const HelpPage* index = page(contentsFile());
    if (!index) return;
    // Group 1 is a heading, groups 2 and 3 a link's target and label; the target stops at '#', so
    // "topic.html#part" files under "topic.html".
    static const QRegularExpression items(
        QStringLiteral("<h2>(.*?)</h2>|<a href=\"([^\"#]+)[^\"]*\">(.*?)</a>"));
    for (auto it = items.globalMatch(index->html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            contents_.append({withoutTags(m.captured(1)), {}});
        } else if (!contents_.isEmpty()) {
            contents_.last().topics.append({withoutTags(m.captured(3)), m.captured(2)});
        }
    }
}

QList<HelpHit> HelpIndex::search(const QString& text) const
{
    const QString wanted = text.trimmed();
    const QCollator collator = chineseCollator();

    QList<HelpHit> keywordHits;
    for (const HelpPage& p : pages_)
        for (const QString& k : p.keywords)
            if (wanted.isEmpty() || k.contains(wanted, Qt::CaseInsensitive))
                keywordHits.append({HelpHit::Kind::Keyword, k, p.file, p.title});
    // Exact keywords first, then those that begin with the text, then the rest.
    auto rank = [&](const HelpHit& h) {
        // With no text every hit ranks equally, so the order is pinyin alone.
        if (wanted.isEmpty()) return 0;
        if (h.keyword.compare(wanted, Qt::CaseInsensitive) == 0) return 0;
        return h.keyword.startsWith(wanted, Qt::CaseInsensitive) ? 1 : 2;
    };
    std::stable_sort(keywordHits.begin(), keywordHits.end(),
                     [&](const HelpHit& a, const HelpHit& b) {
                         // Searching "print": "Print" ranks 0, "printer" 1, "reprint" 2; equal
                         // ranks fall back to collation.
                         if (rank(a) != rank(b)) return rank(a) < rank(b);
                         const int c = collator.compare(a.keyword, b.keyword);
                         return c != 0 ? c < 0 : collator.compare(a.title, b.title) < 0;
                     });
    // An empty search lists keywords only, with no full-text part.
    if (wanted.isEmpty()) return keywordHits;

    struct Scored {
        HelpHit hit;
        int score;
    };
    QList<Scored> textHits;
    for (const HelpPage& p : pages_) {
        const int inText = static_cast<int>(p.text.count(wanted, Qt::CaseInsensitive));
        const bool inTitle = p.title.contains(wanted, Qt::CaseInsensitive);
        if (inText == 0 && !inTitle) continue;
        textHits.append(
            {{HelpHit::Kind::FullText, {}, p.file, p.title}, inText + (inTitle ? 100 : 0)});
    }
    std::stable_sort(textHits.begin(), textHits.end(),
                     [](const Scored& a, const Scored& b) { return a.score > b.score; });
    // Full-text hits follow all keyword hits, so a page may appear in both parts.
    for (const Scored& s : textHits) keywordHits.append(s.hit);
    return keywordHits;
}

}  // namespace tolvane
