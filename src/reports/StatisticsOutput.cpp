/*
 * Renders count tables for output in three forms. paintCountPage draws one table onto a printed
 * page, with a heading, a line for the range and the date, a bordered table in the upper half and
 * the chart in the space below. writeStatisticsXlsx writes every table to one sheet and the
 * charted table to a second. writeStatisticsCsv saves the text that countTablesCsv produces. Each
 * writer returns an error text, or an empty string on success, and it replaces the target file
 * only once the new one is complete.
 */
#include "StatisticsOutput.h"

#include <QChart>
#include <QDate>
#include <QFile>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QPainter>
#include <QSaveFile>
#include <xlsxwriter.h>

namespace tolvane {

namespace {

QString share(qint64 count, qint64 total)
{
    // An empty text when the total is zero; for example, 3 of 8 gives "37.5%".
    return total == 0 ? QString() : QString::number(100.0 * double(count) / double(total), 'f', 1) + u'%';
}

}  // namespace

void paintCountPage(QPainter& painter, const QRectF& page, const CountTable& table,
                    const QString& title, const QString& rangeText, QChart* chart)
{
    // Saving and restoring keeps the caller's font and pen unchanged after this page.
    painter.save();
    QFont font = painter.font();
    font.setPointSizeF(14);
    font.setBold(true);
    painter.setFont(font);
    const QFontMetricsF big(font, painter.device());
    qreal y = page.top();
    painter.drawText(QRectF(page.left(), y, page.width(), big.height()), Qt::AlignHCenter,
                     title + QStringLiteral(" — ") + table.title);
    y += big.height() * 1.3;
    font.setPointSizeF(10);
    font.setBold(false);
    painter.setFont(font);
    const QFontMetricsF small(font, painter.device());
    const qreal line = small.height() * 1.4;
    painter.drawText(QRectF(page.left(), y, page.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("交档时间：") + rangeText);
    painter.drawText(QRectF(page.left(), y, page.width(), line), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("制表日期：") + QDate::currentDate().toString(Qt::ISODate));
    y += line;
    painter.drawLine(QPointF(page.left(), y), QPointF(page.right(), y));
    y += line * 0.5;

    // The table: as many lines as fit in the upper half, the chart below.
    const qreal columns[] = {page.width() * 0.5, page.width() * 0.25, page.width() * 0.25};
    const auto row = [&](const QString& a, const QString& b, const QString& c) {
        qreal x = page.left();
        const QString texts[] = {a, b, c};
        for (int i = 0; i < 3; ++i) {
            painter.drawRect(QRectF(x, y, columns[i], line));
            painter.drawText(QRectF(x + 4, y, columns[i] - 8, line),
                             (i == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, texts[i]);
            x += columns[i];
        }
        y += line;
    };
    // A Figures table has no total: total stays 0, so share leaves the proportion cells empty and
    // no 合计 row is drawn.
    const bool summed = table.shape != CountTable::Shape::Figures;
    const qint64 total = summed ? table.total() : 0;
    const qreal tableBottom = page.top() + page.height() * 0.5;
    row(QStringLiteral("项目"), QStringLiteral("人数"), QStringLiteral("比例"));
    qsizetype shown = 0;
    // A row is drawn only when it and one further line fit above the middle of the page; that
    // further line is for the overflow or total row.
    for (; shown < table.labels.size() && y + 2 * line <= tableBottom; ++shown)
        row(table.labels[shown], QString::number(table.counts[shown]),
            share(table.counts[shown], total));
    // Names how many labels did not fit, and points to the export for them.
    if (shown < table.labels.size())
        row(QStringLiteral("…（另有 %1 项，见导出文件）").arg(table.labels.size() - shown), {}, {});
    if (summed) row(QStringLiteral("合计"), QString::number(total), {});
    // One blank line separates the table from the chart.
    y += line;

    // The chart is painted only when it sits in a graphics scene, and it fills the rest of the
    // page with its aspect ratio kept.
    if (chart && chart->scene()) {
        const QRectF target(page.left(), y, page.width(), page.bottom() - y);
        chart->scene()->render(&painter, target, chart->sceneBoundingRect(), Qt::KeepAspectRatio);
    }
    painter.restore();
}

QString writeStatisticsXlsx(const QString& path, const QList<CountTable>& tables,
                            const CountTable& charted, const QString& heading)
{
    // Writing goes to a ".part" file beside the target, so a failed export leaves any earlier file
    // in place.
    const QString partial = path + QStringLiteral(".part");
    const QByteArray file = QFile::encodeName(partial);
    lxw_workbook* book = workbook_new(file.constData());
    if (!book) return QStringLiteral("无法创建文件。");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_error failed = LXW_NO_ERROR;
    const auto text = [&](lxw_worksheet* sheet, int r, int c, const QString& t, lxw_format* f) {
        // After the first failed write, all later writes are skipped, and that first error is the
        // one reported.
        if (failed == LXW_NO_ERROR)
            failed = worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), t.toUtf8().constData(), f);
    };
    const auto number = [&](lxw_worksheet* sheet, int r, int c, qint64 n) {
        if (failed == LXW_NO_ERROR)
            failed = worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), double(n), nullptr);
    };

    lxw_worksheet* counts = workbook_add_worksheet(book, "统计");
    worksheet_set_column(counts, 0, 0, 24, nullptr);
    worksheet_set_column(counts, 1, 1, 10, nullptr);
    int r = 0;
    text(counts, r++, 0, heading, bold);
    for (const CountTable& t : tables) {
        ++r;
        text(counts, r, 0, t.title, bold);
        text(counts, r++, 1, QStringLiteral("人数"), bold);
        for (qsizetype i = 0; i < t.labels.size(); ++i) {
            text(counts, r, 0, t.labels[i], nullptr);
            number(counts, r++, 1, t.counts[i]);
        }
        // Figures tables get no 合计 row, just as on the printed page.
        if (t.shape == CountTable::Shape::Figures) continue;
        text(counts, r, 0, QStringLiteral("合计"), bold);
        number(counts, r++, 1, t.total());
    }

    lxw_worksheet* chartData = workbook_add_worksheet(book, "图表数据");
    worksheet_set_column(chartData, 0, 0, 24, nullptr);
    text(chartData, 0, 0, charted.title, bold);
    text(chartData, 0, 1, QStringLiteral("人数"), bold);
    for (qsizetype i = 0; i < charted.labels.size(); ++i) {
        text(chartData, int(i) + 1, 0, charted.labels[i], nullptr);
        number(chartData, int(i) + 1, 1, charted.counts[i]);
    }

    // Closing is always done, since it writes the file and frees the workbook; a write failure
    // takes precedence over the error from closing.
    const lxw_error closed = workbook_close(book);
    const lxw_error error = failed != LXW_NO_ERROR ? failed : closed;
    if (error != LXW_NO_ERROR) {
        QFile::remove(partial);
        return QString::fromUtf8(lxw_strerror(error));
    }
    // QFile::rename does not overwrite an existing file, so the old file is removed first.
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        return QStringLiteral("无法写入文件。");
    }
    return {};
}

QString writeStatisticsCsv(const QString& path, const QList<CountTable>& tables,
                           const QString& heading)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return out.errorString();
    // A UTF-8 byte order mark, so that spreadsheet programs read the Chinese text as UTF-8.
    out.write(QStringLiteral("\uFEFF").toUtf8());
    out.write(countTablesCsv(tables, heading).toUtf8());
    // Until commit succeeds, the target keeps its old content; without a commit, the temporary
    // file is discarded.
    if (!out.commit()) return out.errorString();
    return {};
}

}  // namespace tolvane
