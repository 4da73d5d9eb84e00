/*
 * Exercises the Windows metafile reader and renderer. Each case builds a metafile in memory,
 * record by record, with MetafileWriter, then draws it through renderPicture into a 200 by 200
 * image, or through WindowsMetafile::render with its own budget, and checks the colours at a few
 * points. Drawings are laid out in a 100 by 100 unit frame, so each unit becomes two pixels and
 * each quarter of the drawing is sampled at (50 or 150, 50 or 150). The frame comes either from a
 * placeable header, when bytes() is given a rectangle, or from the window origin and extent
 * records. The cases cover the object slot table, a y axis that grows upwards, window scaling, the
 * record and bitmap budgets, bitmaps stored as JPEG or PNG, and input that is broken or not a
 * metafile at all.
 */
#include "MetafileWriter.h"
#include "archive/Picture.h"
#include "archive/WindowsMetafile.h"

#include <gtest/gtest.h>
#include <QPainter>

using namespace tolvane;
using tolvane::test::MetafileWriter;

namespace {

constexpr quint16 kCreateBrush = 0x02FC;
constexpr quint16 kCreatePen = 0x02FA;
constexpr quint16 kCreateFont = 0x02FB;
constexpr quint16 kSelect = 0x012D;
constexpr quint16 kDelete = 0x01F0;
constexpr quint16 kRectangle = 0x041B;
constexpr quint16 kEllipse = 0x0418;
constexpr quint16 kStretchDib = 0x0F43;
constexpr quint16 kTextOut = 0x0521;
constexpr quint16 kSetTextColor = 0x0209;
constexpr quint16 kSetBkMode = 0x0102;
constexpr quint16 kSetWindowOrg = 0x020B;
constexpr quint16 kSetWindowExt = 0x020C;

// Builds the parameter words for a brush record: a zero word, then the colour words from
// MetafileWriter::colorRef, then another zero word.
QList<quint16> solidBrush(QRgb c)
{
    QList<quint16> w = {0};
    return w + MetafileWriter::colorRef(c) + QList<quint16>{0};
}

// Builds the pen parameters as three words followed by a black colour reference.
QList<quint16> nullPen()
{
    return QList<quint16>{5, 0, 0} + MetafileWriter::colorRef(0);
}

// A drawing as drawing programs write one: a red left half, a green bitmap
// in the top right quarter, a blue disc in the bottom right quarter and a
// line of Chinese text in the font's own code page.
QByteArray sampleDrawing(bool placeable)
{
    MetafileWriter w;
    // The plain form gets its 100 by 100 frame from the window records. The placeable form gets it
    // from the rectangle passed to bytes() below.
    if (!placeable) w.record(kSetWindowOrg, {0, 0}).record(kSetWindowExt, {100, 100});
    // Objects are numbered by slot: the brush goes to 0, the pen to 1 and the font to 2, and
    // select refers to them by those numbers.
    w.raw(kCreateBrush, solidBrush(qRgb(255, 0, 0)), {}).record(kSelect, {0});
    w.raw(kCreatePen, nullPen(), {}).record(kSelect, {1});
    // The rectangle's words run bottom, right, top, left. Here that is bottom 100, right 50, top
    // 0, left 0, which is the left half.
    w.record(kRectangle, {100, 50, 0, 0});
    // The freed slot is the next object's.
    w.record(kDelete, {0}).raw(kCreateBrush, solidBrush(qRgb(0, 0, 255)), {}).record(kSelect, {0});
    // By the same order this is the bottom right quarter. At double scale, pixel (150,150) falls
    // inside the disc and (196,104) falls in the corner outside it.
    w.record(kEllipse, {100, 100, 50, 50});
    QImage green(2, 2, QImage::Format_RGB32);
    green.fill(qRgb(0, 255, 0));
    // The source is the 2 by 2 green image. The destination is the top right quarter, as the
    // drawing above describes.
    w.raw(kStretchDib, {0x0020, 0x00CC, 0, 2, 2, 0, 0, 50, 50, 0, 50}, MetafileWriter::dib(green));
    // 宋体, 12 units, GB2312.
    QByteArray font(32, '\0');
    const QByteArray face = QByteArray::fromHex("cbcecce5");
    // The face name is copied into the start of a zeroed 32-byte buffer, so the name ends with a
    // zero byte.
    font.replace(0, face.size(), face);
    w.raw(kCreateFont, {static_cast<quint16>(-12), 0, 0, 0, 700, 0, 0x8600, 0, 0}, font)
        .record(kSelect, {2});
    w.record(kSetTextColor, {0, 0}).record(kSetBkMode, {1});
    const QByteArray text = QByteArray::fromHex("d6d0cec4");       // 中文 in GBK
    w.raw(kTextOut, {4}, text + QByteArray::fromHex("0a000200"));  // then y 10, x 2
    // The object count passed here covers the three slots used above. Only the placeable form gets
    // a header rectangle.
    return w.bytes(3, placeable ? QRect(0, 0, 100, 100) : QRect());
}

// Drawn without a time limit, so a busy machine draws the same.
QImage render(const QByteArray& bytes)
{
    MetafileBudget untimed;
    untimed.milliseconds = 0;
    return renderPicture(bytes, QSize(200, 200), untimed);
}

}  // namespace

