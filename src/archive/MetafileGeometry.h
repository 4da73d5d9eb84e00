#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QSize>
#include <optional>

namespace tolvane::wmf {

// Geometry that keeps what a metafile asks to draw near the picture: the
// rasteriser's work grows with the size of a path, not with what is visible,
// so a polygon reaching far outside a small box is cut to the box first.

// A filled or outlined shape cut to area: each closed subpath becomes the
// polygon of its part inside area (curves flattened). Inside area it fills
// as the shape did, with either fill rule; the cut edges run along area's
// border, so area must reach past the visible part by more than the pen.
// A shape that lies in area comes back as it was.
QPainterPath clipShape(const QPainterPath& path, const QRectF& area);

// An open line (polyline, arc) cut to area: the pieces of it inside.
QPainterPath clipLines(const QPainterPath& path, const QRectF& area);

// About how many pixel cells an antialiased fill of path visits: the
// lengths of its edges, across and down, added up. The toolkit's rasteriser
// slows down far faster than this grows, so shapes above a small figure are
// filled a tile at a time.
double rasterCost(const QPainterPath& path);

// Where a bitmap lands: source in the bitmap's pixels, dest on the device.
struct BitmapPlacement {
    QRectF source;
    QRectF dest;
};

// The part of a copy of source (in the pixels of a bitmap of imageSize) onto
// dest (normalised; mirrored across when flipX, upside down when flipY) that
// both lies in the bitmap and lands inside visible; nothing when no such
// part. Parts of source outside the bitmap are not copied at all.
std::optional<BitmapPlacement> placeBitmap(const QRectF& source, const QSize& imageSize,
                                           const QRectF& dest, bool flipX, bool flipY,
                                           const QRectF& visible);

}  // namespace tolvane::wmf
