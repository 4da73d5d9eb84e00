#include "ListLayout.h"

#include "PrintFont.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace tolvane {

namespace {

constexpr qreal kPaddingPt = 2.5;
constexpr qreal kGapPt = 4;
// A single column never takes more than this share of the page width when
// its width comes from its texts.
constexpr qreal kWidestColumnShare = 0.4;
// The longest text without a space or a Chinese character that is kept on
// one line; anything longer is prose and wraps where it must.
constexpr int kLongestWholeValue = 40;
// Rows laid out between two reports of progress.
constexpr int kRowsPerReport = 250;
// Every column keeps room for this many Chinese characters a line, so short
// texts (名称, 企业改制) do not stand one character a line beside the
// whole values; the body font shrinks, down to kSmallestPt, where the page
// cannot give every column that much.
constexpr int kLeastCharacters = 3;
constexpr qreal kSmallestPt = 6;

QFont sized(const QString& family, qreal points, bool bold)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    // Unhinted advances grow in proportion to the resolution, so widths
    // measured once in points hold on every device.
    f.setHintingPreference(QFont::PreferNoHinting);
    return chineseFace(f);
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

// A 72 dpi image, on which one pixel is one point.
const QPaintDevice& pointDevice()
{
    static const QImage probe = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(72 / 0.0254));
        image.setDotsPerMeterY(qRound(72 / 0.0254));
        return image;
    }();
    return probe;
}

// Text widths in points at one font, as the sum of each character's
// advance: a list of thousands of rows is measured in milliseconds, and
// the sum differs from the shaped text by a kerning pair at most, well
// inside a cell's padding.
class TextWidths {
public:
    explicit TextWidths(const QFont& font) : metrics_(font, &pointDevice()), bmp_(0x10000, -1.f)
    {
    }

    qreal of(const QString& text)
    {
        qreal width = 0;
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = text[i];
            if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
                width += metrics_.horizontalAdvance(text.mid(i, 2));
                ++i;
                continue;
            }
            float& known = bmp_[c.unicode()];
            if (known < 0) known = static_cast<float>(metrics_.horizontalAdvance(c));
            width += known;
        }
        return width;
    }

private:
    QFontMetricsF metrics_;
    std::vector<float> bmp_;
};

// A date, a time or a date with its time of day.
bool isDateText(const QString& text)
{
    static const QRegularExpression date(QStringLiteral(
        R"(^\d{4}[-/.年]\d{1,2}([-/.月]\d{1,2}日?)?( \d{1,2}:\d{2}(:\d{2})?)?$)"));
    return text.size() <= 24 && date.match(text).hasMatch();
}

// A value that must never be broken across lines: a date, or a text of
// letters, digits and marks without a space or a Chinese character (an
// identity card or telephone number, a code).
bool isWholeValue(const QString& text)
{
    if (text.isEmpty() || text.size() > kLongestWholeValue) return false;
    if (isDateText(text)) return true;
    for (QChar c : text) {
        if (c.isSpace() || c.unicode() >= 0x2E80) return false;
    }
    return true;
}

struct ColumnMeasure {
    qreal natural = 0;  // as wide as the list shows it or as its widest text
    qreal whole = 0;    // as wide as its widest whole value
    qreal least = 0;    // that, or room for a few characters where it has texts that wide
};

