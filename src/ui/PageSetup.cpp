/*
 * Reads and writes the list printer's page settings in one PrintSetup row, finding each column by
 * name so that a table without some column still works. fromRecord keeps the struct's default for
 * any missing, null or out-of-range value, and store skips columns the table lacks. Both work on
 * the current row and move to the first when none is current; store adds a row to an empty set,
 * then updates it and rethrows on failure.
 */
#include "PageSetup.h"

#include "storage/Recordset.h"

namespace tolvane {

namespace {

// A column the set lacks gives a null QVariant, so callers treat missing and null alike.
QVariant column(Recordset& rs, const char* name)
{
    const QString n = QString::fromUtf8(name);
    return rs.hasField(n) ? rs.value(n) : QVariant();
}

// Matches the stored text against each paper's key or name, ignoring case and outer spaces: " a4 "
// gives A4, while blank or unknown text gives fallback.
QPageSize paperNamed(const QString& name, const QPageSize& fallback)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty()) return fallback;
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        const auto which = static_cast<QPageSize::PageSizeId>(id);
        if (QPageSize::key(which).compare(wanted, Qt::CaseInsensitive) == 0 ||
            QPageSize::name(which).compare(wanted, Qt::CaseInsensitive) == 0)
            return QPageSize(which);
    }
    return fallback;
}

void readLength(Recordset& rs, const char* name, qreal& target)
{
    bool ok = false;
    const qreal v = column(rs, name).toReal(&ok);
    // Only values from 0 up to under 200 mm are taken; non-numbers and other values leave target
    // as it was.
    if (ok && v >= 0 && v < 200) target = v;
}

}  // namespace

PageSetup PageSetup::fromRecord(Recordset& setup)
{
    PageSetup page;
    if (!setup.hasCurrent()) {
        if (setup.isEmpty()) return page;
        setup.moveFirst();
    }
    page.paper = paperNamed(column(setup, "纸张").toString(), page.paper);
    if (const QVariant v = column(setup, "横向"); !v.isNull()) page.landscape = v.toBool();
    qreal left = page.marginsMm.left(), top = page.marginsMm.top();
    qreal right = page.marginsMm.right(), bottom = page.marginsMm.bottom();
    readLength(setup, "左边距", left);
    readLength(setup, "上边距", top);
    readLength(setup, "右边距", right);
    readLength(setup, "下边距", bottom);
    page.marginsMm = QMarginsF(left, top, right, bottom);
    if (const QString f = column(setup, "字体").toString().trimmed(); !f.isEmpty())
        page.fontFamily = f;
    bool ok = false;
    // Sizes outside 4 to 72 points keep the default 10.5.
    if (const qreal size = column(setup, "字号").toReal(&ok); ok && size >= 4 && size <= 72)
        page.fontSize = size;
    if (const QVariant v = column(setup, "网格线"); !v.isNull()) page.gridLines = v.toBool();
    page.header = column(setup, "页眉").toString();
    page.footer = column(setup, "页脚").toString();
    return page;
}

void PageSetup::store(Recordset& setup) const
{
    if (setup.isEmpty()) {
        setup.addNew();
    } else {
        if (!setup.hasCurrent()) setup.moveFirst();
        setup.edit();
    }
    auto put = [&](const char* name, const QVariant& value) {
        const QString n = QString::fromUtf8(name);
        if (setup.hasField(n)) setup.setValue(n, value);
    };
    // The key is written because paperNamed matches keys as well as names when the row is read
    // back.
    put("纸张", paper.key());
    put("横向", landscape);
    put("左边距", marginsMm.left());
    put("上边距", marginsMm.top());
    put("右边距", marginsMm.right());
    put("下边距", marginsMm.bottom());
    put("字体", fontFamily);
    put("字号", fontSize);
    put("网格线", gridLines);
    put("页眉", header);
    put("页脚", footer);
    // A failed update cancels the edit before rethrowing, so the set is not left mid-edit for the
    // next call.
    try {
        setup.update();
    } catch (...) {
        setup.cancelUpdate();
        throw;
    }
}

}  // namespace tolvane
