/*
 * Tests how photoFromStoredValue gets picture bytes out of a stored object-field value. The
 * helpers build such values byte by byte in little-endian order: an object header with a name and
 * a class, then the embedded object's native data and, when asked for, a presentation block
 * holding a bitmap or a metafile. Each case gives the bytes expected back, whether the value was
 * wrapped in such a header, and whether a picture was found. In the cases shown, a value that is
 * not wrapped, or that holds no picture, comes back unchanged.
 */
#include "convert/OlePicture.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace tolvane;

namespace {

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
// Writes a 4-byte length that counts the closing NUL, then the text and the NUL: "DIB" becomes 4
// and then "DIB\0", 8 bytes in all.
QByteArray prefixed(const QByteArray& text)
{
    return le32(quint32(text.size() + 1)) + text + '\0';
}

// The header the database puts before an object field's OLE object.
QByteArray objectHeader(const QByteArray& name, const QByteArray& className)
{
    // The fixed part of the header is 20 bytes, so the name starts at offset 20 and the class name
    // follows it. For "Picture" and "Paint.Picture" the sizes are 8 and 14, and the whole header
    // is 42 bytes.
    const int nameSize = int(name.size()) + 1;
    const int classSize = int(className.size()) + 1;
    return le16(0x1c15) + le16(quint16(20 + nameSize + classSize)) + le32(2) +
           le16(quint16(nameSize)) + le16(quint16(classSize)) + le16(20) +
           le16(quint16(20 + nameSize)) + le32(0xffffffff) + name + '\0' + className + '\0';
}

QByteArray shownAs(const QByteArray& className, const QByteArray& data)
{
    return le32(0x0501) + le32(5) + prefixed(className) + le32(100) + le32(80) +
           le32(quint32(data.size())) + data;
}

QByteArray embedded(const QByteArray& className, const QByteArray& native,
                    const QByteArray& presentation = {})
{
    return objectHeader("Picture", className) + le32(0x0501) + le32(2) + prefixed(className) +
           prefixed({}) + prefixed({}) + le32(quint32(native.size())) + native + presentation;
}

// A 2 x 2 picture with colour bits, or with a 256-colour palette.
QByteArray dib(int bits = 24)
{
    // Pixel rows are padded to 4 bytes. Two 24-bit pixels take 6 bytes, padded to 8, and two rows
    // make 16. Two 8-bit pixels pad to 4, so two rows make 8. An 8-bit picture also carries 256
    // palette entries of 4 bytes each, which is 1024 bytes.
    const int palette = bits <= 8 ? (1 << bits) * 4 : 0;
    const int pixels = bits == 24 ? 16 : 8;
    return le32(40) + le32(2) + le32(2) + le16(1) + le16(quint16(bits)) + le32(0) +
           le32(quint32(pixels)) + le32(0) + le32(0) + le32(0) + le32(0) +
           QByteArray(palette, '\x11') + QByteArray(pixels, '\x7f');
}
QByteArray bitmapFile(int bits = 24)
{
    const QByteArray d = dib(bits);
    const int palette = bits <= 8 ? (1 << bits) * 4 : 0;
    // The 14-byte file header gives the total size and the offset of the pixels, which lie past
    // both headers and the palette. That offset is 54 for 24 bits and 1078 for 8 bits, and the
    // shown-DIB cases expect the extractor to rebuild exactly this header.
    return "BM" + le32(quint32(14 + d.size())) + le32(0) + le32(quint32(14 + 40 + palette)) + d;
}

const QByteArray kJpeg = QByteArray("\xff\xd8\xff\xe0\0\x10JFIF\0", 11) + QByteArray(40, 'j');
const QByteArray kMetafile = le16(1) + le16(9) + le16(0x0300) + le32(12) + le16(0) + le32(3) +
                             le16(0) + le32(3) + le16(0);

QByteArray package(const QByteArray& file)
{
    return le16(2) + QByteArray("photo.jpg\0C:\\photo.jpg\0", 23) + le16(0) + le16(3) +
           prefixed("C:\\photo.jpg") + le32(quint32(file.size())) + file + le16(0);
}

}  // namespace

TEST(OlePicture, TakesThePictureOutOfAWrappedValue)
{
    const QByteArray document = embedded("Word.Document.8", "\xd0\xcf\x11\xe0 a document");
    const QByteArray paint = embedded("Paint.Picture", bitmapFile() + "tail", shownAs("DIB", dib()));
    const struct {
        const char* name;
        QByteArray stored;
        QByteArray photo;
        bool wrapped;
        bool found;
    } cases[] = {
        {"a bitmap as stored", bitmapFile(), bitmapFile(), false, true},
        {"a JPEG as stored", kJpeg, kJpeg, false, true},
        {"bytes of no known kind", "whatever", "whatever", false, true},
        {"a painted picture, cut to its own length", paint, bitmapFile(), true, true},
        {"a JPEG in a package", embedded("Package", package(kJpeg)), kJpeg, true, true},
        {"a document shown as a bitmap",
         embedded("Word.Document.8", "\xd0\xcf\x11\xe0", shownAs("DIB", dib())), bitmapFile(), true,
         true},
        {"a palette bitmap shown", embedded("X", "x", shownAs("DIB", dib(8))), bitmapFile(8), true,
         true},
        {"a static metafile",
         objectHeader("Picture", "METAFILEPICT") + le32(0x0501) + le32(5) +
             prefixed("METAFILEPICT") + le32(100) + le32(80) + le32(quint32(8 + kMetafile.size())) +
             QByteArray(8, '\0') + kMetafile,
         kMetafile, true, true},
        {"a document without a picture", document, document, true, false},
        {"an object cut short", paint.left(paint.size() / 2), paint.left(paint.size() / 2), true,
         false},
        {"a header alone", objectHeader("Picture", "Paint.Picture"),
         objectHeader("Picture", "Paint.Picture"), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StoredPhoto photo = photoFromStoredValue(c.stored);
        EXPECT_EQ(photo.bytes, c.photo);
        EXPECT_EQ(photo.wrapped, c.wrapped);
        EXPECT_EQ(photo.found, c.found);
    }
}