// Each column's widths in points: on paper a text cannot be cut off as in
// the list, so a column is at least as wide as the list shows it.
QList<ColumnMeasure> measureColumns(const ListDocument& doc, qreal points)
{
    const PageSetup& s = doc.setup;
    TextWidths body(sized(s.fontFamily, points, false));
    TextWidths bold(sized(s.fontFamily, points, true));
    const qreal fewCharacters =
        body.of(QString(kLeastCharacters, QChar(0x4E2D))) + 2 * kPaddingPt;
    const qreal widest = uprightWidthPt(s) * kWidestColumnShare;
    QList<ColumnMeasure> columns;
    for (int c = 0; c < doc.table.columnCount(); ++c) {
        ColumnMeasure m;
        qreal w = bold.of(doc.table.headers[c]);
        for (const QStringList& row : doc.table.rows) {
            const QString& text = row[c];
            if (text.isEmpty()) continue;
            const qreal tw = body.of(text);
            w = std::max(w, tw);
            if (tw > m.least && isWholeValue(text)) m.least = tw;
        }
        m.natural = std::clamp(w + 2 * kPaddingPt, 4 * kPaddingPt, widest);
        if (c < doc.table.columnWidths.size())
            m.natural = std::max(m.natural, doc.table.columnWidths[c]);
        if (m.least > 0) m.least += 2 * kPaddingPt;
        m.natural = std::max(m.natural, m.least);
        m.whole = m.least;
        m.least = std::max(m.least, std::min(m.natural, fewCharacters));
        columns.append(m);
    }
    return columns;
}

// Narrows the widest columns to one common width, as little as makes the
// table fit: narrow columns (numbers, dates) keep their width and only the
// long texts wrap. No column goes below its least width unless the least
// widths alone are wider than the room; then all of them shrink alike.
void fitWidths(QList<qreal>& widths, const QList<qreal>& least, qreal room)
{
    const qreal total = std::accumulate(widths.begin(), widths.end(), qreal(0));
    if (total <= room || widths.isEmpty()) return;
    const qreal leastTotal = std::accumulate(least.begin(), least.end(), qreal(0));
    if (leastTotal >= room) {
        for (int c = 0; c < widths.size(); ++c)
            widths[c] = leastTotal > 0 ? least[c] * room / leastTotal : room / widths.size();
        return;
    }
    auto widthsAt = [&](qreal cap) {
        qreal sum = 0;
        for (int c = 0; c < widths.size(); ++c) sum += std::max(least[c], std::min(widths[c], cap));
        return sum;
    };
    qreal low = 0, high = *std::max_element(widths.begin(), widths.end());
    for (int i = 0; i < 100 && high - low > 1e-9; ++i) {
        const qreal mid = (low + high) / 2;
        (widthsAt(mid) > room ? high : low) = mid;
    }
    for (int c = 0; c < widths.size(); ++c) widths[c] = std::max(least[c], std::min(widths[c], low));
}

// Line breaks of any kind as the text layout takes them.
QString withUniformBreaks(const QString& text)
{
    QString uniform = text;
    uniform.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    uniform.replace(u'\r', u'\n');
    uniform.replace(u'\n', QChar::LineSeparator);
    return uniform;
}

QString lineText(const QString& text, const std::pair<int, int>& line)
{
    QString s = text.mid(line.first, line.second);
    while (!s.isEmpty() && (s.back() == QChar::LineSeparator || s.back().isSpace())) s.chop(1);
    return s;
}

}  // namespace

qreal naturalTableWidth(const ListDocument& doc)
{
    qreal sum = 0;
    for (const ColumnMeasure& m : measureColumns(doc, doc.setup.fontSize)) sum += m.natural;
    return sum;
}

bool wantsLandscape(const ListDocument& doc)
{
    if (doc.setup.landscape) return true;
    return naturalTableWidth(doc) > uprightWidthPt(doc.setup);
}

