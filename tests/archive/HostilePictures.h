#pragma once

#include "MetafileWriter.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>

// Small picture files of the kinds that once froze a workstation or took
// gigabytes, made here rather than kept as files: each is a few records or
// a header with next to nothing after it.
namespace tolvane::test::hostile {

constexpr quint16 kSetWindowExt = 0x020C;
constexpr quint16 kScaleWindowExt = 0x0410;
constexpr quint16 kOffsetClipRgn = 0x0220;
constexpr quint16 kIntersectClipRect = 0x0416;
constexpr quint16 kCreateBrush = 0x02FC;
constexpr quint16 kCreatePalette = 0x00F7;
constexpr quint16 kSelect = 0x012D;
constexpr quint16 kRectangle = 0x041B;
constexpr quint16 kPolygon = 0x0324;
constexpr quint16 kStretchDib = 0x0F43;
constexpr quint16 kDibBitBlt = 0x0940;

inline void put16(QByteArray& b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}
inline void put32(QByteArray& b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}
inline void put32be(QByteArray& b, quint32 v)
{
    char c[4];
    qToBigEndian(v, c);
    b.append(c, 4);
}

inline QList<quint16> solidBrush(QRgb c)
{
    return QList<quint16>{0} + MetafileWriter::colorRef(c) + QList<quint16>{0};
}

// A bitmap info header and what follows it in a metafile record.
inline QByteArray dibHeader(qint32 width, qint32 height, quint16 bits, quint32 compression,
                            quint32 colours)
{
    QByteArray b;
    put32(b, 40);
    put32(b, static_cast<quint32>(width));
    put32(b, static_cast<quint32>(height));
    put16(b, 1);
    put16(b, bits);
    put32(b, compression);
    for (int i = 0; i < 3; ++i) put32(b, 0);
    put32(b, colours);
    put32(b, 0);
    return b;
}

// A 2 by 2 bitmap of one colour.
inline QByteArray smallDib(QRgb colour)
{
    QByteArray b = dibHeader(2, 2, 24, 0, 0);
    for (int row = 0; row < 2; ++row) {
        for (int x = 0; x < 2; ++x) {
            b.append(char(qBlue(colour)));
            b.append(char(qGreen(colour)));
            b.append(char(qRed(colour)));
        }
        b += QByteArray(2, '\0');  // rows are padded to four bytes
    }
    return b;
}

// An 8-bit run-length bitmap declaring width by height that ends at once.
inline QByteArray emptyRleDib(int width, int height)
{
    QByteArray b = dibHeader(width, height, 8, 1, 1);
    put32(b, 0);                        // one black palette entry
    b += QByteArray::fromHex("0001");  // end of bitmap
    return b;
}

// A polygon reaching coordinates ±32767 in a window 1000 wide and 2 high:
// mapped, it runs millions of pixels past a box.
inline QByteArray farPolygon()
{
    MetafileWriter w;
    w.record(kSetWindowExt, {2, 1000});
    w.raw(kCreateBrush, solidBrush(qRgb(255, 0, 0)), {}).record(kSelect, {0});
    QList<qint32> points = {10};
    for (int i = 0; i < 10; ++i) points << (i % 2 ? -32768 : 32767) << i * 10;
    QList<quint16> words;
    for (qint32 v : points) words << static_cast<quint16>(v);
    w.raw(kPolygon, words, {});
    return w.bytes(1);
}

// A 2 by 2 bitmap copied from a source rectangle thousands of pixels wide.
inline QByteArray oversizedSource(bool stretch)
{
    MetafileWriter w;
    w.record(kSetWindowExt, {100, 100});
    if (stretch)  // source 32767 by 19325 onto the whole window
        w.raw(kStretchDib, {0x0020, 0x00CC, 0, 19325, 32767, 0, 0, 100, 100, 0, 0},
              smallDib(qRgb(0, 0, 255)));
    else  // 20000 by 20000 at the window's corner
        w.raw(kDibBitBlt, {0x0020, 0x00CC, 0, 0, 20000, 20000, 0, 0}, smallDib(qRgb(0, 0, 255)));
    return w.bytes(0);
}

// count objects created one after another, none deleted.
inline QByteArray manyObjects(int count)
{
    MetafileWriter w;
    w.record(kSetWindowExt, {100, 100});
    for (int i = 0; i < count; ++i) w.raw(kCreatePalette, {}, {});
    return w.bytes(0);
}

// A window of 1 by 1 scaled towards nothing, then a clip moved by the most a
// record can say and a rectangle drawn.
inline QByteArray shrinkingExtents()
{
    MetafileWriter w;
    w.record(kSetWindowExt, {1, 1});
    for (int i = 0; i < 3; ++i) w.record(kScaleWindowExt, {32767, 1, 32767, 1});
    w.record(kOffsetClipRgn, {32767, 32767});
    w.record(kIntersectClipRect, {-32768, -32768, 32767, 32767});
    w.raw(kCreateBrush, solidBrush(qRgb(0, 128, 0)), {}).record(kSelect, {0});
    w.record(kRectangle, {1, 1, 0, 0});
    return w.bytes(1);
}

// count bitmaps of 5790 by 5790 pixels, each a few bytes long.
inline QByteArray manyLargeBitmaps(int count)
{
    MetafileWriter w;
    w.record(kSetWindowExt, {100, 100});
    for (int i = 0; i < count; ++i)
        w.raw(kStretchDib, {0x0020, 0x00CC, 0, 0, 0, 0, 0, 100, 100, 0, 0}, emptyRleDib(5790, 5790));
    return w.bytes(0);
}

// A PNG whose second chunk claims 1.8 GB.
inline QByteArray pngWithHugeChunk()
{
    auto crc = [](const QByteArray& data) {
        quint32 c = 0xFFFFFFFF;
        for (char ch : data) {
            c ^= static_cast<quint8>(ch);
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320 & (0u - (c & 1)));
        }
        return ~c;
    };
    QByteArray b = QByteArray::fromHex("89504e470d0a1a0a");
    QByteArray ihdr = "IHDR";
    put32be(ihdr, 16);
    put32be(ihdr, 12);
    ihdr += QByteArray::fromHex("0802000000");
    put32be(b, 13);
    b += ihdr;
    put32be(b, crc(ihdr));
    put32be(b, 0x6B49D200);
    b += "tEXtComment";
    return b;
}

