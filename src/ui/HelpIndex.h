#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace tolvane {

// One page of the help as shipped in the program's resources.
struct HelpPage {
    QString file;  // "archive.html"
    QString title;
    QStringList keywords;
    QString html;
    QString text;  // the page as plain text, for full-text search
};

// One line of a search result: an index keyword or a page whose text matches.
struct HelpHit {
    enum class Kind { Keyword, FullText };
    Kind kind = Kind::Keyword;
    QString keyword;  // empty for full-text hits
    QString file;
    QString title;
};

// A heading of the contents page with the topics listed under it.
struct HelpTopicGroup {
    QString title;
    QList<std::pair<QString, QString>> topics;  // (title, file)
};

// The help pages, their keyword index and the contents, read once from the
// resources.
class HelpIndex {
public:
    static const HelpIndex& instance();
    static QString contentsFile() { return QStringLiteral("index.html"); }
    static QUrl urlOf(const QString& file);

    const QList<HelpPage>& pages() const { return pages_; }
    const HelpPage* page(const QString& file) const;
    const QList<HelpTopicGroup>& contents() const { return contents_; }

    // Keyword entries containing text (all of them when text is empty), then
    // the pages whose text contains it, best matches first.
    QList<HelpHit> search(const QString& text) const;

private:
    HelpIndex();
    void readContents();

    QList<HelpPage> pages_;
    QList<HelpTopicGroup> contents_;
};

}  // namespace tolvane
