/*
 * Turns each metafile record into drawing on a QPainter while bounding the work every record can
 * cause. play() dispatches on the record's function. State records change state_ (pen, brush,
 * font, colours, window, current position, clip). Object records fill the object table. Drawing
 * records map logical coordinates through the window onto target_ and go through shape(), text()
 * or bitmap(). All drawing reads state_ and the painter's clip, which applyClip() must put back
 * after anything narrows it for a while; SaveDC and RestoreDC copy the whole state, clip included.
 * Bitmaps draw on a shared pixel budget, and tiled fills stop once the deadline passes.
 */
#include "MetafilePlayer.h"

#include "MetafileGeometry.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStringDecoder>
#include <QtEndian>
#include <QtMath>
#include <cmath>

namespace tolvane::wmf {

namespace {

// Most object slots the table grows to; once it is full and no slot is free, addObject drops new
// objects, so a later SelectObject of such an index finds nothing.
constexpr int kMaxObjects = 65535;
// States kept by SaveDC; deeper saves are not kept.
constexpr int kMaxSavedStates = 1000;
// Device coordinates stay within this, far beyond any box, so that rounding
// them to whole pixels is always defined.
constexpr double kFar = 1 << 24;
// Window extents, as the records scale them, stay whole numbers within this.
constexpr qint64 kMaxExtent = 1 << 24;
// Shapes whose edges visit more pixel cells than this are filled in tiles.
constexpr double kDirectFillCost = 6000;
// Text alignment bits. Masked by kTextHorizontal, 0x0006 centres, 0x0002 right-aligns and anything
// else is left. Masked by kTextVertical, 0x0018 is baseline, 0x0008 bottom and anything else top.
// kTextUpdateCp makes text start at the current position and advance it.
constexpr quint16 kTextUpdateCp = 0x0001;
constexpr quint16 kTextHorizontal = 0x0006;
constexpr quint16 kTextRight = 0x0002;
constexpr quint16 kTextCenter = 0x0006;
constexpr quint16 kTextVertical = 0x0018;
constexpr quint16 kTextBottom = 0x0008;
constexpr quint16 kTextBaseline = 0x0018;
// ExtTextOut options: kOpaqueBox fills the record's box with the background and kClippedBox clips
// the text to it; either one means the record carries the box.
constexpr quint16 kOpaqueBox = 0x0002;
constexpr quint16 kClippedBox = 0x0004;

// Text bytes are in the code page of the font's character set; the default
// set is read as this office's own (GBK), as its machines wrote it.
const char* encodingOf(int charset)
{
    // Any set not listed, including the value 1 a Font starts with, falls to GBK.
    switch (charset) {
    case 0:
        return "windows-1252";
    case 128:
        return "Shift_JIS";
    case 129:
        return "EUC-KR";
    case 136:
        return "Big5";
    case 161:
        return "windows-1253";
    case 162:
        return "windows-1254";
    case 177:
        return "windows-1255";
    case 178:
        return "windows-1256";
    case 186:
        return "windows-1257";
    case 204:
        return "windows-1251";
    case 222:
        return "windows-874";
    case 238:
        return "windows-1250";
    default:
        return "GBK";
    }
}

// raw is taken by value so it can be cut at its first NUL; a font's 32-byte face field is decoded
// whole, so whatever follows the name's NUL is dropped. With no decoder for the encoding, the
// bytes are read as Latin-1 rather than lost.
QString decode(QByteArray raw, int charset)
{
    if (const auto nul = raw.indexOf('\0'); nul >= 0) raw.truncate(nul);
    QStringDecoder decoder(encodingOf(charset));
    if (!decoder.isValid()) return QString::fromLatin1(raw);
    return decoder.decode(raw);
}

// How a plain copy of pixels combines with what is there (masks drawn in
// two passes use AND and OR).
QPainter::CompositionMode compositionOf(quint32 rop)
{
    // Only the three listed codes map to AND, OR and XOR; every other raster code is drawn as a
    // plain source-over copy.
    switch (rop) {
    case 0x008800C6:
        return QPainter::RasterOp_SourceAndDestination;
    case 0x00EE0086:
        return QPainter::RasterOp_SourceOrDestination;
    case 0x00660046:
        return QPainter::RasterOp_SourceXorDestination;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

// Bitmap height with its sign kept. A header whose size word is 12 stores it as 16 bits at byte 6,
// any other header as 32 bits at byte 8. Fewer than 12 bytes gives 0, which bitmap() treats as not
// bottom-up.
int signedDibHeight(const QByteArray& dib)
{
    if (dib.size() >= 12 && qFromLittleEndian<quint32>(dib.constData()) == 12)
        return qFromLittleEndian<qint16>(dib.constData() + 6);
    if (dib.size() >= 12) return qFromLittleEndian<qint32>(dib.constData() + 8);
    return 0;
}

}  // namespace

// The budget is read once here, and zero or negative milliseconds means no deadline. The clip
// starts as the target rounded out to whole pixels and goes on the painter at once, so drawing
// before any clip record is already kept to the target.
Player::Player(QPainter& painter, const QRectF& target, const QPointF& windowOrg,
               const QSizeF& windowExt, const MetafileBudget& budget)
    : p_(painter),
      target_(target),
      bitmapPixelsLeft_(budget.bitmapPixels),
      deadline_(budget.milliseconds > 0 ? QDeadlineTimer(budget.milliseconds)
                                        : QDeadlineTimer(QDeadlineTimer::Forever))
{
    state_.windowOrg = windowOrg;
    state_.windowExt = windowExt;
    state_.clip = QRegion(target.toAlignedRect());
    applyClip();
}

// Offsets from the window origin, scales by target size over window extent, and moves to the
// target's corner. E.g. origin x 100, extent 1000, target 500 wide at left 10: x 300 gives
// 200*0.5+10 = 110. A negative extent flips that axis.
QPointF Player::map(double x, double y) const
{
    return {qBound(-kFar, (x - state_.windowOrg.x()) * sx() + target_.left(), kFar),
            qBound(-kFar, (y - state_.windowOrg.y()) * sy() + target_.top(), kFar)};
}

// The margin is twice the pen width plus 4 on each side, so a 3-pixel pen gives 10. A stroke whose
// centre line lies just outside the target still shows, and edges cut along this box fall outside
// the target.
QRectF Player::reach(double penWidth) const
{
    const double margin = 2 * penWidth + 4;
    return target_.adjusted(-margin, -margin, margin, margin);
}

// Both corners are mapped and then normalised, so a flipped window or edges given right before
// left still give a positive width and height.
QRectF Player::mapEdges(double left, double top, double right, double bottom) const
{
    return QRectF(map(left, top), map(right, bottom)).normalized();
}

// The low byte is red, the next green, the next blue; the top byte is dropped.
QColor Player::color(quint32 colorRef)
{
    return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

// The style's low four bits pick the dash (5 none, 1 to 4 dashes and dots, anything else solid).
// Bits 8 to 11 pick the cap and bits 12 to 15 the join, each clamped to the last of its three
// entries.
QPen Player::pen() const
{
    const Pen& p = state_.pen;
    const int style = p.style & 0x0F;
    if (style == 5) return QPen(Qt::NoPen);
    QPen q(p.color);
    switch (style) {
    case 1:
        q.setStyle(Qt::DashLine);
        break;
    case 2:
        q.setStyle(Qt::DotLine);
        break;
    case 3:
        q.setStyle(Qt::DashDotLine);
        break;
    case 4:
        q.setStyle(Qt::DashDotDotLine);
        break;
    default:
        break;
    }
    // A pen wider than the target covers it whatever its width.
    const double widest = 2 * (target_.width() + target_.height());
    // Width scales with the horizontal scale only. A nonzero width is at least one pixel, e.g. 3
    // at sx 0.25 gives 0.75, raised to 1. Width 0 stays a cosmetic hair line.
    if (p.width > 0)
        q.setWidthF(qBound(1.0, p.width * std::abs(sx()), widest));
    else
        q.setWidthF(0);
    static const Qt::PenCapStyle caps[] = {Qt::RoundCap, Qt::SquareCap, Qt::FlatCap};
    static const Qt::PenJoinStyle joins[] = {Qt::RoundJoin, Qt::BevelJoin, Qt::MiterJoin};
    q.setCapStyle(caps[std::min(2, (p.style >> 8) & 0x0F)]);
    q.setJoinStyle(joins[std::min(2, (p.style >> 12) & 0x0F)]);
    return q;
}

// Style 0 is solid, 2 hatched (index clamped to the six patterns), 3 and 5 the pattern image. A
// pattern whose bitmap the budget refused, and every other style, paints nothing.
QBrush Player::brush() const
{
    const Brush& b = state_.brush;
    switch (b.style) {
    case 0:
        return QBrush(b.color);
    case 2: {
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                                 Qt::FDiagPattern, Qt::BDiagPattern,
                                                 Qt::CrossPattern, Qt::DiagCrossPattern};
        return QBrush(b.color, hatches[std::min<int>(b.hatch, 5)]);
    }
    case 3:
    case 5:
        return b.pattern.isNull() ? QBrush(Qt::NoBrush) : QBrush(b.pattern);
    default:
        return QBrush(Qt::NoBrush);
    }
}

// Height follows the vertical scale. E.g. at sy 0.5, height -20 gives 10 pixels, height 20 gives
// 20*0.5*0.85 = 8.5, rounded to 9, and height 0 gives 12. Weights are held to 100..900, and 0 or
// less is normal.
QFont Player::font() const
{
    const Font& f = state_.font;
    QFont q;
    if (!f.face.isEmpty()) q.setFamily(f.face);
    // A negative height is the characters' own, a positive one the whole
    // cell's, of which the characters take about 85 per cent.
    const double scale = std::abs(sy());
    double pixels = f.height < 0 ? -f.height * scale : f.height * scale * 0.85;
    if (f.height == 0) pixels = 12;
    // Letters are drawn no larger than a few times the picture: larger ones
    // would show a bit of one stroke at great cost.
    const double largest = std::min(10000.0, 4 * std::max(target_.width(), target_.height()));
    q.setPixelSize(static_cast<int>(qBound(1.0, std::round(pixels), largest)));
    q.setWeight(f.weight > 0 ? static_cast<QFont::Weight>(qBound(100, f.weight, 900))
                             : QFont::Normal);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setStrikeOut(f.strikeOut);
    return q;
}

// Draws one mapped path: cuts it to its pen's reach, then draws it in one call or, when its edges
// would visit more than kDirectFillCost cells, fills it in tiles. Filled shapes use clipShape and
// open ones clipLines, so clipping never closes an open line.
void Player::shape(const QPainterPath& path, bool fill)
{
    const QPen outline = pen();
    const QRectF area = reach(outline.widthF());
    // Shapes that are filled are closed; the others are open lines.
    const QPainterPath inside = fill ? clipShape(path, area) : clipLines(path, area);
    if (inside.isEmpty()) return;
    // An opaque background shows between hatch lines, so it is laid down first in the background
    // colour.
    const bool hatchOnBackground = fill && state_.brush.style == 2 && state_.opaque;
    // A bound of the cost first: each piece of a path is no longer than the
    // sides of its bounds.
    const QRectF bounds = inside.controlPointRect();
    // E.g. 10 elements in a 100 by 50 box bound the cost at 1500, under 6000, so rasterCost need
    // not run.
    const double most = inside.elementCount() * (bounds.width() + bounds.height());
    if (most <= kDirectFillCost || rasterCost(inside) <= kDirectFillCost) {
        if (hatchOnBackground) p_.fillPath(inside, state_.backColor);
        p_.setPen(outline);
        p_.setBrush(fill ? brush() : QBrush(Qt::NoBrush));
        p_.drawPath(inside);
        return;
    }
    if (hatchOnBackground) fillInTiles(inside, state_.backColor);
    if (fill) fillInTiles(inside, brush());
    if (outline.style() == Qt::NoPen) return;
    // A wide pen's outline is turned into an area and filled in tiles like the shape.
    if (outline.isCosmetic())
        p_.strokePath(inside, outline);  // hair lines are drawn line by line
    else
        fillInTiles(QPainterPathStroker(outline).createStroke(inside), outline.brush());
}

// Works only over the path's bounds inside the target, in rows of 32 pixels. Each row is cut from
// the path once with 2 pixels of slack, and each tile from its row, so a tile's path holds only
// nearby edges. The deadline is checked per row, so a huge fill can stop part-way.
void Player::fillInTiles(const QPainterPath& path, const QBrush& brush)
{
    // Each tile gets the part of the path around it and is clipped to itself,
    // so the tiles together fill exactly what the whole path would.
    constexpr int kTile = 32;
    const QRect cover = (path.controlPointRect() & target_).toAlignedRect();
    for (int y = cover.top(); y <= cover.bottom() && !outOfTime(); y += kTile) {
        const QPainterPath row =
            clipShape(path, QRectF(cover.left() - 2, y - 2, cover.width() + 4, kTile + 4));
        for (int x = cover.left(); !row.isEmpty() && x <= cover.right(); x += kTile) {
            const QRect tile(x, y, kTile, kTile);
            const QPainterPath part = clipShape(row, QRectF(tile).adjusted(-2, -2, 2, 2));
            if (part.isEmpty()) continue;
            p_.setClipRegion(state_.clip.intersected(tile));
            p_.fillPath(part, brush);
        }
    }
    // Tiles set the painter's clip to clip-and-tile; the state's clip goes back even when the
    // deadline cut the loop short.
    applyClip();
}

// Fills only the part within the target plus 4 pixels, so a huge rectangle costs no more than the
// target.
void Player::fillVisible(const QRectF& box, const QBrush& brush)
{
    const QRectF visible = box.normalized() & reach(0);
    if (!visible.isEmpty()) p_.fillRect(visible, brush);
}

// Words from the end: the box's left, top, right, bottom, then the start point, then the end
// point. Angles come from where those points lie seen from the box's centre.
void Player::arc(const Record& r)
{
    const QRectF box = mapEdges(r.value(7), r.value(6), r.value(5), r.value(4));
    if (box.width() <= 0 || box.height() <= 0) return;
    const QPointF c = box.center();
    // Each axis is divided by the half-width or half-height, so the angle lies on the ellipse's
    // own circle; y is negated because device y points down while arc angles count
    // counter-clockwise.
    auto angle = [&](const QPointF& p) {
        return qRadiansToDegrees(
            std::atan2(-(p.y() - c.y()) / (box.height() / 2), (p.x() - c.x()) / (box.width() / 2)));
    };
    const double from = angle(map(r.value(3), r.value(2)));
    // E.g. start 90 and end 0 with same-signed scales give span -90, raised to 270; equal ends
    // give a full 360.
    double span = angle(map(r.value(1), r.value(0))) - from;
    // Arcs run counter-clockwise in the picture's own space, which turns
    // clockwise on screen when its y axis points up.
    if (sx() * sy() > 0) {
        while (span <= 0) span += 360;
    } else {
        while (span >= 0) span -= 360;
    }
    QPainterPath path;
    // A pie runs from the centre and closes back to it, a chord joins the arc's two ends, and an
    // arc stays open and is drawn unfilled.
    if (r.function() == kPie) {
        path.moveTo(c);
        path.arcTo(box, from, span);
        path.closeSubpath();
    } else {
        path.arcMoveTo(box, from);
        path.arcTo(box, from, span);
        if (r.function() == kChord) path.closeSubpath();
    }
    shape(path, r.function() != kArc);
}

// Counts are trimmed to the words present, e.g. 10 points claimed with 7 words left gives 3.
// Polygon and Polyline hold a count then x,y pairs; only Polygon closes its path and only Polyline
// is drawn unfilled.
void Player::polygons(const Record& r)
{
    QPainterPath path;
    path.setFillRule(state_.fillRule);
    auto addPoints = [&](int at, int count, bool close) {
        QPolygonF polygon;
        for (int i = 0; i < count; ++i)
            polygon << map(r.value(at + 2 * i), r.value(at + 2 * i + 1));
        path.addPolygon(polygon);
        if (close) path.closeSubpath();
    };
    const int words = r.wordCount();
    // PolyPolygon holds the polygon count, then each polygon's point count, then all points;
    // reading stops once the points run out.
    if (r.function() == kPolyPolygon) {
        const int count = r.word(0);
        int at = 1 + count;
        for (int i = 0; i < count && at < words; ++i) {
            const int points = std::min<int>(r.word(1 + i), (words - at) / 2);
            addPoints(at, points, true);
            at += 2 * points;
        }
    } else {
        addPoints(1, std::min<int>(r.word(0), (words - 1) / 2), r.function() == kPolygon);
    }
    shape(path, r.function() != kPolyline);
}

// Draws one string at a logical point, or at the current position when kTextUpdateCp is set,
// aligned by textAlign and turned by the font's escapement.
void Player::text(double x, double y, const QByteArray& raw, quint16 options, const QRectF& box)
{
    // No line of a picture is longer; anything past this is left out.
    constexpr int kMaxTextLength = 1000;
    const QString s = decode(raw, state_.font.charset).left(kMaxTextLength);
    const bool updateCp = state_.textAlign & kTextUpdateCp;
    const QPointF anchor = updateCp ? map(state_.position.x(), state_.position.y()) : map(x, y);
    const QFont f = font();
    const QFontMetricsF fm(f);
    const double width = fm.horizontalAdvance(s);
    double dx = 0;
    // The painter draws on the baseline: top alignment drops the text by the ascent, baseline
    // leaves it, and bottom raises it by the descent.
    double dy = fm.ascent();
    switch (state_.textAlign & kTextHorizontal) {
    case kTextCenter:
        dx = -width / 2;
        break;
    case kTextRight:
        dx = -width;
        break;
    default:
        break;
    }
    switch (state_.textAlign & kTextVertical) {
    case kTextBaseline:
        dy = 0;
        break;
    case kTextBottom:
        dy = -fm.descent();
        break;
    default:
        break;
    }
    // The current position moves in logical units, e.g. 40 pixels at sx 0.5 is 80 logical.
    if (updateCp) state_.position.rx() += width / sx();
    // The opaque box is filled before the reach test, so it shows even when the text is skipped.
    if (!box.isNull() && (options & kOpaqueBox)) fillVisible(box, state_.backColor);
    // Text turns about its anchor: it reaches no farther from it than this.
    const double extent = std::abs(dx) + width + fm.height() + fm.maxWidth();
    if (!reach(extent).contains(anchor)) return;
    // Save and restore keep the clip rectangle, translation and rotation from reaching later
    // records.
    p_.save();
    if (!box.isNull() && (options & kClippedBox)) p_.setClipRect(box & reach(0), Qt::IntersectClip);
    p_.translate(anchor);
    // Escapement is in tenths of a degree counter-clockwise, and the painter turns clockwise, so
    // 900 makes the line run upward.
    if (state_.font.escapement != 0) p_.rotate(-state_.font.escapement / 10.0);
    if (state_.opaque)
        p_.fillRect(QRectF(dx, dy - fm.ascent(), width, fm.height()), state_.backColor);
    p_.setFont(f);
    p_.setPen(state_.textColor);
    p_.drawText(QPointF(dx, dy), s);
    p_.restore();
}

// The raster code is in words 0 and 1. A record whose word count equals its function number
// shifted right by 8 has no bitmap and paints with black, white or the brush.
void Player::bitmap(const Record& r)
{
    const int fn = r.function();
    // Records without a bitmap paint with the brush instead.
    const bool withBitmap = r.wordCount() != (fn >> 8);
    const quint32 rop = r.dword(0);
    int src[4] = {};   // x, y, width, height
    int dest[4] = {};  // x, y, width, height
    int dibAt = 0;
    // StretchDIB reads source height, width, y, x from word 3, then the destination the same way,
    // then the bitmap from word 11. The blt records read the same order from word 2, with a source
    // size only for DIBStretchBlt and an extra word before the destination when there is no
    // bitmap; DIBBitBlt copies a source the destination's size.
    if (fn == kStretchDib) {
        src[3] = r.value(3), src[2] = r.value(4), src[1] = r.value(5), src[0] = r.value(6);
        dest[3] = r.value(7), dest[2] = r.value(8), dest[1] = r.value(9), dest[0] = r.value(10);
        dibAt = 11;
    } else {
        const int skip = withBitmap ? 0 : 1;  // the reserved word
        int i = 2;
        if (fn == kDibStretchBlt) {
            src[3] = r.value(i++), src[2] = r.value(i++);
        }
        src[1] = r.value(i++), src[0] = r.value(i++);
        i += skip;
        dest[3] = r.value(i++), dest[2] = r.value(i++), dest[1] = r.value(i++),
        dest[0] = r.value(i++);
        if (fn == kDibBitBlt) src[2] = dest[2], src[3] = dest[3];
        dibAt = i;
    }
    const QRectF to = mapEdges(dest[0], dest[1], dest[0] + dest[2], dest[1] + dest[3]);
    if (!withBitmap) return patternBlt(rop, to);
    const QByteArray dib = r.bytes(dibAt);
    const QImage image = takeDib(dib);
    if (image.isNull()) return;
    // Source size is made positive; mirroring comes from the destination's signs instead.
    QRect from(src[0], src[1], std::abs(src[2]), std::abs(src[3]));
    // Pixel rows of a bottom-up bitmap are counted from its foot here.
    if (fn == kStretchDib && signedDibHeight(dib) > 0)
        from.moveTop(image.height() - src[1] - from.height());
    // An empty source copies the whole bitmap.
    if (from.isEmpty()) from = image.rect();
    // A negative destination size mirrors the copy, and so does a flipped window axis; both
    // together cancel, e.g. width -50 with sx -1 is not mirrored.
    const bool flipX = (dest[2] < 0) != (sx() < 0);
    const bool flipY = (dest[3] < 0) != (sy() < 0);
    // Source and destination are cut together, so a bitmap stretched far past the target draws
    // only its visible part.
    const auto placed = placeBitmap(from, image.size(), to, flipX, flipY, reach(0));
    if (!placed) return;
    p_.save();
    p_.setCompositionMode(compositionOf(rop));
    // Mirrored about the middle of where it lands.
    const QPointF middle = placed->dest.center();
    p_.translate(middle);
    p_.scale(flipX ? -1 : 1, flipY ? -1 : 1);
    p_.translate(-middle);
    p_.drawImage(placed->dest, image, placed->source);
    p_.restore();
}

// Pixels are counted from the header before decoding and charged even if decoding then fails. A
// bitmap larger than what is left, or of no size, is refused and the budget is unchanged, so a
// later smaller one may still be read.
QImage Player::takeDib(const QByteArray& dib)
{
    const qint64 pixels = dibPixels(dib);
    if (pixels <= 0 || pixels > bitmapPixelsLeft_) return {};
    bitmapPixelsLeft_ -= pixels;
    return readDib(dib);
}

// Only three raster codes paint (black, white, or the current brush); any other draws nothing.
void Player::patternBlt(quint32 rop, const QRectF& dest)
{
    if (rop == 0x00000042)
        fillVisible(dest, Qt::black);
    else if (rop == 0x00FF0062)
        fillVisible(dest, Qt::white);
    else if (rop == 0x00F00021)
        fillVisible(dest, brush());
}

void Player::applyClip()
{
    p_.setClipRegion(state_.clip);
}

// With the table full and no slot free, the object is dropped and its index is never filled.
void Player::addObject(const Object& object)
{
    if (!free_.empty()) {
        objects_[*free_.begin()] = object;
        free_.erase(free_.begin());
    } else if (objects_.size() < std::size_t(kMaxObjects)) {
        objects_.push_back(object);
    }
}

// An empty slot or one past the table is left alone. What is already selected stays in state_ as a
// copy.
void Player::deleteObject(int index)
{
    if (index >= static_cast<int>(objects_.size())) return;
    if (objects_[index].kind == Object::Kind::Empty) return;
    objects_[index] = Object();
    free_.insert(index);
}

// Values are copied into the state; empty and Other slots change nothing.
void Player::selectObject(int index)
{
    if (index < 0 || index >= static_cast<int>(objects_.size())) return;
    const Object& o = objects_[index];
    if (o.kind == Object::Kind::Pen) state_.pen = o.pen;
    if (o.kind == Object::Kind::Brush) state_.brush = o.brush;
    if (o.kind == Object::Kind::Font) state_.font = o.font;
}

// Negative counts back from the latest save, positive from the first. With 3 saves, -1 restores
// the third and 2 the second, and it and every later save are dropped. 0 and out-of-range values
// do nothing.
void Player::restore(int which)
{
    const int index = which < 0 ? static_cast<int>(saved_.size()) + which : which - 1;
    if (index < 0 || index >= saved_.size()) return;
    state_ = saved_.at(index);
    saved_.resize(index);
    applyClip();
}

void Player::setWindow(const Record& r, bool extent)
{
    const QPointF v(r.value(1), r.value(0));
    // An extent with either side zero is ignored, since sx and sy divide by it.
    if (!extent) {
        state_.windowOrg = v;
    } else if (v.x() != 0 && v.y() != 0) {
        state_.windowExt = QSizeF(v.x(), v.y());
    }
}

void Player::scaleWindow(const Record& r)
{
    // Whole numbers, as the extents are; a scale that would leave an extent
    // of nothing, or one beyond all range, is refused and the window stays.
    auto scaled = [](double extent, qint16 numerator, qint16 denominator) -> qint64 {
        if (denominator == 0) return 0;
        return static_cast<qint64>(extent) * numerator / denominator;
    };
    // E.g. 1000 times 3 over 4 gives 750. Integer division drops fractions, so 1 times 1 over 2
    // gives 0 and the scale is refused.
    const qint64 width = scaled(state_.windowExt.width(), r.value(3), r.value(2));
    const qint64 height = scaled(state_.windowExt.height(), r.value(1), r.value(0));
    auto usable = [](qint64 v) { return v != 0 && std::abs(v) <= kMaxExtent; };
    if (usable(width) && usable(height)) state_.windowExt = QSizeF(width, height);
}

void Player::offsetClip(const Record& r)
{
    // The offset is logical and is scaled to device pixels before moving the region.
    const QPoint by(qRound(r.value(1) * sx()), qRound(r.value(0) * sy()));
    // The clip never leaves the range coordinates are mapped into.
    const QRect moved = state_.clip.boundingRect().translated(by);
    if (std::max({std::abs(moved.left()), std::abs(moved.right()), std::abs(moved.top()),
                  std::abs(moved.bottom())}) > kFar)
        return;
    state_.clip.translate(by);
    applyClip();
}

// Function numbers not listed are skipped.
void Player::play(const Record& r)
{
    switch (r.function()) {
    case kSaveDC:
        // A save past kMaxSavedStates is not kept, so the matching RestoreDC reaches an older
        // state.
        if (saved_.size() < kMaxSavedStates) saved_.append(state_);
        break;
    case kRestoreDC:
        restore(r.value(0));
        break;
    case kSetBkMode:
        // Mode 2 is opaque; any other value is transparent.
        state_.opaque = r.word(0) == 2;
        break;
    case kSetBkColor:
        state_.backColor = color(r.dword(0));
        break;
    case kSetTextColor:
        state_.textColor = color(r.dword(0));
        break;
    case kSetTextAlign:
        state_.textAlign = r.word(0);
        break;
    case kSetPolyFillMode:
        // Mode 2 is winding; any other value is odd-even.
        state_.fillRule = r.word(0) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
        break;
    case kSetWindowOrg:
        setWindow(r, false);
        break;
    case kSetWindowExt:
        setWindow(r, true);
        break;
    case kOffsetWindowOrg:
        state_.windowOrg += QPointF(r.value(1), r.value(0));
        break;
    case kScaleWindowExt:
        scaleWindow(r);
        break;
    case kMoveTo:
        state_.position = QPointF(r.value(1), r.value(0));
        break;
    case kLineTo: {
        const QPointF to(r.value(1), r.value(0));
        // A line from the current position, drawn open with the pen; the position moves even when
        // nothing shows.
        QPainterPath line(map(state_.position.x(), state_.position.y()));
        line.lineTo(map(to.x(), to.y()));
        shape(line, false);
        state_.position = to;
        break;
    }
    case kRectangle:
    case kEllipse:
    case kRoundRect: {
        // RoundRect puts the corner ellipse's width and height in words 1 and 0, so its box starts
        // two words later. The radii are half those, in device pixels.
        const int o = r.function() == kRoundRect ? 2 : 0;
        const QRectF box = mapEdges(r.value(o + 3), r.value(o + 2), r.value(o + 1), r.value(o));
        QPainterPath path;
        if (r.function() == kRectangle) path.addRect(box);
        if (r.function() == kEllipse) path.addEllipse(box);
        if (r.function() == kRoundRect)
            path.addRoundedRect(box, std::abs(r.value(1) * sx()) / 2,
                                std::abs(r.value(0) * sy()) / 2);
        shape(path, true);
        break;
    }
    case kArc:
    case kPie:
    case kChord:
        arc(r);
        break;
    case kPolygon:
    case kPolyline:
    case kPolyPolygon:
        polygons(r);
        break;
    case kSetPixel:
        // A pixel is a cell of one logical unit, at least one device pixel each way.
        fillVisible(QRectF(map(r.value(3), r.value(2)),
                           QSizeF(std::max(1.0, std::abs(sx())), std::max(1.0, std::abs(sy())))),
                    color(r.dword(0)));
        break;
    case kTextOut: {
        // TextOut holds the length, the string padded to whole words, then y and x; a 5-byte
        // string takes 3 words, putting y at word 4.
        const int length = r.word(0);
        const int at = 1 + (length + 1) / 2;
        text(r.value(at + 1), r.value(at), r.bytes(1, length), 0, {});
        break;
    }
    case kExtTextOut: {
        // ExtTextOut holds y, x, length, options, then a box only when a box option is set, then
        // the string.
        const int length = r.word(2);
        const quint16 options = r.word(3);
        QRectF box;
        int at = 4;
        if (options & (kOpaqueBox | kClippedBox)) {
            box = mapEdges(r.value(4), r.value(5), r.value(6), r.value(7));
            at = 8;
        }
        text(r.value(1), r.value(0), r.bytes(at, length), options, box);
        break;
    }
    case kPatBlt:
        // After the raster code come height, width, y and x.
        patternBlt(r.dword(0), mapEdges(r.value(5), r.value(4), r.value(5) + r.value(3),
                                        r.value(4) + r.value(2)));
        break;
    case kDibBitBlt:
    case kDibStretchBlt:
    case kStretchDib:
        bitmap(r);
        break;
    case kIntersectClipRect:
    case kExcludeClipRect: {
        // The box is rounded out to whole pixels before it changes the region.
        const QRect box = mapEdges(r.value(3), r.value(2), r.value(1), r.value(0)).toAlignedRect();
        state_.clip = r.function() == kIntersectClipRect ? state_.clip.intersected(box)
                                                         : state_.clip.subtracted(box);
        applyClip();
        break;
    }
    case kOffsetClipRgn:
        offsetClip(r);
        break;
    case kSelectClipRegion:
        // Regions are not played: any choice of one clips to the picture again.
        state_.clip = QRegion(target_.toAlignedRect());
        applyClip();
        break;
    case kSelectObject:
        selectObject(r.word(0));
        break;
    case kDeleteObject:
        deleteObject(r.word(0));
        break;
    case kCreatePenIndirect: {
        Object o;
        o.kind = Object::Kind::Pen;
        o.pen.style = r.word(0);
        // Width is the x of a point and loses its sign; the colour follows at word 3.
        o.pen.width = std::abs(r.value(1));
        o.pen.color = color(r.dword(3));
        addObject(o);
        break;
    }
    case kCreateBrushIndirect: {
        Object o;
        o.kind = Object::Kind::Brush;
        o.brush.style = r.word(0);
        o.brush.color = color(r.dword(1));
        o.brush.hatch = r.word(3);
        addObject(o);
        break;
    }
    case kDibCreatePatternBrush: {
        Object o;
        o.kind = Object::Kind::Brush;
        o.brush.style = 5;
        // The bitmap follows two words; if the budget refuses it, the brush paints nothing.
        o.brush.pattern = takeDib(r.bytes(2));
        addObject(o);
        break;
    }
    case kCreateFontIndirect: {
        Object o;
        o.kind = Object::Kind::Font;
        o.font.height = r.value(0);
        o.font.escapement = r.value(2);
        o.font.weight = r.value(4);
        o.font.italic = r.byte(10) != 0;
        o.font.underline = r.byte(11) != 0;
        o.font.strikeOut = r.byte(12) != 0;
        o.font.charset = r.byte(13);
        // The face is decoded in the font's own character set, so the set must be read first.
        o.font.face = decode(r.bytes(9, 32), o.font.charset).trimmed();
        addObject(o);
        break;
    }
    case kCreatePatternBrush:
    case kCreatePalette:
    case kCreateRegion: {
        // Kept only so that later objects get the slots the file counts on.
        Object o;
        o.kind = Object::Kind::Other;
        addObject(o);
        break;
    }
    default:
        break;
    }
}

}  // namespace tolvane::wmf
