#include "ListLayout.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <algorithm>
#include <numeric>

namespace tolvane {

namespace {

constexpr qreal kPaddingPt = 2.5;
constexpr qreal kGapPt = 4;
// A single column never takes more than this share of the page width when
// its width comes from its texts.
constexpr qreal kWidestColumnShare = 0.4;
constexpr int kCellFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWrapAnywhere;

QFont sized(const QString& family, qreal points, bool bold)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QString pageNumberText(int page, int count)
{
    return QStringLiteral("第 %1 页 共 %2 页").arg(page).arg(count);
}

// Printable width of an upright page, in points.
qreal uprightWidthPt(const PageSetup& setup)
{
    const QSizeF paper = setup.paper.size(QPageSize::Millimeter);
    const qreal mm =
        std::min(paper.width(), paper.height()) - setup.marginsMm.left() - setup.marginsMm.right();
    return mm * 72.0 / 25.4;
}

// Widths in points of each column's widest text at the document's font.
QList<qreal> measuredWidthsPt(const ListDocument& doc, qreal pageWidthPt)
{
    // A 72 dpi image makes one pixel one point.
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(qRound(72 / 0.0254));
    probe.setDotsPerMeterY(qRound(72 / 0.0254));
    const QFontMetricsF body(sized(doc.setup.fontFamily, doc.setup.fontSize, false), &probe);
    const QFontMetricsF bold(sized(doc.setup.fontFamily, doc.setup.fontSize, true), &probe);
    QList<qreal> widths;
    for (int c = 0; c < doc.table.columnCount(); ++c) {
        qreal w = bold.horizontalAdvance(doc.table.headers[c]);
        for (const QStringList& row : doc.table.rows)
            w = std::max(w, body.horizontalAdvance(row[c]));
        w += 2 * kPaddingPt;
        widths.append(std::clamp(w, 4 * kPaddingPt, pageWidthPt * kWidestColumnShare));
    }
    return widths;
}

// Each column as wide as the list shows it, or wider where its texts need
// it: on paper a text cannot be cut off as in the list.
QList<qreal> naturalWidthsPt(const ListDocument& doc)
{
    QList<qreal> widths = measuredWidthsPt(doc, uprightWidthPt(doc.setup));
    if (doc.table.columnWidths.size() == widths.size()) {
        for (int c = 0; c < widths.size(); ++c)
            widths[c] = std::max(widths[c], doc.table.columnWidths[c]);
    }
    return widths;
}

// Narrows the widest columns to one common width, as little as makes the
// table fit: narrow columns (numbers, dates) keep their width and only the
// long texts wrap.
void fitWidths(QList<qreal>& widths, qreal room)
{
    const qreal total = std::accumulate(widths.begin(), widths.end(), qreal(0));
    if (total <= room || widths.isEmpty()) return;
    QList<qreal> sorted = widths;
    std::sort(sorted.begin(), sorted.end());
    qreal below = 0;  // the sum of the columns narrower than the cap
    qreal cap = room / sorted.size();
    for (int i = 0; i < sorted.size(); ++i) {
        const qreal rest = sorted.size() - i;
        cap = (room - below) / rest;
        if (cap <= sorted[i]) break;
        below += sorted[i];
    }
    for (qreal& w : widths) w = std::min(w, cap);
}

}  // namespace

qreal naturalTableWidth(const ListDocument& doc)
{
    const QList<qreal> w = naturalWidthsPt(doc);
    return std::accumulate(w.begin(), w.end(), qreal(0));
}

bool wantsLandscape(const ListDocument& doc)
{
    if (doc.setup.landscape) return true;
    return naturalTableWidth(doc) > uprightWidthPt(doc.setup);
}

ListLayout::ListLayout(const ListDocument& doc, const QPaintDevice& device, const QRectF& page)
    : doc_(doc), page_(page)
{
    dot_ = device.logicalDpiY() / 72.0;
    pad_ = kPaddingPt * dot_;
    const PageSetup& s = doc.setup;
    body_ = sized(s.fontFamily, s.fontSize, false);
    bold_ = sized(s.fontFamily, s.fontSize, true);
    title_ = sized(s.fontFamily, s.fontSize + 5, true);
    small_ = sized(s.fontFamily, std::max<qreal>(7, s.fontSize - 1.5), false);

    // Columns: the natural widths, the widest narrowed to fit the page.
    const qreal xDot = device.logicalDpiX() / 72.0;
    for (qreal w : naturalWidthsPt(doc)) columnWidths_.append(w * xDot);
    fitWidths(columnWidths_, page.width());

    // Rows: as high as their most wrapped cell.
    headerRowHeight_ = measuredHeight(device, bold_, doc.table.headers);
    rowHeights_.reserve(doc.table.rows.size());
    for (const QStringList& row : doc.table.rows)
        rowHeights_.append(measuredHeight(device, body_, row));

    // Above the table: page header line, title, subtitle; below: the footer.
    const qreal gap = kGapPt * dot_;
    smallHeight_ = QFontMetricsF(small_, &device).height();
    titleHeight_ = QFontMetricsF(title_, &device).height();
    bodyHeight_ = QFontMetricsF(body_, &device).height();
    tableTop_ = smallHeight_ + gap + titleHeight_ + gap;
    if (!doc.subtitle.isEmpty()) tableTop_ += bodyHeight_ + gap;
    tableBottom_ = page.height() - smallHeight_ - gap;

    // Pages: rows while they fit; a row taller than a whole page stands alone.
    int row = 0;
    const int rows = static_cast<int>(rowHeights_.size());
    do {
        Page p;
        p.firstRow = row;
        qreal y = tableTop_;
        if (pages_.isEmpty() || doc.headersOnEveryPage) y += headerRowHeight_;
        while (row < rows) {
            if (p.rowCount > 0 && y + rowHeights_[row] > tableBottom_) break;
            y += rowHeights_[row];
            ++p.rowCount;
            ++row;
        }
        pages_.append(p);
    } while (row < rows);
}

qreal ListLayout::measuredHeight(const QPaintDevice& device, const QFont& font,
                                 const QStringList& texts) const
{
    const QFontMetricsF fm(font, &device);
    qreal h = fm.height();
    for (int c = 0; c < texts.size() && c < columnWidths_.size(); ++c) {
        const qreal room = std::max<qreal>(1, columnWidths_[c] - 2 * pad_);
        if (texts[c].isEmpty() ||
            (fm.horizontalAdvance(texts[c]) <= room && !texts[c].contains('\n')))
            continue;
        h = std::max(h, fm.boundingRect(QRectF(0, 0, room, 1e6), kCellFlags, texts[c]).height());
    }
    return h + 1.5 * pad_;
}

void ListLayout::paintRow(QPainter& painter, qreal top, qreal height, const QStringList& texts,
                          const QFont& font, bool headerRow) const
{
    painter.setFont(font);
    qreal x = 0;
    for (int c = 0; c < columnWidths_.size(); ++c) {
        const QRectF cell(x, top, columnWidths_[c], height);
        if (headerRow) painter.fillRect(cell, QColor(0xe8, 0xe8, 0xe8));
        if (doc_.setup.gridLines) painter.drawRect(cell);
        const QRectF text = cell.adjusted(pad_, 0, -pad_, 0);
        if (c < texts.size() && !texts[c].isEmpty()) {
            painter.save();
            painter.setClipRect(cell);
            painter.drawText(
                text, headerRow ? (kCellFlags & ~Qt::AlignLeft) | Qt::AlignHCenter : kCellFlags,
                texts[c]);
            painter.restore();
        }
        x += columnWidths_[c];
    }
}

void ListLayout::paintPage(QPainter& painter, int index) const
{
    if (index < 0 || index >= pageCount()) return;
    const Page& p = pages_[index];
    const qreal width = page_.width();
    painter.save();
    painter.setPen(QPen(Qt::black, std::max<qreal>(1, 0.5 * dot_)));

    // Page header: three places along the top; the stored header text
    // takes the left one when the handed texts leave it empty.
    painter.setFont(small_);
    const qreal smallHeight = smallHeight_;
    const QRectF headLine(0, 0, width, smallHeight);
    QStringList head = doc_.pageHead;
    while (head.size() < 3) head.append(QString());
    if (head[0].isEmpty()) head[0] = doc_.setup.header;
    const Qt::Alignment places[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int i = 0; i < 3; ++i) {
        if (!head[i].isEmpty()) painter.drawText(headLine, places[i] | Qt::AlignVCenter, head[i]);
    }

    // Title and subtitle, centred.
    const qreal gap = kGapPt * dot_;
    qreal y = smallHeight + gap;
    painter.setFont(title_);
    const qreal titleHeight = titleHeight_;
    painter.drawText(QRectF(0, y, width, titleHeight), Qt::AlignCenter, doc_.title);
    y += titleHeight + gap;
    if (!doc_.subtitle.isEmpty()) {
        painter.setFont(body_);
        const qreal h = bodyHeight_;
        painter.drawText(QRectF(0, y, width, h), Qt::AlignCenter, doc_.subtitle);
        y += h + gap;
    }

    // The table.
    y = tableTop_;
    if (index == 0 || doc_.headersOnEveryPage) {
        paintRow(painter, y, headerRowHeight_, doc_.table.headers, bold_, true);
        y += headerRowHeight_;
    }
    for (int r = p.firstRow; r < p.firstRow + p.rowCount; ++r) {
        const qreal h = std::min(rowHeights_[r], tableBottom_ - y);
        paintRow(painter, y, h, doc_.table.rows[r], body_, false);
        y += h;
    }
    if (!doc_.setup.gridLines && !columnWidths_.isEmpty()) {
        const qreal right = std::accumulate(columnWidths_.begin(), columnWidths_.end(), qreal(0));
        painter.drawLine(QPointF(0, y), QPointF(right, y));
    }

    // Footer: its text at the left, the page number in the middle.
    painter.setFont(small_);
    const QRectF footLine(0, page_.height() - smallHeight, width, smallHeight);
    const QString foot = !doc_.pageFoot.isEmpty() && !doc_.pageFoot[0].isEmpty()
                             ? doc_.pageFoot[0]
                             : doc_.setup.footer;
    if (!foot.isEmpty()) painter.drawText(footLine, Qt::AlignLeft | Qt::AlignVCenter, foot);
    painter.drawText(footLine, Qt::AlignCenter, pageNumberText(index + 1, pageCount()));
    painter.restore();
}

}  // namespace tolvane
