#pragma once

#include "PictureLimits.h"

#include <QByteArray>
#include <QRectF>

class QPainter;

namespace tolvane {

// A Windows metafile (.wmf, with or without the placeable header) drawn with
// QPainter, so such photos can be stored and shown like bitmaps. The records
// that draw lines, shapes, text and bitmaps are played; palette and region
// records only keep their object slots; raster operations other than plain
// copies are drawn as copies.
class WindowsMetafile {
public:
    // Whether bytes start with a metafile header (placeable or plain).
    static bool isMetafile(const QByteArray& bytes);

    // Reads the headers and the picture's frame. False when bytes are not a
    // metafile or give no frame (neither a placeable header nor a window set
    // by the records).
    bool load(const QByteArray& bytes);

    // The picture's frame in its own logical units.
    QRectF frame() const { return frame_; }
    // Plays the records, the frame stretched onto target, until the end
    // record, a record cut short or the end of the budget; what was drawn so
    // far stays. False when the budget ended the playing.
    bool render(QPainter& painter, const QRectF& target, const MetafileBudget& budget = {}) const;

private:
    QByteArray bytes_;
    int recordsStart_ = 0;  // byte offset of the first record
    QRectF frame_;
};

}  // namespace tolvane