// The PNG above as a metafile bitmap (compression 5: a PNG file follows).
inline QByteArray pngInMetafile()
{
    MetafileWriter w;
    w.record(kSetWindowExt, {100, 100});
    w.raw(kStretchDib, {0x0020, 0x00CC, 0, 0, 0, 0, 0, 100, 100, 0, 0},
          dibHeader(16, 12, 0, 5, 0) + pngWithHugeChunk());
    return w.bytes(0);
}

// A 60-byte run-length bitmap file declaring 5790 by 5790.
inline QByteArray rleBitmapFile(int side)
{
    const QByteArray dib = emptyRleDib(side, side);
    QByteArray b = "BM";
    put32(b, 14 + dib.size());
    put32(b, 0);
    put32(b, 14 + 40 + 4);
    return b + dib;
}

// A GIF of one pixel on a logical screen of side by side.
inline QByteArray gifOnLargeScreen(int side)
{
    QByteArray b = "GIF89a";
    put16(b, side);
    put16(b, side);
    b += QByteArray::fromHex("800000" "000000ffffff" "2c" "0000000001000100" "00" "02024401" "00" "3b");
    return b;
}

struct Case {
    QString name;
    QByteArray bytes;
    bool drawn;  // shown (perhaps in part), else refused
};

inline QList<Case> cases()
{
    return {
        {"far-out polygon", farPolygon(), true},
        {"oversized source, stretched", oversizedSource(true), true},
        {"oversized source, copied", oversizedSource(false), true},
        {"50,000 object creates", manyObjects(50'000), true},
        {"window scaled towards nothing", shrinkingExtents(), true},
        {"100 bitmaps of 5790 by 5790", manyLargeBitmaps(100), true},
        {"PNG with a 1.8 GB chunk", pngWithHugeChunk(), false},
        {"that PNG in a metafile", pngInMetafile(), true},
        {"60-byte RLE bitmap of 5790 by 5790", rleBitmapFile(5790), false},
        {"35-byte GIF on a 5790 by 5790 screen", gifOnLargeScreen(5790), false},
    };
}

}  // namespace tolvane::test::hostile