// Both forms must come out the same once stretched to the box.
TEST(WindowsMetafile, DrawsShapesBitmapsAndTextStretchedToTheBox)
{
    for (bool placeable : {true, false}) {
        SCOPED_TRACE(placeable ? "placeable" : "plain");
        const QByteArray bytes = sampleDrawing(placeable);
        EXPECT_TRUE(WindowsMetafile::isMetafile(bytes));
        EXPECT_TRUE(looksLikePicture(bytes));
        const QImage image = render(bytes);
        ASSERT_EQ(image.size(), QSize(200, 200));
        // Red is sampled low in the left half, clear of the text drawn at its top.
        EXPECT_EQ(image.pixelColor(50, 150), QColor(Qt::red));
        EXPECT_EQ(image.pixelColor(150, 50), QColor(Qt::green));
        EXPECT_EQ(image.pixelColor(150, 150), QColor(Qt::blue));
        // An alpha of 0 shows that the image starts transparent and that the disc does not reach
        // the corner.
        EXPECT_EQ(qAlpha(image.pixel(196, 104)), 0);  // outside the disc
        // The text, black, at the top left of the red half.
        int ink = 0;
        // Counts dark pixels where the text should fall: at 10 units down and 2 across, that is
        // about (4, 20) in the box. Red itself has a qGray of (255·11)/32 = 87, so only the black
        // glyphs fall below 40, and more than 20 such pixels means the GB2312 text was actually
        // drawn.
        for (int y = 18; y < 50; ++y)
            for (int x = 4; x < 60; ++x) ink += qGray(image.pixel(x, y)) < 40;
        EXPECT_GT(ink, 20);
    }
}

TEST(WindowsMetafile, AWindowWithItsYAxisUpTurnsThePictureTheRightWayRound)
{
    MetafileWriter w;
    // Origin at the bottom left, y growing upwards, as in engineering drawings.
    w.record(kSetWindowOrg, {100, 0}).record(kSetWindowExt, {-100, 100});
    w.raw(kCreateBrush, solidBrush(qRgb(255, 0, 0)), {}).record(kSelect, {0});
    w.raw(kCreatePen, nullPen(), {}).record(kSelect, {1});
    w.record(kRectangle, {50, 100, 0, 0});  // the lower half
    const QImage image = render(w.bytes(2));
    // The window flips y, so the rectangle over window y 0 to 50 appears in the lower half of the
    // image, at (100,150). The upper half stays transparent.
    EXPECT_EQ(image.pixelColor(100, 150), QColor(Qt::red));
    EXPECT_EQ(qAlpha(image.pixel(100, 50)), 0);
}

TEST(WindowsMetafile, RefusesWhatIsNoMetafileAndStopsAtARecordCutShort)
{
    EXPECT_FALSE(WindowsMetafile().load(QByteArray("GIF89a")));
    EXPECT_FALSE(WindowsMetafile().load(QByteArray()));
    EXPECT_FALSE(looksLikePicture(QByteArray("不是图片")));
    // For bytes that are no picture, renderPicture returns a null image.
    EXPECT_TRUE(render(QByteArray("不是图片")).isNull());

    // No placeable header and no window: no frame to stretch.
    MetafileWriter noWindow;
    noWindow.record(kRectangle, {10, 10, 0, 0});
    // Such bytes are recognised as a metafile, but loading fails because there is no frame to map
    // onto the box.
    EXPECT_TRUE(WindowsMetafile::isMetafile(noWindow.bytes(0)));
    EXPECT_FALSE(WindowsMetafile().load(noWindow.bytes(0)));

    // A rectangle, then a record claiming far more than the file holds.
    MetafileWriter cut;
    cut.raw(kCreateBrush, solidBrush(qRgb(255, 0, 0)), {}).record(kSelect, {0});
    cut.record(kRectangle, {100, 100, 0, 0});
    QByteArray bytes = cut.bytes(1, QRect(0, 0, 100, 100));
    bytes.chop(6);  // drop the end record
    bytes += QByteArray::fromHex(
        "ffffff00"
        "2403"
        "0500");
    // Playing stops at the broken record but still returns an image. The rectangle drawn before it
    // is kept, and that rectangle covers the whole box.
    const QImage image = render(bytes);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(100, 100), QColor(Qt::red));

    // Huge counts and sizes inside records read nothing past the record.
    MetafileWriter wild;
    wild.record(0x0538, {30000, 30000, 5}).record(0x0324, {32000, 1, 1});
    wild.raw(kStretchDib, {0x0020, 0x00CC, 0, 2, 2, 0, 0, 50, 50, 0, 50},
             QByteArray::fromHex("28000000ffffff7fffffff7f01002000"));
    EXPECT_FALSE(render(wild.bytes(0, QRect(0, 0, 100, 100))).isNull());
}

