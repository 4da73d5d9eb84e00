#pragma once

#include "ListTable.h"
#include "PageSetup.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QStringList>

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
// row heights with wrapped cell texts, and the rows of each page. Every
// page repeats the title, the page header and footer and, unless switched
// off, the column headers.
class ListLayout {
public:
    struct Page {
        int firstRow = 0;
        int rowCount = 0;
    };

    // page: the printable area in the device's pixels, origin at its top
    // left corner.
    ListLayout(const ListDocument& doc, const QPaintDevice& device, const QRectF& page);

    int pageCount() const { return static_cast<int>(pages_.size()); }
    const QList<Page>& pages() const { return pages_; }
    const QList<qreal>& columnWidths() const { return columnWidths_; }
    // Draws page number index (0-based) with its top left at the painter's origin.
    void paintPage(QPainter& painter, int index) const;

private:
    qreal measuredHeight(const QPaintDevice& device, const QFont& font,
                         const QStringList& texts) const;
    void paintRow(QPainter& painter, qreal top, qreal height, const QStringList& texts,
                  const QFont& font, bool headerRow) const;

    ListDocument doc_;
    QRectF page_;
    qreal smallHeight_ = 0, titleHeight_ = 0, bodyHeight_ = 0;
    qreal dot_ = 1;  // device pixels per point
    qreal pad_ = 0;
    QFont body_, bold_, title_, small_;
    QList<qreal> columnWidths_;
    qreal headerRowHeight_ = 0;
    QList<qreal> rowHeights_;
    qreal tableTop_ = 0;
    qreal tableBottom_ = 0;
    QList<Page> pages_;
};

}  // namespace tolvane