ListLayout::ListLayout(const ListDocument& doc, const QPaintDevice& device, const QRectF& page,
                       Target target, const Progress& progress)
    : doc_(doc), page_(page)
{
    dot_ = device.logicalDpiY() / 72.0;
    pad_ = kPaddingPt * dot_;
    const PageSetup& s = doc.setup;
    // Columns: the natural widths, the widest narrowed to fit the page; a
    // table whose least widths alone are too wide prints smaller.
    const qreal xDot = device.logicalDpiX() / 72.0;
    qreal points = s.fontSize;
    QList<ColumnMeasure> measures = measureColumns(doc, points);
    auto leastTotal = [&](const QList<ColumnMeasure>& columns) {
        return xDot * std::accumulate(columns.begin(), columns.end(), qreal(0),
                                      [](qreal sum, const ColumnMeasure& m) { return sum + m.least; });
    };
    bool fewCharactersFit = true;
    if (leastTotal(measures) > page.width()) {
        // Padding does not shrink with the font: a few rounds come close enough.
        qreal smaller = points;
        QList<ColumnMeasure> smallerMeasures = measures;
        for (int round = 0; round < 4 && leastTotal(smallerMeasures) > page.width(); ++round) {
            smaller = std::max(kSmallestPt, smaller * page.width() / leastTotal(smallerMeasures) * 0.98);
            smallerMeasures = measureColumns(doc, smaller);
        }
        fewCharactersFit = leastTotal(smallerMeasures) <= page.width();
        // Where not even the smallest print gives every column a few
        // characters, the whole values alone are kept at the set size.
        if (fewCharactersFit) {
            points = smaller;
            measures = smallerMeasures;
        }
    }
    body_ = sized(s.fontFamily, points, false);
    bold_ = sized(s.fontFamily, points, true);
    title_ = sized(s.fontFamily, s.fontSize + 5, true);
    small_ = sized(s.fontFamily, std::max<qreal>(7, s.fontSize - 1.5), false);
    if (target == Target::Paper) {
        for (QFont* f : {&body_, &bold_, &title_, &small_}) *f = printingFont(*f);
    }

    QList<qreal> least;
    for (const ColumnMeasure& m : measures) {
        columnWidths_.append(m.natural * xDot);
        least.append((fewCharactersFit ? m.least : m.whole) * xDot);
    }
    fitWidths(columnWidths_, least, page.width());

    const QFontMetricsF bodyMetrics(body_, &device);
    const QFontMetricsF boldMetrics(bold_, &device);
    lineSpacing_ = bodyMetrics.lineSpacing();
    ascent_ = bodyMetrics.ascent();
    boldAscent_ = boldMetrics.ascent();
    smallHeight_ = QFontMetricsF(small_, &device).height();
    titleHeight_ = QFontMetricsF(title_, &device).height();
    bodyHeight_ = bodyMetrics.height();

    // Rows: each cell's lines; a text that fits its cell is one line and is
    // not laid out any further.
    TextWidths bodyWidths(body_);
    auto layOut = [&](const QStringList& texts, const QFont& font, TextWidths& widths) {
        Row row;
        for (int c = 0; c < texts.size() && c < columnWidths_.size(); ++c) {
            const QString& text = texts[c];
            if (text.isEmpty()) continue;
            const qreal room = std::max<qreal>(1, columnWidths_[c] - 2 * pad_);
            const bool broken = text.contains(u'\n') || text.contains(u'\r');
            // (a column as wide as its widest whole value holds it, give or take rounding)
            if (!broken && widths.of(text) * xDot <= room + 0.01) continue;
            Wrapped cell;
            cell.column = c;
            cell.text = withUniformBreaks(text);
            QTextLayout layout(cell.text, font, &device);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(room);
                cell.lines.append({line.textStart(), line.textLength()});
            }
            layout.endLayout();
            if (cell.lines.isEmpty()) continue;
            row.lines = std::max(row.lines, static_cast<int>(cell.lines.size()));
            row.wrapped.append(cell);
        }
        return row;
    };
    TextWidths boldWidths(bold_);
    header_ = layOut(doc.table.headers, bold_, boldWidths);
    for (int c = 0; c < doc.table.columnCount(); ++c) {
        QList<qreal> widths;
        const auto wrapped = std::find_if(header_.wrapped.begin(), header_.wrapped.end(),
                                          [c](const Wrapped& w) { return w.column == c; });
        if (wrapped == header_.wrapped.end()) {
            widths.append(boldMetrics.horizontalAdvance(doc.table.headers[c]));
        } else {
            for (const auto& line : wrapped->lines)
                widths.append(boldMetrics.horizontalAdvance(lineText(wrapped->text, line)));
        }
        headerLineWidths_.append(widths);
    }
    const qsizetype rowCount = doc.table.rows.size();
    rows_.reserve(rowCount);
    for (qsizetype r = 0; r < rowCount; ++r) {
        if (progress && r % kRowsPerReport == 0 && !progress(r, rowCount)) {
            complete_ = false;
            break;
        }
        rows_.append(layOut(doc.table.rows[r], body_, bodyWidths));
    }
    // A stop asked for while the last rows were measured still counts.
    if (progress && complete_ && !progress(rowCount, rowCount)) complete_ = false;

    // Above the table: page header line, title, subtitle; below: the footer.
    const qreal gap = kGapPt * dot_;
    tableTop_ = smallHeight_ + gap + titleHeight_ + gap;
    if (!doc.subtitle.isEmpty()) tableTop_ += bodyHeight_ + gap;
    tableBottom_ = page.height() - smallHeight_ - gap;
    paginate();
}

