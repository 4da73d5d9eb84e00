#pragma once

#include "MetafileRecords.h"
#include "PictureLimits.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QSizeF>
#include <set>
#include <vector>

class QPainter;
class QPainterPath;
class QPen;
class QBrush;

namespace tolvane::wmf {

// Plays metafile records onto a painter: the metafile's window (its logical
// frame) is stretched onto the target rectangle, whatever mapping mode and
// viewport the records ask for, as a picture box shows a metafile.
//
// Whatever the records say, the work stays near the target: coordinates are
// mapped into a bounded range, shapes are cut to the target before they are
// drawn, large intricate shapes are filled a tile at a time, bitmaps are
// copied only where they exist and show, and all bitmaps together get at most
// the budget's pixels decoded.
class Player {
public:
    Player(QPainter& painter, const QRectF& target, const QPointF& windowOrg,
           const QSizeF& windowExt, const MetafileBudget& budget);
    void play(const Record& r);
    // Whether the budget's time is up; a shape being filled stops there too.
    bool outOfTime() const { return deadline_.hasExpired(); }

private:
    struct Pen {
        QColor color = Qt::black;
        quint16 style = 0;
        double width = 0;  // logical units; 0 is one device pixel
    };
    struct Brush {
        quint16 style = 0;  // solid, null, hatched, pattern
        QColor color = Qt::white;
        quint16 hatch = 0;
        QImage pattern;
    };
    struct Font {
        double height = 0;
        int escapement = 0;
        int weight = 400;
        bool italic = false;
        bool underline = false;
        bool strikeOut = false;
        int charset = 1;
        QString face;
    };
    struct Object {
        enum class Kind { Empty, Pen, Brush, Font, Other } kind = Kind::Empty;
        Pen pen;
        Brush brush;
        Font font;
    };
    struct State {
        Pen pen;
        Brush brush;
        Font font;
        QColor textColor = Qt::black;
        QColor backColor = Qt::white;
        bool opaque = true;
        Qt::FillRule fillRule = Qt::OddEvenFill;
        quint16 textAlign = 0;
        QPointF windowOrg;
        QSizeF windowExt;
        QPointF position;
        QRegion clip;
    };

    double sx() const { return target_.width() / state_.windowExt.width(); }
    double sy() const { return target_.height() / state_.windowExt.height(); }
    // Logical to device units, bounded to a range far beyond any target.
    QPointF map(double x, double y) const;
    // A rectangle given by its edges in logical units, in device units.
    QRectF mapEdges(double left, double top, double right, double bottom) const;
    static QColor color(quint32 colorRef);

    QPen pen() const;
    QBrush brush() const;
    QFont font() const;
    // The part of the target that can show anything, with room for the pen.
    QRectF reach(double penWidth) const;
    void shape(const QPainterPath& path, bool fill);
    void fillInTiles(const QPainterPath& path, const QBrush& brush);
    void fillVisible(const QRectF& box, const QBrush& brush);
    void arc(const Record& r);
    void polygons(const Record& r);
    void text(double x, double y, const QByteArray& raw, quint16 options, const QRectF& box);
    void bitmap(const Record& r);
    // The bitmap a record carries, if the bitmap budget still has its pixels.
    QImage takeDib(const QByteArray& dib);
    void patternBlt(quint32 rop, const QRectF& dest);
    void applyClip();
    void addObject(const Object& object);
    void deleteObject(int index);
    void selectObject(int index);
    void restore(int which);
    void setWindow(const Record& r, bool extent);
    void scaleWindow(const Record& r);
    void offsetClip(const Record& r);

    QPainter& p_;
    QRectF target_;
    State state_;
    QList<State> saved_;
    // Slots up to the highest ever used; the empty ones among them are in
    // free_, so a new object takes the lowest free slot without a search.
    std::vector<Object> objects_;
    std::set<int> free_;
    qint64 bitmapPixelsLeft_ = 0;
    QDeadlineTimer deadline_;
};

}  // namespace tolvane::wmf
