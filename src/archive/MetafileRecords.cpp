/*
 * Reads the parameters of one metafile record with bounds checks and turns a device-independent
 * bitmap carried in a record into an image. Record reads bytes, words and double words from its
 * parameter block, giving 0 or an empty array past the end. readDib tells the header kind by its
 * declared size and works out where the pixels start. It then puts a 14-byte file header in front
 * and decodes through readAs. readAs refuses any image whose reader-reported size is more than the
 * pixels that dibPixels finds in the bitmap header.
 */
#include "MetafileRecords.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

namespace tolvane::wmf {

quint16 Record::word(int index) const
{
    // Word index reads bytes 2*index and 2*index+1: with size_ 5, words 0 and 1 are read, but word
    // 2 would need byte 5 and reads as 0.
    if (index < 0 || 2 * index + 2 > size_) return 0;
    return qFromLittleEndian<quint16>(params_ + 2 * index);
}

quint8 Record::byte(int byteIndex) const
{
    if (byteIndex < 0 || byteIndex >= size_) return 0;
    return static_cast<quint8>(params_[byteIndex]);
}

QByteArray Record::bytes(int wordIndex, int count) const
{
    const int from = 2 * wordIndex;
    if (from < 0 || from >= size_) return {};
    const int available = size_ - from;
    // A negative count takes the rest; with size_ 10 and wordIndex 3, from is 6, available 4, so a
    // count of 8 yields 4 bytes.
    return QByteArray(params_ + from, count < 0 ? available : qMin(count, available));
}

namespace {

quint32 le32(const QByteArray& b, int at)
{
    return at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + at) : 0;
}
quint16 le16(const QByteArray& b, int at)
{
    return at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + at) : 0;
}

constexpr quint32 kBitFields = 3;
constexpr quint32 kJpeg = 4;
constexpr quint32 kPng = 5;
constexpr quint32 kAlphaBitFields = 6;

QImage readAs(const QByteArray& bytes, const char* format, qint64 maxPixels)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    // The size comes from the header before any pixel is decoded, so an empty or over-large image
    // is never read.
    if (size.isEmpty() || qint64(size.width()) * size.height() > maxPixels) return {};
    return reader.read();
}

}  // namespace

qint64 dibPixels(const QByteArray& dib)
{
    const quint32 headerSize = le32(dib, 0);
    // The 12-byte core header holds 16-bit width and signed 16-bit height; a negative height is
    // top-down, so only its magnitude counts.
    if (headerSize == 12 && dib.size() >= 12)
        return qint64(le16(dib, 4)) * qAbs(static_cast<qint16>(le16(dib, 6)));
    if (headerSize >= 40 && headerSize <= 124 && dib.size() >= int(headerSize)) {
        const qint64 width = static_cast<qint32>(le32(dib, 4));
        const qint64 height = static_cast<qint32>(le32(dib, 8));
        return qAbs(width) * qAbs(height);
    }
    return 0;
}

QImage readDib(const QByteArray& dib)
{
    const quint32 headerSize = le32(dib, 0);
    quint32 bitCount = 0;
    quint32 compression = 0;
    quint32 coloursUsed = 0;
    int entrySize = 4;
    if (headerSize == 12 && dib.size() >= 12) {
        bitCount = le16(dib, 10);
        entrySize = 3;
    } else if (headerSize >= 40 && headerSize <= 124 && dib.size() >= int(headerSize)) {
        bitCount = le16(dib, 14);
        compression = le32(dib, 16);
        coloursUsed = le32(dib, 32);
    } else {
        return {};
    }
    // A JPEG file after the header is read as the header declares it; PNG
    // is none of the kinds a photo may be.
    if (compression == kJpeg) return readAs(dib.mid(headerSize), "JPEG", dibPixels(dib));
    if (compression == kPng) return {};

    quint32 colours = coloursUsed;
    // For example, 8 bits with no colours declared gives 256 table entries.
    if (bitCount <= 8 && colours == 0) colours = 1u << bitCount;
    if (colours > 65536) return {};
    quint32 masks = 0;
    // A 40-byte header with bitfield compression is followed by three, or with alpha four, 32-bit
    // masks that its size does not include.
    if (headerSize == 40 && compression == kBitFields) masks = 12;
    if (headerSize == 40 && compression == kAlphaBitFields) masks = 16;
    // For example, a 40-byte header, 8 bits and 256 entries of 4 bytes put the pixels at 14 + 40 +
    // 1024 = 1078.
    const quint32 pixelsAt = 14 + headerSize + masks + colours * entrySize;
    if (pixelsAt > 14 + quint32(dib.size())) return {};

    // The bitmap reader wants a file: put the file header in front.
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    // The file size goes at byte 2 and the pixel offset at byte 10.
    qToLittleEndian<quint32>(quint32(14 + dib.size()), file.data() + 2);
    qToLittleEndian<quint32>(pixelsAt, file.data() + 10);
    file += dib;
    return readAs(file, "BMP", dibPixels(dib));
}

}  // namespace tolvane::wmf
