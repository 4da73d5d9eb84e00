#include "RecordCard.h"

#include "EditorAccess.h"
#include "ui_ArchiveWindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QTextLayout>

namespace tolvane {

namespace {

struct Text {
    int x;
    int y;
    QString text;
};

QString shortDate(const QDateEdit* picker)
{
    const QVariant v = dateValue(picker);
    if (v.isNull()) return {};
    return v.toDateTime().date().toString(shortDateFormat());
}

void setFont(QPainter& painter, qreal points, bool bold)
{
    QFont f = painter.font();
    f.setPointSizeF(points);
    f.setBold(bold);
    painter.setFont(f);
}

// Each text hangs from its point: the point is the top left corner of its
// line, not its baseline.
void drawAt(QPainter& painter, const QPoint& origin, const Text& t)
{
    if (t.text.isEmpty()) return;
    const QFontMetrics metrics(painter.font(), painter.device());
    painter.drawText(origin + QPoint(t.x, t.y + metrics.ascent()), t.text);
}

void line(QPainter& painter, const QPoint& origin, int x1, int y1, int x2, int y2)
{
    painter.drawLine(origin + QPoint(x1, y1), origin + QPoint(x2, y2));
}

// The remark's place: the content cell of the card's last row.
constexpr int kRemarkCellLeft = 125;
constexpr int kRemarkCellRight = 425;
constexpr int kRemarkCellTop = 215;
constexpr int kRemarkCellBottom = 245;
// A remark on one line starts where every other value of its column does.
constexpr QPoint kRemarkOneLine(150, 225);
// Wrapped lines keep this far from the cell's rules.
constexpr int kRemarkPadding = 4;
// How far the card may grow to hold a long remark: the preview box's height.
constexpr int kCardLowest = 340;

// A remark in lines of at most width pixels at the painter's font: breaks
// between words where it can, so a date or an identity number stays whole.
QList<QPair<QString, qreal>> wrapLines(const QPainter& painter, const QString& text, int width)
{
    QTextLayout layout(text, painter.font(), painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<QPair<QString, qreal>> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.append({text.mid(line.textStart(), line.textLength()), line.height()});
    }
    layout.endLayout();
    return lines;
}

// The remark as drawn: its font, its lines and the bottom of its cell.
struct RemarkLines {
    QFont font;
    QList<Text> lines;
    int bottom = kRemarkCellBottom;
};

// Lays the remark out in its cell, in the painter's font when it fits on one
// line as the other values do; else wrapped in the largest smaller size that
// fits the cell; else in the largest that fits with the cell grown as far as
// the card may grow; else in the smallest, the cell as deep as it takes.
RemarkLines layoutRemark(QPainter& painter, const QString& remark)
{
    RemarkLines out{painter.font(), {}, kRemarkCellBottom};
    const QFontMetricsF oneLine(painter.font(), painter.device());
    if (remark.isEmpty() || kRemarkOneLine.x() + oneLine.horizontalAdvance(remark) <=
                                kRemarkCellRight - kRemarkPadding) {
        out.lines = {{kRemarkOneLine.x(), kRemarkOneLine.y(), remark}};
        return out;
    }
    const int left = kRemarkCellLeft + kRemarkPadding;
    const int width = kRemarkCellRight - kRemarkPadding - left;
    const int top = kRemarkCellTop + kRemarkPadding / 2;
    const QFont valueFont = painter.font();
    auto layAt = [&](qreal points) {
        out.font = valueFont;
        out.font.setPointSizeF(points);
        painter.setFont(out.font);
        out.lines.clear();
        qreal y = top;
        for (const auto& [text, height] : wrapLines(painter, remark, width)) {
            out.lines.append({left, qRound(y), text});
            y += height;
        }
        out.bottom = std::max(kRemarkCellBottom, qCeil(y) + kRemarkPadding / 2);
    };
    const qreal sizes[] = {9, 8, 7, 6, 5};
    auto fitsWithin = [&](int lowest) {
        for (qreal points : sizes) {
            layAt(points);
            if (out.bottom <= lowest) return true;
        }
        return false;
    };
    if (!fitsWithin(kRemarkCellBottom) && !fitsWithin(kCardLowest)) layAt(sizes[std::size(sizes) - 1]);
    painter.setFont(valueFont);
    return out;
}

}  // namespace

RecordCard RecordCard::fromEditors(const Ui::ArchiveWindow& e)
{
    RecordCard card;
    card.number = e.txtBanHao->text();
    card.name = e.txtName->text();
    card.handedIn = shortDate(e.dtpDate);
    card.sex = e.cboSex->currentText();
    card.education = e.cboXueLi->currentText();
    card.birth = shortDate(e.dtpChuSheng);
    card.retirement = shortDate(e.dtpTuiXiu);
    card.remarks = e.txtBeiZhu->text();
    return card;
}

void drawRecordCard(QPainter& painter, const QRect& page, const RecordCard& card, bool valuesOnly)
{
    painter.save();
    // Rules one printer dot wide stay one dot wide.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    QPen pen = painter.pen();
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    const QPoint o = page.topLeft();
    // A long remark decides how deep its row is.
    setFont(painter, 10, false);
    const RemarkLines remark = layoutRemark(painter, card.remarks);
    const int bottom = remark.bottom;

    if (!valuesOnly) {
        setFont(painter, 16, true);
        drawAt(painter, o, {110, 20, QStringLiteral(" 失 业 人 员 档 案")});

        pen.setWidth(2);
        painter.setPen(pen);
        painter.drawRect(QRect(o + QPoint(25, 90), o + QPoint(425, bottom)).adjusted(0, 0, -1, -1));
        line(painter, o, 25, 125, 425, 125);

        pen.setWidth(1);
        painter.setPen(pen);
        for (int y : {155, 185, 215}) line(painter, o, 25, y, 425, y);
        line(painter, o, 125, 90, 125, bottom);
        line(painter, o, 225, 90, 225, 215);
        line(painter, o, 325, 90, 325, 215);

        setFont(painter, 11, true);
        for (const Text& t :
             {Text{50, 100, QStringLiteral("项 目")}, Text{150, 100, QStringLiteral("内 容")},
              Text{250, 100, QStringLiteral("项 目")}, Text{350, 100, QStringLiteral("内 容")}})
            drawAt(painter, o, t);
    }

    setFont(painter, 10, true);
    if (!valuesOnly) {
        // The third row's item cells stay blank.
        for (const Text& t :
             {Text{30, 60, QStringLiteral("编号:")}, Text{135, 60, QStringLiteral("姓名:")},
              Text{220, 60, QStringLiteral("录入日期:")}, Text{50, 135, QStringLiteral("性 别")},
              Text{245, 135, QStringLiteral("学 历")}, Text{50, 165, QStringLiteral("出生年月")},
              Text{245, 165, QStringLiteral("退体日期")}, Text{50, 225, QStringLiteral("备 注")}})
            drawAt(painter, o, t);
    }

    setFont(painter, 10, false);
    for (const Text& t :
         {Text{65, 60, card.number}, Text{175, 60, card.name}, Text{285, 60, card.handedIn},
          Text{150, 135, card.sex}, Text{345, 135, card.education}, Text{150, 165, card.birth},
          Text{345, 165, card.retirement}})
        drawAt(painter, o, t);
    painter.setFont(remark.font);
    for (const Text& t : remark.lines) drawAt(painter, o, t);
    painter.restore();
}

}  // namespace tolvane
