#include "MetafileGeometry.h"

#include <QPolygonF>
#include <algorithm>

namespace tolvane::wmf {

namespace {

// One side of the area: points with coordinate axis (0 x, 1 y) on the inner
// side of limit are kept.
struct Side {
    int axis;
    double limit;
    bool keepBelow;
    bool inside(const QPointF& p) const
    {
        const double v = axis == 0 ? p.x() : p.y();
        return keepBelow ? v <= limit : v >= limit;
    }
    QPointF crossing(const QPointF& a, const QPointF& b) const
    {
        const double av = axis == 0 ? a.x() : a.y();
        const double bv = axis == 0 ? b.x() : b.y();
        const double t = (limit - av) / (bv - av);
        const QPointF p = a + (b - a) * t;
        return axis == 0 ? QPointF(limit, p.y()) : QPointF(p.x(), limit);
    }
};

// Cuts a closed polygon to one side, edge by edge (the cut part is replaced
// by a run along the side, which keeps every winding number on the inner
// side as it was).
QPolygonF cut(const QPolygonF& in, const Side& side)
{
    QPolygonF out;
    if (in.isEmpty()) return out;
    out.reserve(in.size() + 4);
    QPointF previous = in.last();
    bool previousInside = side.inside(previous);
    for (const QPointF& p : in) {
        const bool inside = side.inside(p);
        if (inside != previousInside) out << side.crossing(previous, p);
        if (inside) out << p;
        previous = p;
        previousInside = inside;
    }
    return out;
}

// The part of segment a-b inside area (Liang and Barsky), if any.
std::optional<std::pair<QPointF, QPointF>> cutSegment(const QPointF& a, const QPointF& b,
                                                      const QRectF& area)
{
    double t0 = 0;
    double t1 = 1;
    const QPointF d = b - a;
    const double p[] = {-d.x(), d.x(), -d.y(), d.y()};
    const double q[] = {a.x() - area.left(), area.right() - a.x(), a.y() - area.top(),
                        area.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return std::nullopt;
    }
    return std::pair(a + d * t0, a + d * t1);
}

// The part [from, to] of 0..1 along a copy that lies within [low, high] of an
// axis running from start to end (end below start when mirrored).
void keepWithin(double& from, double& to, double start, double end, double low, double high)
{
    const double length = end - start;
    double a = (low - start) / length;
    double b = (high - start) / length;
    if (a > b) std::swap(a, b);
    from = std::max(from, a);
    to = std::min(to, b);
}

}  // namespace

QPainterPath clipShape(const QPainterPath& path, const QRectF& area)
{
    if (area.contains(path.controlPointRect())) return path;
    const Side sides[] = {{0, area.left(), false},
                          {0, area.right(), true},
                          {1, area.top(), false},
                          {1, area.bottom(), true}};
    QPainterPath out;
    out.setFillRule(path.fillRule());
    for (QPolygonF polygon : path.toSubpathPolygons()) {
        for (const Side& side : sides) polygon = cut(polygon, side);
        if (polygon.size() < 3) continue;
        out.addPolygon(polygon);
        out.closeSubpath();
    }
    return out;
}

QPainterPath clipLines(const QPainterPath& path, const QRectF& area)
{
    if (area.contains(path.controlPointRect())) return path;
    QPainterPath out;
    for (const QPolygonF& line : path.toSubpathPolygons()) {
        bool joined = false;  // the last piece ends where this segment starts
        for (qsizetype i = 1; i < line.size(); ++i) {
            const auto piece = cutSegment(line[i - 1], line[i], area);
            if (!piece) {
                joined = false;
                continue;
            }
            if (!joined) out.moveTo(piece->first);
            out.lineTo(piece->second);
            joined = piece->second == line[i];
        }
    }
    return out;
}

double rasterCost(const QPainterPath& path)
{
    double cost = 0;
    for (const QPolygonF& polygon : path.toSubpathPolygons()) {
        for (qsizetype i = 0; i < polygon.size(); ++i) {
            const QPointF d = polygon[(i + 1) % polygon.size()] - polygon[i];
            cost += std::abs(d.x()) + std::abs(d.y());
        }
    }
    return cost;
}

std::optional<BitmapPlacement> placeBitmap(const QRectF& source, const QSize& imageSize,
                                           const QRectF& dest, bool flipX, bool flipY,
                                           const QRectF& visible)
{
    if (source.width() <= 0 || source.height() <= 0 || dest.width() <= 0 ||
        dest.height() <= 0)
        return std::nullopt;
    // Fractions of the copy, 0 at the source's top left, in each direction.
    double u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    keepWithin(u0, u1, source.left(), source.right(), 0, imageSize.width());
    keepWithin(v0, v1, source.top(), source.bottom(), 0, imageSize.height());
    const double xStart = flipX ? dest.right() : dest.left();
    const double xEnd = flipX ? dest.left() : dest.right();
    const double yStart = flipY ? dest.bottom() : dest.top();
    const double yEnd = flipY ? dest.top() : dest.bottom();
    keepWithin(u0, u1, xStart, xEnd, visible.left(), visible.right());
    keepWithin(v0, v1, yStart, yEnd, visible.top(), visible.bottom());
    if (!(u1 > u0) || !(v1 > v0)) return std::nullopt;

    auto along = [](double start, double end, double t) { return start + (end - start) * t; };
    BitmapPlacement placed;
    placed.source = QRectF(QPointF(along(source.left(), source.right(), u0),
                                   along(source.top(), source.bottom(), v0)),
                           QPointF(along(source.left(), source.right(), u1),
                                   along(source.top(), source.bottom(), v1)));
    placed.dest = QRectF(QPointF(along(xStart, xEnd, u0), along(yStart, yEnd, v0)),
                         QPointF(along(xStart, xEnd, u1), along(yStart, yEnd, v1)))
                      .normalized();
    return placed;
}

}  // namespace tolvane::wmf
