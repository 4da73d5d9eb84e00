#pragma once

#include "ListTable.h"
#include "PageSetup.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <functional>

class QPainter;
class QPaintDevice;

namespace tolvane {

// Everything one printed list shows.
struct ListDocument {
    ListTable table;
    QString title;
    QString subtitle;
    // Page header texts at the left, in the middle and at the right of every
    // page; the footer's first text stands left of the page number.
    QStringList pageHead;
    QStringList pageFoot;
    bool headersOnEveryPage = true;
    PageSetup setup;
};

// The table's natural width in points: each column as wide as the list
// shows it or as its widest text, whichever is wider.
qreal naturalTableWidth(const ListDocument& doc);
// Whether the table needs landscape paper: it is wider than an upright
// page's printable width and the settings leave the orientation free.
bool wantsLandscape(const ListDocument& doc);

// A document laid out on the pages of one device: column widths that fit
// the page width (the widest columns narrowed when the list is wider),
// cell texts wrapped into lines, and the lines of each page. Every page
// repeats the title, the page header and footer and, unless switched off,
// the column headers.
//
// Nothing is ever cut off: a long text wraps within its cell, a row that
// does not fit the rest of a page starts on the next one, and a row taller
// than a whole page continues over as many pages as it needs. A value
// without a space or a Chinese character (a date, an identity card or
// telephone number) is never broken: its column is at least as wide as the
// widest such value, as long as the page holds the columns' values side by
// side at all.
class ListLayout {
public:
    // The lines of one row that one page holds.
    struct Piece {
        int row = 0;
        int firstLine = 0;
        int lineCount = 0;
        bool whole = true;  // the row's every line is on this page
    };
    struct Page {
        int firstRow = 0;
        int rowCount = 0;  // rows with some of their lines on this page
        QList<Piece> pieces;
    };
    // Told rows done out of rows while the rows are laid out; false stops
    // the layout (complete() is then false).
    using Progress = std::function<bool(qint64 done, qint64 total)>;
    // Which fonts the pages are painted with: those of the page settings, or
    // for paper and PDF files their printing copies (printingFont), whose
    // text layer holds the characters printed. Both measure alike.
    enum class Target { Screen, Paper };

    // page: the printable area in the device's pixels, origin at its top
    // left corner.
    ListLayout(const ListDocument& doc, const QPaintDevice& device, const QRectF& page,
               Target target = Target::Screen, const Progress& progress = {});

    bool complete() const { return complete_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    const QList<Page>& pages() const { return pages_; }
    const QList<qreal>& columnWidths() const { return columnWidths_; }
    // The lines of a row's tallest cell.
    int lineCount(int row) const { return rows_[row].lines; }
    // Draws page number index (0-based) with its top left at the painter's origin.
    void paintPage(QPainter& painter, int index) const;

private:
    // A cell whose text takes more than one line: where each line starts and
    // how long it is, in the cell's text with its line breaks made uniform.
    struct Wrapped {
        int column = 0;
        QString text;
        QList<std::pair<int, int>> lines;
    };
    struct Row {
        int lines = 1;
        QList<Wrapped> wrapped;
    };
    qreal heightOf(int lines) const;
    void paginate();
    void paintRow(QPainter& painter, qreal top, qreal height, const QStringList& texts,
                  const Row& row, int firstLine, int lineCount, bool whole, bool headerRow) const;

    ListDocument doc_;
    QRectF page_;
    bool complete_ = true;
    qreal smallHeight_ = 0, titleHeight_ = 0, bodyHeight_ = 0;
    qreal lineSpacing_ = 0, ascent_ = 0, boldAscent_ = 0;
    qreal dot_ = 1;  // device pixels per point
    qreal pad_ = 0;
    QFont body_, bold_, title_, small_;
    QList<qreal> columnWidths_;
    Row header_;
    QList<QList<qreal>> headerLineWidths_;  // each header line's width, for centring
    QList<Row> rows_;
    qreal tableTop_ = 0;
    qreal tableBottom_ = 0;
    QList<Page> pages_;
};

}  // namespace tolvane
