#include "MetafilePlayer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStringDecoder>
#include <QtEndian>
#include <QtMath>
#include <cmath>

namespace tolvane::wmf {

namespace {

constexpr int kMaxObjects = 65535;
constexpr quint16 kTextUpdateCp = 0x0001;
constexpr quint16 kTextHorizontal = 0x0006;
constexpr quint16 kTextRight = 0x0002;
constexpr quint16 kTextCenter = 0x0006;
constexpr quint16 kTextVertical = 0x0018;
constexpr quint16 kTextBottom = 0x0008;
constexpr quint16 kTextBaseline = 0x0018;
constexpr quint16 kOpaqueBox = 0x0002;
constexpr quint16 kClippedBox = 0x0004;

// Text bytes are in the code page of the font's character set; the default
// set is read as this office's own (GBK), as its machines wrote it.
const char* encodingOf(int charset)
{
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

int signedDibHeight(const QByteArray& dib)
{
    if (dib.size() >= 12 && qFromLittleEndian<quint32>(dib.constData()) == 12)
        return qFromLittleEndian<qint16>(dib.constData() + 6);
    if (dib.size() >= 12) return qFromLittleEndian<qint32>(dib.constData() + 8);
    return 0;
}

}  // namespace

Player::Player(QPainter& painter, const QRectF& target, const QPointF& windowOrg,
               const QSizeF& windowExt, int objectCount)
    : p_(painter), target_(target)
{
    state_.windowOrg = windowOrg;
    state_.windowExt = windowExt;
    state_.clip = QRegion(target.toAlignedRect());
    objects_.resize(qBound(0, objectCount, kMaxObjects));
    applyClip();
}

QPointF Player::map(double x, double y) const
{
    return {(x - state_.windowOrg.x()) * sx() + target_.left(),
            (y - state_.windowOrg.y()) * sy() + target_.top()};
}

QRectF Player::mapEdges(double left, double top, double right, double bottom) const
{
    return QRectF(map(left, top), map(right, bottom)).normalized();
}

QColor Player::color(quint32 colorRef)
{
    return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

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
    if (p.width > 0)
        q.setWidthF(std::max(1.0, p.width * std::abs(sx())));
    else
        q.setWidthF(0);
    static const Qt::PenCapStyle caps[] = {Qt::RoundCap, Qt::SquareCap, Qt::FlatCap};
    static const Qt::PenJoinStyle joins[] = {Qt::RoundJoin, Qt::BevelJoin, Qt::MiterJoin};
    q.setCapStyle(caps[std::min(2, (p.style >> 8) & 0x0F)]);
    q.setJoinStyle(joins[std::min(2, (p.style >> 12) & 0x0F)]);
    return q;
}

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
    q.setPixelSize(static_cast<int>(qBound(1.0, std::round(pixels), 10000.0)));
    q.setWeight(f.weight > 0 ? static_cast<QFont::Weight>(qBound(100, f.weight, 900))
                             : QFont::Normal);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setStrikeOut(f.strikeOut);
    return q;
}

void Player::shape(const QPainterPath& path, bool fill)
{
    if (fill && state_.brush.style == 2 && state_.opaque) p_.fillPath(path, state_.backColor);
    p_.setPen(pen());
    p_.setBrush(fill ? brush() : QBrush(Qt::NoBrush));
    p_.drawPath(path);
}

void Player::arc(const Record& r)
{
    const QRectF box = mapEdges(r.value(7), r.value(6), r.value(5), r.value(4));
    if (box.width() <= 0 || box.height() <= 0) return;
    const QPointF c = box.center();
    auto angle = [&](const QPointF& p) {
        return qRadiansToDegrees(
            std::atan2(-(p.y() - c.y()) / (box.height() / 2), (p.x() - c.x()) / (box.width() / 2)));
    };
    const double from = angle(map(r.value(3), r.value(2)));
    double span = angle(map(r.value(1), r.value(0))) - from;
    // Arcs run counter-clockwise in the picture's own space, which turns
    // clockwise on screen when its y axis points up.
    if (sx() * sy() > 0) {
        while (span <= 0) span += 360;
    } else {
        while (span >= 0) span -= 360;
    }
    QPainterPath path;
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

void Player::text(double x, double y, const QByteArray& raw, quint16 options, const QRectF& box)
{
    const QString s = decode(raw, state_.font.charset);
    const bool updateCp = state_.textAlign & kTextUpdateCp;
    const QPointF anchor = updateCp ? map(state_.position.x(), state_.position.y()) : map(x, y);
    const QFont f = font();
    const QFontMetricsF fm(f);
    const double width = fm.horizontalAdvance(s);
    double dx = 0;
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
    p_.save();
    if (!box.isNull() && (options & kOpaqueBox)) p_.fillRect(box, state_.backColor);
    if (!box.isNull() && (options & kClippedBox)) p_.setClipRect(box, Qt::IntersectClip);
    p_.translate(anchor);
    if (state_.font.escapement != 0) p_.rotate(-state_.font.escapement / 10.0);
    if (state_.opaque)
        p_.fillRect(QRectF(dx, dy - fm.ascent(), width, fm.height()), state_.backColor);
    p_.setFont(f);
    p_.setPen(state_.textColor);
    p_.drawText(QPointF(dx, dy), s);
    p_.restore();
    if (updateCp) state_.position.rx() += width / sx();
}

void Player::bitmap(const Record& r)
{
    const int fn = r.function();
    // Records without a bitmap paint with the brush instead.
    const bool withBitmap = r.wordCount() != (fn >> 8);
    const quint32 rop = r.dword(0);
    int src[4] = {};   // x, y, width, height
    int dest[4] = {};  // x, y, width, height
    int dibAt = 0;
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
    QImage image = readDib(dib);
    if (image.isNull()) return;
    QRect from(src[0], src[1], std::abs(src[2]), std::abs(src[3]));
    // Pixel rows of a bottom-up bitmap are counted from its foot here.
    if (fn == kStretchDib && signedDibHeight(dib) > 0)
        from.moveTop(image.height() - src[1] - from.height());
    if (from.isEmpty()) from = image.rect();
    const bool flipX = (dest[2] < 0) != (sx() < 0);
    const bool flipY = (dest[3] < 0) != (sy() < 0);
    image = image.copy(from).mirrored(flipX, flipY);
    p_.save();
    p_.setCompositionMode(compositionOf(rop));
    p_.drawImage(to, image);
    p_.restore();
}

void Player::patternBlt(quint32 rop, const QRectF& dest)
{
    if (rop == 0x00000042)
        p_.fillRect(dest, Qt::black);
    else if (rop == 0x00FF0062)
        p_.fillRect(dest, Qt::white);
    else if (rop == 0x00F00021)
        p_.fillRect(dest, brush());
}

void Player::applyClip()
{
    p_.setClipRegion(state_.clip);
}

void Player::addObject(const Object& object)
{
    for (Object& slot : objects_) {
        if (slot.kind == Object::Kind::Empty) {
            slot = object;
            return;
        }
    }
    if (objects_.size() < std::size_t(kMaxObjects)) objects_.push_back(object);
}

void Player::selectObject(int index)
{
    if (index < 0 || index >= static_cast<int>(objects_.size())) return;
    const Object& o = objects_[index];
    if (o.kind == Object::Kind::Pen) state_.pen = o.pen;
    if (o.kind == Object::Kind::Brush) state_.brush = o.brush;
    if (o.kind == Object::Kind::Font) state_.font = o.font;
}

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
    if (!extent) {
        state_.windowOrg = v;
    } else if (v.x() != 0 && v.y() != 0) {
        state_.windowExt = QSizeF(v.x(), v.y());
    }
}

void Player::play(const Record& r)
{
    switch (r.function()) {
    case kSaveDC:
        saved_.append(state_);
        break;
    case kRestoreDC:
        restore(r.value(0));
        break;
    case kSetBkMode:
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
        if (r.value(0) != 0 && r.value(2) != 0 && r.value(1) != 0 && r.value(3) != 0)
            state_.windowExt = QSizeF(state_.windowExt.width() * r.value(3) / r.value(2),
                                      state_.windowExt.height() * r.value(1) / r.value(0));
        break;
    case kMoveTo:
        state_.position = QPointF(r.value(1), r.value(0));
        break;
    case kLineTo: {
        const QPointF to(r.value(1), r.value(0));
        p_.setPen(pen());
        p_.drawLine(map(state_.position.x(), state_.position.y()), map(to.x(), to.y()));
        state_.position = to;
        break;
    }
    case kRectangle:
    case kEllipse:
    case kRoundRect: {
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
        p_.fillRect(QRectF(map(r.value(3), r.value(2)),
                           QSizeF(std::max(1.0, std::abs(sx())), std::max(1.0, std::abs(sy())))),
                    color(r.dword(0)));
        break;
    case kTextOut: {
        const int length = r.word(0);
        const int at = 1 + (length + 1) / 2;
        text(r.value(at + 1), r.value(at), r.bytes(1, length), 0, {});
        break;
    }
    case kExtTextOut: {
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
        const QRect box = mapEdges(r.value(3), r.value(2), r.value(1), r.value(0)).toAlignedRect();
        state_.clip = r.function() == kIntersectClipRect ? state_.clip.intersected(box)
                                                         : state_.clip.subtracted(box);
        applyClip();
        break;
    }
    case kOffsetClipRgn:
        state_.clip.translate(qRound(r.value(1) * sx()), qRound(r.value(0) * sy()));
        applyClip();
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
        if (std::size_t(r.word(0)) < objects_.size()) objects_[r.word(0)] = Object();
        break;
    case kCreatePenIndirect: {
        Object o;
        o.kind = Object::Kind::Pen;
        o.pen.style = r.word(0);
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
        o.brush.pattern = readDib(r.bytes(2));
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
