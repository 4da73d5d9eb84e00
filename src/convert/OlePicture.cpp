#include "OlePicture.h"

#include <QtEndian>
#include <optional>

namespace tolvane {

namespace {

constexpr quint16 kObjectHeaderSignature = 0x1c15;
constexpr quint32 kEmbedded = 2;
constexpr quint32 kStatic = 5;
constexpr quint32 kPlaceableMetafile = 0x9ac6cdd7;
constexpr int kBitmapFileHeader = 14;
constexpr int kMetafilePictHeader = 8;  // mapping mode, extents and handle before the metafile
constexpr quint32 kBitFields = 3;

// Reads little-endian fields from bytes; every read past the end fails.
class Reader {
public:
    explicit Reader(const QByteArray& bytes, qsizetype at = 0) : b_(bytes), at_(at) {}
    std::optional<quint16> u16()
    {
        if (at_ < 0 || at_ + 2 > b_.size()) return {};
        const quint16 v = qFromLittleEndian<quint16>(b_.constData() + at_);
        at_ += 2;
        return v;
    }
    std::optional<quint32> u32()
    {
        if (at_ < 0 || at_ + 4 > b_.size()) return {};
        const quint32 v = qFromLittleEndian<quint32>(b_.constData() + at_);
        at_ += 4;
        return v;
    }
    std::optional<QByteArray> bytes(quint32 n)
    {
        if (at_ < 0 || qint64(n) > b_.size() - at_) return {};
        const QByteArray v = b_.mid(at_, n);
        at_ += n;
        return v;
    }
    // A length-prefixed text, the prefix counting the closing zero.
    std::optional<QByteArray> prefixedText()
    {
        const auto n = u32();
        if (!n) return {};
        auto text = bytes(*n);
        if (text && text->endsWith('\0')) text->chop(1);
        return text;
    }
    std::optional<QByteArray> zeroEnded()
    {
        const qsizetype end = b_.indexOf('\0', at_);
        if (at_ < 0 || end < 0) return {};
        const QByteArray v = b_.mid(at_, end - at_);
        at_ = end + 1;
        return v;
    }

private:
    const QByteArray& b_;
    qsizetype at_;
};

quint32 le32(const QByteArray& b, qsizetype at)
{
    return at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + at) : 0;
}
quint16 le16(const QByteArray& b, qsizetype at)
{
    return at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + at) : 0;
}

bool isPlainMetafile(const QByteArray& b)
{
    const quint16 type = le16(b, 0);
    const quint16 version = le16(b, 4);
    return b.size() >= 18 && (type == 1 || type == 2) && le16(b, 2) == 9 &&
           (version == 0x0100 || version == 0x0300);
}

// The picture file that data begins with, cut to its own length where the
// format says it; nothing when data begins with no picture this program reads.
std::optional<QByteArray> pictureAtStart(const QByteArray& data)
{
    if (data.startsWith("BM") && data.size() > kBitmapFileHeader) {
        const quint32 size = le32(data, 2);
        if (size > kBitmapFileHeader && size <= quint32(data.size())) return data.left(size);
        return {};
    }
    if (data.startsWith("\xff\xd8\xff") || data.startsWith("\x89PNG\r\n\x1a\n") ||
        data.startsWith("GIF87a") || data.startsWith("GIF89a") ||
        le32(data, 0) == kPlaceableMetafile || isPlainMetafile(data))
        return data;
    return {};
}

// A packaged file: display name, icon path and index, kind, its path, then
// its bytes.
std::optional<QByteArray> packagedFile(const QByteArray& native)
{
    Reader r(native);
    if (!r.u16() || !r.zeroEnded() || !r.zeroEnded() || !r.u16() || !r.u16() || !r.prefixedText())
        return {};
    const auto size = r.u32();
    if (!size) return {};
    const auto file = r.bytes(*size);
    return file ? pictureAtStart(*file) : std::nullopt;
}

// A device-independent bitmap made a bitmap file: the file header says where
// the pixels begin, after the info header, its colour masks and palette.
std::optional<QByteArray> bitmapFile(const QByteArray& dib)
{
    const quint32 header = le32(dib, 0);
    if (header != 12 && header < 40) return {};
    const bool core = header == 12;
    const quint16 bits = core ? le16(dib, 10) : le16(dib, 14);
    const quint32 used = core ? 0 : le32(dib, 32);
    const quint32 entries = used ? used : (bits <= 8 ? 1u << bits : 0u);
    quint32 offset = kBitmapFileHeader + header + entries * (core ? 3 : 4);
    if (!core && header == 40 && le32(dib, 16) == kBitFields) offset += 12;
    if (entries > 256 || offset - kBitmapFileHeader > quint32(dib.size())) return {};
    QByteArray file(kBitmapFileHeader, '\0');
    file[0] = 'B';
    file[1] = 'M';
    qToLittleEndian<quint32>(quint32(kBitmapFileHeader + dib.size()), file.data() + 2);
    qToLittleEndian<quint32>(offset, file.data() + 10);
    return file + dib;
}

// The presentation: its class, then width, height and the data's size.
std::optional<QByteArray> presentation(Reader& r, const QByteArray& className)
{
    if (!r.u32() || !r.u32()) return {};
    const auto size = r.u32();
    if (!size) return {};
    const auto data = r.bytes(*size);
    if (!data) return {};
    if (className == "DIB") return bitmapFile(*data);
    if (className == "METAFILEPICT" && data->size() > kMetafilePictHeader) {
        const QByteArray metafile = data->mid(kMetafilePictHeader);
        if (isPlainMetafile(metafile)) return metafile;
    }
    return {};
}

std::optional<QByteArray> pictureInObject(Reader& r)
{
    if (!r.u32()) return {};  // OLE version
    const auto format = r.u32();
    const auto className = r.prefixedText();
    if (!format || !className) return {};
    if (*format == kStatic) return presentation(r, *className);
    if (*format != kEmbedded || !r.prefixedText() || !r.prefixedText()) return {};
    const auto nativeSize = r.u32();
    if (!nativeSize) return {};
    const auto native = r.bytes(*nativeSize);
    if (!native) return {};
    if (auto picture = pictureAtStart(*native)) return picture;
    if (*className == "Package")
        if (auto picture = packagedFile(*native)) return picture;
    // After the native data may come how the object shows itself.
    if (!r.u32()) return {};
    const auto shownFormat = r.u32();
    const auto shownClass = r.prefixedText();
    if (!shownFormat || *shownFormat != kStatic || !shownClass) return {};
    return presentation(r, *shownClass);
}

}  // namespace

StoredPhoto photoFromStoredValue(const QByteArray& stored)
{
    if (le16(stored, 0) != kObjectHeaderSignature) return {stored, false, true};
    const quint16 headerSize = le16(stored, 2);
    Reader r(stored, headerSize);
    if (headerSize >= 4)
        if (auto picture = pictureInObject(r)) return {*picture, true, true};
    return {stored, true, false};
}

}  // namespace tolvane