qreal ListLayout::heightOf(int lines) const
{
    return lines * lineSpacing_ + 1.5 * pad_;
}

void ListLayout::paginate()
{
    const qreal headerHeight = heightOf(header_.lines);
    const qreal freshTop = tableTop_ + (doc_.headersOnEveryPage ? headerHeight : 0);
    Page page;
    qreal y = tableTop_ + headerHeight;
    auto startPage = [&] {
        pages_.append(page);
        page = Page();
        y = freshTop;
    };
    auto place = [&](int row, int firstLine, int lines, bool whole) {
        if (page.pieces.isEmpty()) page.firstRow = row;
        page.pieces.append({row, firstLine, lines, whole});
        page.rowCount = static_cast<int>(page.pieces.size());
        y += heightOf(lines);
    };
    const qreal slack = 0.01;  // rounding in the sums of heights
    for (int r = 0; r < rows_.size(); ++r) {
        const int lines = rows_[r].lines;
        int line = 0;
        while (line < lines) {
            const int rest = lines - line;
            if (y + heightOf(rest) <= tableBottom_ + slack) {
                place(r, line, rest, line == 0);
                break;
            }
            // A row that fits a page of its own starts on the next page.
            if (!page.pieces.isEmpty() && line == 0 &&
                freshTop + heightOf(lines) <= tableBottom_ + slack) {
                startPage();
                continue;
            }
            // Taller than a page: the lines that fit here, the rest after.
            int fit = static_cast<int>(
                std::floor((tableBottom_ + slack - y - 1.5 * pad_) / lineSpacing_));
            if (fit <= 0) {
                if (!page.pieces.isEmpty()) {
                    startPage();
                    continue;
                }
                fit = 1;  // a page too small for any line still gets one
            }
            fit = std::min(fit, rest);
            place(r, line, fit, false);
            line += fit;
            startPage();
        }
    }
    if (!page.pieces.isEmpty() || pages_.isEmpty()) pages_.append(page);
}

