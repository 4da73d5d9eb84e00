#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <optional>

namespace tolvane::test {

// The text layer of a PDF file as pdftotext (poppler-utils) reads it, in the
// order the page draws it; nullopt when pdftotext is not installed.
inline std::optional<QString> pdfText(const QString& path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) return std::nullopt;
    QProcess run;
    run.start(tool, {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                     QStringLiteral("-")});
    if (!run.waitForFinished(60000)) return QString();
    return QString::fromUtf8(run.readAllStandardOutput());
}

// The Kangxi and CJK radicals some fonts draw with the glyphs of the
// characters they stand for, and that a wrong text layer shows instead.
inline bool holdsRadicals(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF) return true;
    return false;
}

}  // namespace tolvane::test
