#pragma once

#include <QByteArray>
#include <QImage>
#include <QtGlobal>

namespace tolvane::wmf {

// Record functions of a Windows metafile that the player knows.
enum Function : quint16 {
    kEof = 0x0000,
    kSaveDC = 0x001E,
    kRealizePalette = 0x0035,
    kCreatePalette = 0x00F7,
    kSetBkMode = 0x0102,
    kSetMapMode = 0x0103,
    kSetPolyFillMode = 0x0106,
    kRestoreDC = 0x0127,
    kSelectClipRegion = 0x012C,
    kSetTextAlign = 0x012E,
    kSelectObject = 0x012D,
    kDibCreatePatternBrush = 0x0142,
    kDeleteObject = 0x01F0,
    kCreatePatternBrush = 0x01F9,
    kSetBkColor = 0x0201,
    kSetTextColor = 0x0209,
    kSetWindowOrg = 0x020B,
    kSetWindowExt = 0x020C,
    kSetViewportOrg = 0x020D,
    kSetViewportExt = 0x020E,
    kOffsetWindowOrg = 0x020F,
    kOffsetViewportOrg = 0x0211,
    kLineTo = 0x0213,
    kMoveTo = 0x0214,
    kOffsetClipRgn = 0x0220,
    kSelectPalette = 0x0234,
    kCreatePenIndirect = 0x02FA,
    kCreateFontIndirect = 0x02FB,
    kCreateBrushIndirect = 0x02FC,
    kPolygon = 0x0324,
    kPolyline = 0x0325,
    kScaleWindowExt = 0x0410,
    kScaleViewportExt = 0x0412,
    kExcludeClipRect = 0x0415,
    kIntersectClipRect = 0x0416,
    kEllipse = 0x0418,
    kRectangle = 0x041B,
    kSetPixel = 0x041F,
    kTextOut = 0x0521,
    kPolyPolygon = 0x0538,
    kRoundRect = 0x061C,
    kPatBlt = 0x061D,
    kCreateRegion = 0x06FF,
    kArc = 0x0817,
    kPie = 0x081A,
    kChord = 0x0830,
    kDibBitBlt = 0x0940,
    kExtTextOut = 0x0A32,
    kDibStretchBlt = 0x0B41,
    kStretchDib = 0x0F43,
};

// One record: its function and its parameters, read with bounds checks
// (anything past the record reads as 0).
class Record {
public:
    Record(const char* params, int byteCount, quint16 function)
        : params_(params), size_(byteCount), function_(function)
    {
    }

    quint16 function() const { return function_; }
    int byteCount() const { return size_; }
    int wordCount() const { return size_ / 2; }
    quint16 word(int index) const;
    qint16 value(int index) const { return static_cast<qint16>(word(index)); }
    quint32 dword(int wordIndex) const
    {
        return word(wordIndex) | (quint32(word(wordIndex + 1)) << 16);
    }
    quint8 byte(int byteIndex) const;
    // Bytes from a word index on (fewer when the record ends first).
    QByteArray bytes(int wordIndex, int count = -1) const;

private:
    const char* params_;
    int size_;
    quint16 function_;
};

// The pixels a device-independent bitmap declares in its header (width by
// height); 0 when the header cannot be read.
qint64 dibPixels(const QByteArray& dib);

// A device-independent bitmap as metafiles carry it (info header, colours,
// pixels, or a whole JPEG file); a null image when it cannot be read. Only
// bitmaps and JPEG are read, each by its own reader.
QImage readDib(const QByteArray& dib);

}  // namespace tolvane::wmf