void ListLayout::paintRow(QPainter& painter, qreal top, qreal height, const QStringList& texts,
                          const Row& row, int firstLine, int lineCount, bool whole,
                          bool headerRow) const
{
    painter.setFont(headerRow ? bold_ : body_);
    const qreal ascent = headerRow ? boldAscent_ : ascent_;
    qreal x = 0;
    for (int c = 0; c < columnWidths_.size(); ++c) {
        const qreal width = columnWidths_[c];
        if (headerRow) painter.fillRect(QRectF(x, top, width, height), QColor(0xe8, 0xe8, 0xe8));
        if (c < texts.size() && !texts[c].isEmpty()) {
            const Wrapped* wrapped = nullptr;
            for (const Wrapped& w : row.wrapped)
                if (w.column == c) wrapped = &w;
            const int cellLines = wrapped ? static_cast<int>(wrapped->lines.size()) : 1;
            // A whole row centres each cell's lines; a row split over pages
            // hangs them from the top, so they read on from page to page.
            qreal y = top + 0.75 * pad_;
            if (whole) y += (row.lines - cellLines) * lineSpacing_ / 2;
            for (int i = firstLine; i < firstLine + lineCount && i < cellLines; ++i) {
                const QString text = wrapped ? lineText(wrapped->text, wrapped->lines[i]) : texts[c];
                qreal left = x + pad_;
                if (headerRow && c < headerLineWidths_.size() && i < headerLineWidths_[c].size())
                    left = x + std::max(pad_, (width - headerLineWidths_[c][i]) / 2);
                painter.drawText(QPointF(left, y + ascent + (i - firstLine) * lineSpacing_), text);
            }
        }
        x += width;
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
    const QRectF headLine(0, 0, width, smallHeight_);
    QStringList head = doc_.pageHead;
    while (head.size() < 3) head.append(QString());
    if (head[0].isEmpty()) head[0] = doc_.setup.header;
    const Qt::Alignment places[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int i = 0; i < 3; ++i) {
        if (!head[i].isEmpty()) painter.drawText(headLine, places[i] | Qt::AlignVCenter, head[i]);
    }

    // Title and subtitle, centred.
    const qreal gap = kGapPt * dot_;
    qreal y = smallHeight_ + gap;
    painter.setFont(title_);
    painter.drawText(QRectF(0, y, width, titleHeight_), Qt::AlignCenter, doc_.title);
    y += titleHeight_ + gap;
    if (!doc_.subtitle.isEmpty()) {
        painter.setFont(body_);
        painter.drawText(QRectF(0, y, width, bodyHeight_), Qt::AlignCenter, doc_.subtitle);
    }

    // The table, its rules gathered and drawn at once.
    const qreal right = std::accumulate(columnWidths_.begin(), columnWidths_.end(), qreal(0));
    QVarLengthArray<QLineF, 256> rules;
    auto ruleRow = [&](qreal top, qreal height) {
        if (!doc_.setup.gridLines) return;
        rules.append(QLineF(0, top, right, top));
        rules.append(QLineF(0, top + height, right, top + height));
        qreal x = 0;
        rules.append(QLineF(x, top, x, top + height));
        for (qreal w : columnWidths_) {
            x += w;
            rules.append(QLineF(x, top, x, top + height));
        }
    };
    y = tableTop_;
    if (index == 0 || doc_.headersOnEveryPage) {
        const qreal h = heightOf(header_.lines);
        paintRow(painter, y, h, doc_.table.headers, header_, 0, header_.lines, true, true);
        ruleRow(y, h);
        y += h;
    }
    for (const Piece& piece : p.pieces) {
        const qreal h = heightOf(piece.lineCount);
        paintRow(painter, y, h, doc_.table.rows[piece.row], rows_[piece.row], piece.firstLine,
                 piece.lineCount, piece.whole, false);
        ruleRow(y, h);
        y += h;
    }
    if (!rules.isEmpty()) painter.drawLines(rules.constData(), static_cast<int>(rules.size()));
    if (!doc_.setup.gridLines && !columnWidths_.isEmpty())
        painter.drawLine(QPointF(0, y), QPointF(right, y));

    // Footer: its text at the left, the page number in the middle.
    painter.setFont(small_);
    const QRectF footLine(0, page_.height() - smallHeight_, width, smallHeight_);
    const QString foot = !doc_.pageFoot.isEmpty() && !doc_.pageFoot[0].isEmpty()
                             ? doc_.pageFoot[0]
                             : doc_.setup.footer;
    if (!foot.isEmpty()) painter.drawText(footLine, Qt::AlignLeft | Qt::AlignVCenter, foot);
    painter.drawText(footLine, Qt::AlignCenter, pageNumberText(index + 1, pageCount()));
    painter.restore();
}

}  // namespace tolvane
