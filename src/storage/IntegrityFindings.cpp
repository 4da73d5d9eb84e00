/*
 * Turns one line of the engine's integrity-check output into the program's wording. Each table
 * entry pairs an anchored regular expression with a template whose %1, %2 and %3 take the
 * captures. Whole findings are tried first, then place prefixes, whose last capture holds the rest
 * of the line and is translated by recursion. A line that matches nothing is kept inside a generic
 * heading.
 */
#include "IntegrityFindings.h"

#include <QRegularExpression>

#include <array>

namespace tolvane {

namespace {

struct Wording {
    QRegularExpression engine;
    QString ours;  // %1, %2 ... are the engine's captures in order
};

// Where in the file a finding is; the finding itself follows.
const std::array<Wording, 4>& places()
{
    // Each template here leaves out the last capture, and the caller passes one capture fewer so
    // filledIn never fills it.
    static const std::array<Wording, 4> list{{
        {QRegularExpression(QStringLiteral("^On tree page (\\d+) cell (\\d+): (.*)$")),
         QStringLiteral("第 %1 页第 %2 个单元：")},
        {QRegularExpression(QStringLiteral("^On page (\\d+) at right child: (.*)$")),
         QStringLiteral("第 %1 页的右子页：")},
        {QRegularExpression(QStringLiteral("^Page (\\d+): (.*)$")), QStringLiteral("第 %1 页：")},
        {QRegularExpression(QStringLiteral("^Main freelist: (.*)$")), QStringLiteral("空闲页列表：")},
    }};
    return list;
}

const std::array<Wording, 16>& findings()
{
    // Entries are tried in order and the first match wins; every pattern is anchored at both ends,
    // so only a whole line matches.
    static const std::array<Wording, 16> list{{
        {QRegularExpression(QStringLiteral("^row (\\d+) missing from index (.+)$")),
         QStringLiteral("索引“%2”缺少第 %1 行")},
        {QRegularExpression(QStringLiteral("^wrong # of entries in index (.+)$")),
         QStringLiteral("索引“%1”的条目数与表不符")},
        {QRegularExpression(QStringLiteral("^NULL value in (.+)$")),
         QStringLiteral("字段“%1”含有不允许的空值")},
        {QRegularExpression(QStringLiteral("^Page (\\d+) is never used$")),
         QStringLiteral("第 %1 页没有被使用")},
        {QRegularExpression(QStringLiteral("^2nd reference to page (\\d+)$")),
         QStringLiteral("第 %1 页被重复引用")},
        {QRegularExpression(QStringLiteral("^invalid page number (\\d+)$")),
         QStringLiteral("无效的页号 %1")},
        {QRegularExpression(QStringLiteral("^Multiple uses for byte (\\d+) of page (\\d+)$")),
         QStringLiteral("第 %2 页的第 %1 字节被重复使用")},
        {QRegularExpression(
             QStringLiteral("^Fragmentation of (\\d+) bytes reported as (\\d+) on page (\\d+)$")),
         QStringLiteral("第 %3 页的碎片字节数不符（实际 %1，记录为 %2）")},
        {QRegularExpression(QStringLiteral("^Rowid (\\d+) out of order$")),
         QStringLiteral("行号 %1 的顺序错误")},
        {QRegularExpression(QStringLiteral("^Child page depth differs$")),
         QStringLiteral("子页的深度不一致")},
        {QRegularExpression(QStringLiteral("^(?:Cell \\d+ )?[Ee]xtends off end of page$")),
         QStringLiteral("内容超出了页尾")},
        {QRegularExpression(
             QStringLiteral("^(\\d+) of (\\d+) pages missing from overflow list starting at (\\d+)$")),
         QStringLiteral("从第 %3 页开始的溢出页链缺少 %1 页（共 %2 页）")},
        {QRegularExpression(QStringLiteral("^freelist leaf count too big on page (\\d+)$")),
         QStringLiteral("第 %1 页的空闲页计数过大")},
        {QRegularExpression(QStringLiteral("^unable to get the page\\. error code=(\\d+)$")),
         QStringLiteral("无法取得该页（引擎代码 %1）")},
        {QRegularExpression(QStringLiteral("^btreeInitPage\\(\\) returns error code (\\d+)$")),
         QStringLiteral("该页的结构无效（引擎代码 %1）")},
        {QRegularExpression(QStringLiteral("^Pointer map page (\\d+) is referenced$")),
         QStringLiteral("指针映射页 %1 被引用")},
    }};
    return list;
}

// In one pass, so a name that holds "%2" stays as it is.
QString filledIn(const Wording& w, const QRegularExpressionMatch& m, int captures)
{
    // One arg call with several arguments replaces every marker in a single scan, whereas chained
    // calls would also scan text already put in.
    switch (captures) {
    case 0:
        return w.ours;
    case 1:
        return w.ours.arg(m.captured(1));
    case 2:
        return w.ours.arg(m.captured(1), m.captured(2));
    default:
        // Three is the most captures any pattern in either table has, so nothing beyond %3 is ever
        // filled.
        return w.ours.arg(m.captured(1), m.captured(2), m.captured(3));
    }
}

}  // namespace

QString describeIntegrityFinding(const QString& engineLine)
{
    const QString line = engineLine.trimmed();
    for (const Wording& w : findings())
        if (const auto m = w.engine.match(line); m.hasMatch())
            return filledIn(w, m, w.engine.captureCount());
    for (const Wording& w : places()) {
        // The last capture is the finding at that place.
        if (const auto m = w.engine.match(line); m.hasMatch()) {
            const int count = w.engine.captureCount();
            // For example, "On tree page 12 cell 3: Rowid 9 out of order" matches the first place
            // entry: 12 and 3 fill the prefix, and "Rowid 9 out of order" is translated by the
            // recursive call and appended.
            return filledIn(w, m, count - 1) + describeIntegrityFinding(m.captured(count));
        }
    }
    // This also catches the remainder after a place prefix when it matches no known finding, so
    // that part keeps the engine's text.
    return QStringLiteral("其他结构问题（%1）").arg(line);
}

}  // namespace tolvane
