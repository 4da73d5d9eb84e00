/*
 * Reads Windows metafile bytes: an optional placeable header, the plain header, then records, each
 * led by its length in 16-bit words and a function number. load checks the headers, takes the
 * frame from the placeable header or else from the first window-origin and window-extent records,
 * and keeps the bytes. render walks the same records from recordsStart_ and hands each one to a
 * wmf::Player bounded by the budget. The le16 and le32 readers return 0 past the end, so truncated
 * bytes fail the checks instead of being read beyond the array.
 */
#include "WindowsMetafile.h"

#include "MetafilePlayer.h"
#include "MetafileRecords.h"

#include <QPainter>
#include <QtEndian>

namespace tolvane {

namespace {

constexpr quint32 kPlaceableKey = 0x9AC6CDD7;
constexpr int kPlaceableSize = 22;
constexpr int kHeaderSize = 18;

quint32 le32(const QByteArray& b, qsizetype at)
{
    return at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + at) : 0;
}
quint16 le16(const QByteArray& b, qsizetype at)
{
    return at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + at) : 0;
}
qint16 s16(const QByteArray& b, qsizetype at)
{
    return static_cast<qint16>(le16(b, at));
}

bool plainHeaderAt(const QByteArray& b, qsizetype at)
{
    if (b.size() < at + kHeaderSize) return false;
    const quint16 type = le16(b, at);
    const quint16 version = le16(b, at + 4);
    // The second header word must give the header's own length in words (18 bytes is 9 words).
    // Only the two listed versions are accepted.
    return (type == 1 || type == 2) && le16(b, at + 2) == kHeaderSize / 2 &&
           (version == 0x0100 || version == 0x0300);
}

// Calls visit for each record until the end record, the end of the bytes or
// a record that claims more than is there.
template <typename Visit>
void forEachRecord(const QByteArray& b, qsizetype from, Visit visit)
{
    qsizetype at = from;
    while (at + 6 <= b.size()) {
        const quint64 words = le32(b, at);
        const quint16 function = le16(b, at + 4);
        // A record shorter than its 6-byte lead-in (under 3 words), or longer than the bytes left,
        // stops the walk, so every record passed on lies inside b. For example, words = 5 covers
        // 10 bytes: 6 bytes of lead-in and 4 bytes of parameters.
        if (words < 3 || at + 2 * words > quint64(b.size()) || function == wmf::kEof) return;
        const wmf::Record record(b.constData() + at + 6, static_cast<int>(2 * words - 6), function);
        if (!visit(record)) return;
        at += static_cast<qsizetype>(2 * words);
    }
}

}  // namespace

bool WindowsMetafile::isMetafile(const QByteArray& bytes)
{
    if (bytes.size() >= kPlaceableSize && le32(bytes, 0) == kPlaceableKey)
        return plainHeaderAt(bytes, kPlaceableSize);
    return plainHeaderAt(bytes, 0);
}

bool WindowsMetafile::load(const QByteArray& bytes)
{
    *this = WindowsMetafile();
    qsizetype at = 0;
    QRectF frame;
    if (bytes.size() >= kPlaceableSize && le32(bytes, 0) == kPlaceableKey) {
        frame =
            QRectF(QPointF(s16(bytes, 6), s16(bytes, 8)), QPointF(s16(bytes, 10), s16(bytes, 12)));
        at = kPlaceableSize;
    }
    if (!plainHeaderAt(bytes, at)) return false;
    recordsStart_ = static_cast<int>(at + kHeaderSize);

    if (frame.isNull()) {
        // Without the placeable header the records' first window is the frame.
        QPointF origin;
        QSizeF extent(0, 0);
        forEachRecord(bytes, recordsStart_, [&](const wmf::Record& r) {
            // The walk stops at the first extent record, so an origin set after it is never seen.
            if (r.function() == wmf::kSetWindowOrg) origin = QPointF(r.value(1), r.value(0));
            if (r.function() == wmf::kSetWindowExt) {
                extent = QSizeF(r.value(1), r.value(0));
                return false;
            }
            return true;
        });
        frame = QRectF(origin, extent);
    }
    if (frame.width() == 0 || frame.height() == 0) return false;
    frame_ = frame;
    bytes_ = bytes;
    return true;
}

bool WindowsMetafile::render(QPainter& painter, const QRectF& target,
                             const MetafileBudget& budget) const
{
    if (bytes_.isEmpty() || target.isEmpty()) return true;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    wmf::Player player(painter, target, frame_.topLeft(), frame_.size(), budget);
    qint64 played = 0;
    bool complete = true;
    forEachRecord(bytes_, recordsStart_, [&](const wmf::Record& r) {
        // The limit is checked before each record is played. With budget.records = 100, the 101st
        // record ends the playing and makes render return false.
        if (played == budget.records || player.outOfTime()) {
            complete = false;
            return false;
        }
        player.play(r);
        ++played;
        return true;
    });
    painter.restore();
    return complete;
}

}  // namespace tolvane
