/*
 * Checks the geometry helpers that keep metafile drawing near the image. clipShape and clipLines
 * cut paths to an area, and placeBitmap trims a bitmap copy to the pixels that exist and show. A
 * full WindowsMetafile render of each hostile case is also recorded, to confirm no shape lands far
 * outside the box. Shapes are compared by drawing the original and the cut path into a 100 by 100
 * image and counting pixels whose grey level differs by more than 2, so a cut that changes nothing
 * visible passes.
 */
#include "HostilePictures.h"
#include "RecordingPaintDevice.h"
#include "archive/MetafileGeometry.h"
#include "archive/WindowsMetafile.h"

#include <gtest/gtest.h>
#include <QPainter>

using namespace tolvane;
using namespace tolvane::wmf;

namespace {

// Every comparison renders into this image; kArea extends it by 10 on each side.
const QRectF kImage(0, 0, 100, 100);
// The area shapes are cut to: the image and a margin wider than the pen.
const QRectF kArea = kImage.adjusted(-10, -10, 10, 10);

// Draws the path antialiased on white: filled black when fill is true, otherwise stroked with a
// 3-pixel pen. The pen's half-width of 1.5 stays well inside the 10-pixel margin of kArea, so
// cutting at the area cannot change the stroke inside the image.
QImage drawn(const QPainterPath& path, bool fill)
{
    QImage image(kImage.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(fill ? QPen(Qt::NoPen) : QPen(Qt::black, 3));
    p.setBrush(fill ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
    p.drawPath(path);
    return image;
}

// Pixels that differ by more than a shade between two drawings.
int differences(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 2;
    return n;
}

// Builds one closed polygon with the given fill rule, so the same points can be tried with both
// rules.
QPainterPath polygon(std::initializer_list<QPointF> points, Qt::FillRule rule)
{
    QPainterPath path;
    path.setFillRule(rule);
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

}  // namespace

TEST(MetafileGeometry, AShapeCutToTheAreaFillsTheImageAsTheWholeShapeDid)
{
    // A star whose middle is covered twice: the two fill rules differ there.
    const auto star = [](Qt::FillRule rule) {
        // Points thousands of units out put most of the star outside kArea. The cut must still
        // leave the doubly covered middle filled or empty according to the rule.
        return polygon({{50, -4000}, {4000, 4000}, {-4000, -1000}, {4000, -1000}, {-4000, 4000}}, rule);
    };
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(-300, 40, 400, 3000));
    // Both bars use odd-even filling, so the square where they cross (x 20 to 40, y 10 to 30,
    // inside the image) is covered twice and left unfilled. The cut must keep that hole.
    QPainterPath twoParts = polygon({{-5000, 10}, {5000, 10}, {5000, 30}, {-5000, 30}}, Qt::OddEvenFill);
    twoParts.addPath(polygon({{20, -5000}, {40, -5000}, {40, 5000}, {20, 5000}}, Qt::OddEvenFill));
    const struct {
        const char* name;
        QPainterPath path;
    } cases[] = {
        {"star, odd-even", star(Qt::OddEvenFill)},
        {"star, winding", star(Qt::WindingFill)},
        {"ellipse partly out", ellipse},
        {"two crossing bars", twoParts},
        {"all round the image", polygon({{-9000, -9000}, {9000, -9000}, {0, 9000}}, Qt::OddEvenFill)},
        {"wholly outside", polygon({{200, 200}, {9000, 300}, {300, 9000}}, Qt::OddEvenFill)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPainterPath cut = clipShape(c.path, kArea);
        // The cut must fit within kArea, allowing 0.01 for rounding, or be empty, as for the shape
        // wholly outside.
        EXPECT_TRUE(kArea.adjusted(-0.01, -0.01, 0.01, 0.01).contains(cut.controlPointRect()) ||
                    cut.isEmpty());
        // At most 2 pixels may differ between the filled original and its cut.
        EXPECT_LE(differences(drawn(c.path, true), drawn(cut, true)), 2);
    }
    // A shape within the area is left as it was, curves and all.
    QPainterPath inside;
    inside.addEllipse(QRectF(10, 10, 50, 30));
    // Equality means clipShape hands back a path lying within kArea unchanged, rather than
    // rebuilding it from polygons.
    EXPECT_EQ(clipShape(inside, kArea), inside);
}

TEST(MetafileGeometry, ALineCutToTheAreaKeepsItsPiecesInside)
{
    QPainterPath line(QPointF(-3000, 50));
    line.lineTo(50, 50);      // in from the left
    line.lineTo(50, -3000);   // out at the top
    line.lineTo(100, -3000);  // outside all along
    line.lineTo(100, 3000);   // down across it
    const QPainterPath cut = clipLines(line, kArea);
    EXPECT_TRUE(kArea.adjusted(-0.01, -0.01, 0.01, 0.01).contains(cut.controlPointRect()));
    // The run along y 50 and then up to the top stays one piece. The segment at y -3000 lies
    // wholly outside and is dropped. The final vertical crossing at x 100 becomes the second
    // piece.
    EXPECT_EQ(cut.toSubpathPolygons().size(), 2);  // joined at (50, 50), then the last
    EXPECT_LE(differences(drawn(line, false), drawn(cut, false)), 2);
}

TEST(MetafileGeometry, ABitmapIsCopiedOnlyWhereItExistsAndShows)
{
    const QRectF visible(0, 0, 100, 100);
    const struct {
        const char* name;
        QRectF source;
        QSize image;
        QRectF dest;
        bool flipX;
        std::optional<BitmapPlacement> placed;
    } cases[] = {
        {"all of it, all shown", {0, 0, 2, 2}, {2, 2}, {0, 0, 100, 100}, false,
         BitmapPlacement{{0, 0, 2, 2}, {0, 0, 100, 100}}},
        {"source 32767 by 19325 from 2 by 2", {0, 0, 32767, 19325}, {2, 2}, {0, 0, 32767, 19325},
         false, BitmapPlacement{{0, 0, 2, 2}, {0, 0, 2, 2}}},
        {"source half left of the bitmap", {-4, 0, 8, 2}, {4, 2}, {0, 0, 80, 20}, false,
         BitmapPlacement{{0, 0, 4, 2}, {40, 0, 40, 20}}},
        {"the same, mirrored", {-4, 0, 8, 2}, {4, 2}, {0, 0, 80, 20}, true,
         BitmapPlacement{{0, 0, 4, 2}, {0, 0, 40, 20}}},
        {"landing a million pixels wide", {0, 0, 1000, 10}, {1000, 10}, {0, 0, 1e6, 100}, false,
         BitmapPlacement{{0, 0, 0.1, 10}, {0, 0, 100, 100}}},
        {"mirrored from far to the left", {0, 0, 1000, 10}, {1000, 10}, {-1e6 + 100, 0, 1e6, 100},
         true, BitmapPlacement{{0, 0, 0.1, 10}, {0, 0, 100, 100}}},
        {"landing outside", {0, 0, 2, 2}, {2, 2}, {200, 0, 50, 50}, false, std::nullopt},
        {"source beside the bitmap", {5, 0, 2, 2}, {2, 2}, {0, 0, 50, 50}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Worked case: source (-4, 0, 8, 2) on a 4 by 2 bitmap keeps only its right half, source x
        // 0 to 4. Dest is 80 wide for 8 source units, 10 per unit, so the kept part lands at x 40
        // to 80, or 0 to 40 when flipX mirrors it. In the million-wide case there are 1000 dest
        // pixels per source unit, so the visible 100 pixels need only source x 0 to 0.1.
        const auto placed = placeBitmap(c.source, c.image, c.dest, c.flipX, false, visible);
        ASSERT_EQ(placed.has_value(), c.placed.has_value());
        if (!placed) continue;
        EXPECT_EQ(placed->source, c.placed->source);
        EXPECT_EQ(placed->dest, c.placed->dest);
    }
}

TEST(MetafileGeometry, NothingAHostileMetafileDrawsReachesFarPastTheBox)
{
    const QRectF box(0, 0, 139, 115);
    // A 2000-pixel margin around the box tolerates shapes a little past it while still catching
    // coordinates that run millions of pixels out.
    const QRectF nearBox = box.adjusted(-2000, -2000, 2000, 2000);
    for (const test::hostile::Case& c : test::hostile::cases()) {
        WindowsMetafile wmf;
        // Only cases that load as metafiles are played; load returns false for the rest, and they
        // are skipped.
        if (!wmf.load(c.bytes)) continue;
        SCOPED_TRACE(c.name.toStdString());
        test::RecordingPaintDevice device(box.size().toSize());
        QPainter painter(&device);
        // Render must succeed for every loaded hostile case. The recording device then gives a
        // rectangle for each shape drawn, which is checked against nearBox.
        EXPECT_TRUE(wmf.render(painter, box, {1'000'000, 16'000'000, 0}));
        for (const QRectF& shape : device.shapes())
            EXPECT_TRUE(nearBox.contains(shape)) << shape.x() << ' ' << shape.y() << ' '
                                                 << shape.width() << ' ' << shape.height();
    }
}