namespace {

constexpr quint16 kScaleWindowExt = 0x0410;
constexpr quint16 kCreatePalette = 0x00F7;

// Encodes a blue image of the given size in the named format into memory through a QBuffer.
QByteArray encoded(QSize size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A metafile bitmap header followed by a whole picture file.
QByteArray compressedDib(QSize declared, quint32 compression, const QByteArray& file)
{
    // Lays out the 40-byte bitmap info header: header size, declared width and height, one plane,
    // the compression code, and the byte size of the picture file that follows.
    QByteArray header(40, '\0');
    qToLittleEndian<quint32>(40, header.data());
    qToLittleEndian<qint32>(declared.width(), header.data() + 4);
    qToLittleEndian<qint32>(declared.height(), header.data() + 8);
    qToLittleEndian<quint16>(1, header.data() + 12);
    qToLittleEndian<quint32>(compression, header.data() + 16);
    qToLittleEndian<quint32>(file.size(), header.data() + 20);
    return header + file;
}

}  // namespace

TEST(WindowsMetafile, ANewObjectTakesTheLowestFreeSlotAmongTensOfThousands)
{
    MetafileWriter w;
    // 50,000 palette records fill slots 0 to 49,999. They are used only to occupy the slots.
    for (int i = 0; i < 50'000; ++i) w.raw(kCreatePalette, {}, {});
    // The slots are freed in the order 40,000, 7, 20,000. The next objects must take the lowest
    // free slot, not the one freed most recently.
    for (int slot : {40'000, 7, 20'000}) w.record(kDelete, {slot});
    w.raw(kCreatePen, nullPen(), {}).record(kSelect, {7});  // the pen takes 7
    w.raw(kCreateBrush, solidBrush(qRgb(255, 0, 0)), {});    // 20000
    w.raw(kCreateBrush, solidBrush(qRgb(0, 0, 255)), {});    // 40000
    // With no slot free, the new brush takes the next slot after the last one, 50,000.
    w.raw(kCreateBrush, solidBrush(qRgb(0, 255, 0)), {});    // 50000, after the last
    // Each selected brush then fills its own area: red the left half, blue the top right quarter,
    // green the bottom right quarter.
    w.record(kSelect, {20'000}).record(kRectangle, {100, 50, 0, 0});
    w.record(kSelect, {40'000}).record(kRectangle, {50, 100, 0, 50});
    w.record(kSelect, {50'000}).record(kRectangle, {100, 100, 50, 50});
    const QImage image = render(w.bytes(50'000, QRect(0, 0, 100, 100)));
    EXPECT_EQ(image.pixelColor(50, 150), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(150, 50), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(150, 150), QColor(Qt::green));
}

TEST(WindowsMetafile, PlayingStopsWhereTheBudgetEndsAndKeepsWhatWasDrawn)
{
    // Red on the left; then a 2 by 2 green bitmap top right and a blue
    // rectangle bottom right.
    MetafileWriter w;
    // There are five records up to and including the red rectangle. The first budget case stops
    // right there.
    w.raw(kCreateBrush, solidBrush(qRgb(255, 0, 0)), {}).record(kSelect, {0});
    w.raw(kCreatePen, nullPen(), {}).record(kSelect, {1});
    w.record(kRectangle, {100, 50, 0, 0});
    QImage green(2, 2, QImage::Format_RGB32);
    green.fill(Qt::green);
    w.raw(kStretchDib, {0x0020, 0x00CC, 0, 2, 2, 0, 0, 50, 50, 0, 50}, MetafileWriter::dib(green));
    w.record(kDelete, {0}).raw(kCreateBrush, solidBrush(qRgb(0, 0, 255)), {}).record(kSelect, {0});
    w.record(kRectangle, {100, 100, 50, 50});
    const QByteArray bytes = w.bytes(2, QRect(0, 0, 100, 100));
    // The image starts fully transparent, so an undrawn area compares equal to this transparent
    // black.
    const QColor none(0, 0, 0, 0);
    const struct {
        const char* name;
        MetafileBudget budget;
        bool complete;
        QColor left, topRight, bottomRight;
    } cases[] = {
        {"ample", {1'000'000, 16'000'000, 0}, true, Qt::red, Qt::green, Qt::blue},
        {"five records", {5, 1000, 0}, false, Qt::red, none, none},
        {"three bitmap pixels", {1000, 3, 0}, true, Qt::red, none, Qt::blue},
        {"four bitmap pixels", {1000, 4, 0}, true, Qt::red, Qt::green, Qt::blue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowsMetafile wmf;
        ASSERT_TRUE(wmf.load(bytes));
        // Each case draws into its own transparent ARGB image, so areas left undrawn read as none.
        QImage image(200, 200, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        EXPECT_EQ(wmf.render(painter, QRectF(0, 0, 200, 200), c.budget), c.complete);
        painter.end();
        EXPECT_EQ(image.pixelColor(50, 100), c.left);
        EXPECT_EQ(image.pixelColor(150, 50), c.topRight);
        EXPECT_EQ(image.pixelColor(150, 150), c.bottomRight);
    }
}

TEST(WindowsMetafile, AWindowScaledToNothingOrBeyondRangeStaysAsItWas)
{
    const struct {
        const char* name;
        QList<std::array<qint32, 4>> scales;  // y denominator, y numerator, x ..., x ...
        QPoint redTo;                          // the red square's far corner in the box
    } cases[] = {
        {"halved", {{2, 1, 2, 1}}, {200, 200}},
        {"to a 32767th", {{32767, 1, 32767, 1}}, {100, 100}},
        {"by nothing", {{0, 1, 0, 1}}, {100, 100}},
        {"to zero", {{1, 0, 1, 0}}, {100, 100}},
        {"grown past all range, then back",
         {{1, 32767, 1, 32767}, {1, 32767, 1, 32767}, {32767, 1, 32767, 1}},
         {100, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MetafileWriter w;
        w.record(kSetWindowOrg, {0, 0}).record(kSetWindowExt, {100, 100});
        for (const auto& s : c.scales) w.record(kScaleWindowExt, {s[0], s[1], s[2], s[3]});
        w.raw(kCreateBrush, solidBrush(qRgb(255, 0, 0)), {}).record(kSelect, {0});
        w.raw(kCreatePen, nullPen(), {}).record(kSelect, {1});
        w.record(kRectangle, {50, 50, 0, 0});
        const QImage image = render(w.bytes(2));
        EXPECT_EQ(image.pixelColor(c.redTo.x() - 3, c.redTo.y() - 3), QColor(Qt::red));
        // When the square fills the box there is no pixel beyond its corner to check.
        if (c.redTo.x() < 200) {
            EXPECT_EQ(qAlpha(image.pixel(c.redTo.x() + 3, c.redTo.y() + 3)), 0);
        }
    }
}

TEST(WindowsMetafile, ABitmapRecordIsReadAsABitmapOrAJpegWithinWhatItDeclares)
{
    const QByteArray jpeg = encoded({16, 12}, "JPG");
    QImage plain(QSize(16, 12), QImage::Format_RGB32);
    plain.fill(Qt::blue);
    const struct {
        const char* name;
        QByteArray dib;
        bool drawn;
    } cases[] = {
        {"a plain bitmap", MetafileWriter::dib(plain), true},
        {"a JPEG as declared", compressedDib({16, 12}, 4, jpeg), true},
        {"a JPEG larger than declared", compressedDib({4, 3}, 4, jpeg), false},
        {"a PNG", compressedDib({16, 12}, 5, encoded({16, 12}, "PNG")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MetafileWriter w;
        // The destination covers the whole 100 by 100 frame, so the centre pixel of the box shows
        // whether the bitmap was drawn.
        w.raw(kStretchDib, {0x0020, 0x00CC, 0, 0, 0, 0, 0, 100, 100, 0, 0}, c.dib);
        const QImage image = render(w.bytes(0, QRect(0, 0, 100, 100)));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(qAlpha(image.pixel(100, 100)) != 0, c.drawn);
    }
}
