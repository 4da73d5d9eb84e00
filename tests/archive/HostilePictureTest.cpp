/*
 * Checks that hostile or oversized picture files are either drawn or refused without using too
 * much memory, and that only some file kinds can be chosen as photos. Each picture is shown in a
 * separate probe process (the executable named by TOLVANE_PICTURE_PROBE), so its memory cost is
 * measured on its own. showInProbe runs the probe and parses the three fields it prints.
 * expectWithinLimits repeats that for the photo box and the full-view size, against limits on
 * resident memory and on address growth. The first two tests feed it the generated hostile cases
 * and any fixture files; the third calls readPhotoFile and renderPicture directly, in this
 * process.
 */
#include "HostilePictures.h"
#include "archive/Picture.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

using namespace tolvane;

namespace {

// What showing a picture cost a process that did nothing else.
struct Cost {
    // Set only when the probe exited normally with code 0 and printed exactly three fields.
    // Otherwise every other field keeps its default.
    bool ran = false;
    // True only when the probe's first field is the word drawn; any other word counts as a
    // refusal.
    bool drawn = false;
    qint64 peakKb = 0;          // resident
    qint64 addressGrowthKb = 0;  // asked for, touched or not
    QString failure;
};

// Runs the probe on one file at one size and reads back its verdict. A timeout after 120 seconds,
// a crash or a nonzero exit gives ran false, with the probe's standard error as failure. Output
// that does not split into three space-separated fields gives ran false with an empty failure.
Cost showInProbe(const QString& file, QSize size)
{
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // One malloc arena: threads the decoders start do not reserve their own.
    env.insert(QStringLiteral("MALLOC_ARENA_MAX"), QStringLiteral("1"));
    probe.setProcessEnvironment(env);
    // The probe gets the path, then the width and height as decimal strings, for example 139 and
    // 115 for the photo box.
    probe.start(QStringLiteral(TOLVANE_PICTURE_PROBE),
                {file, QString::number(size.width()), QString::number(size.height())});
    Cost cost;
    // waitForFinished returns false on a timeout, so the kill stops a probe that is still running.
    if (!probe.waitForFinished(120'000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0) {
        probe.kill();
        cost.failure = QString::fromUtf8(probe.readAllStandardError());
        return cost;
    }
    // Expects one line such as "drawn 51234 8000": the verdict, the peak resident KB and the
    // address growth in KB. trimmed drops the trailing newline so the last field parses as a
    // number.
    const QList<QByteArray> f = probe.readAllStandardOutput().trimmed().split(' ');
    if (f.size() != 3) return cost;
    cost.ran = true;
    cost.drawn = f[0] == "drawn";
    cost.peakKb = f[1].toLongLong();
    cost.addressGrowthKb = f[2].toLongLong();
    return cost;
}

// The photo box and the full view.
const QList<QSize> kBoxes = {{139, 115}, {843, 707}};
// Both limits are in KB: 200 × 1024 KB is 204,800 KB, so a probe must stay under 200 MB resident
// and under 200 MB of new address space.
constexpr qint64 kPeakLimitKb = 200 * 1024;
constexpr qint64 kGrowthLimitKb = 200 * 1024;

// Shows the file in each box of kBoxes in turn. ASSERT_TRUE on ran returns from this helper at the
// first probe that fails, which skips the remaining box. A wrong verdict or cost is only recorded,
// and the loop goes on.
void expectWithinLimits(const QString& file, bool drawn)
{
    for (const QSize& box : kBoxes) {
        SCOPED_TRACE(QStringLiteral("%1 by %2").arg(box.width()).arg(box.height()).toStdString());
        const Cost cost = showInProbe(file, box);
        ASSERT_TRUE(cost.ran) << cost.failure.toStdString();
        EXPECT_EQ(cost.drawn, drawn);
        EXPECT_LT(cost.peakKb, kPeakLimitKb);
        EXPECT_LT(cost.addressGrowthKb, kGrowthLimitKb);
    }
}

}  // namespace

// Every case is written over the same file name in one temporary directory. Truncate makes sure no
// bytes of a longer earlier case remain after a shorter one.
TEST(HostilePictures, EachIsDrawnOrRefusedInBothBoxesWithinTheMemoryLimit)
{
    QTemporaryDir dir;
    for (const test::hostile::Case& c : test::hostile::cases()) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = dir.filePath(QStringLiteral("picture"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        // Closing flushes the bytes to disk before the separate probe process opens the file.
        file.close();
        expectWithinLimits(path, c.drawn);
    }
}

// Replays the fixture files from the directory named by TOLVANE_PICTURE_FIXTURES in name order,
// and skips the test when there are none.
TEST(HostilePictures, EachFoundByFuzzingIsShownOrRefusedWithinTheMemoryLimit)
{
    const QDir dir(QStringLiteral(TOLVANE_PICTURE_FIXTURES));
    const QFileInfoList files = dir.entryInfoList({"*.wmf", "*.bmp", "*.gif", "*.jpg", "*.png"},
                                                  QDir::Files, QDir::Name);
    if (files.isEmpty())
        GTEST_SKIP() << "no hostile picture files in " << dir.path().toStdString()
                     << " (set TOLVANE_FIXTURES when configuring)";
    // The metafiles are drawn, in part at least; each bitmap, GIF and JPEG
    // there claims too many pixels, and PNG is no kind a photo may be.
    for (const QFileInfo& info : files) {
        SCOPED_TRACE(info.fileName().toStdString());
        // Only the .wmf suffix is expected to be drawn; a file with any other listed suffix is
        // expected to be refused.
        expectWithinLimits(info.filePath(), info.suffix() == QLatin1String("wmf"));
    }
}

// Exercises readPhotoFile's choice of file kinds and its limits on size and pixel count, then
// renders each chosen file at the photo box size.
TEST(HostilePictures, OnlyBitmapsJpegGifAndMetafilesAreChosenAndOnlyWithinTheLimits)
{
    QTemporaryDir dir;
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    auto encoded = [](const char* format) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    };
    // A bitmap 6000 by 6000 in its header, 20 bytes of pixels after it.
    QByteArray wide = encoded("BMP").left(54) + QByteArray(20, '\0');
    // Offsets 18 and 22 of a BMP file are the info header's width and height (the 14-byte file
    // header plus 4 and 8). The header now claims 6000 by 6000 with only 20 bytes of pixels behind
    // it.
    qToLittleEndian<qint32>(6000, wide.data() + 18);
    qToLittleEndian<qint32>(6000, wide.data() + 22);
    // A bitmap file of 21 MB, most of it a hole.
    const QString huge = write("huge.bmp", encoded("BMP"));
    // resize extends the small encoded BMP to 21 × 1024 × 1024 bytes, 1 MB over the 20 MB named in
    // the expected refusal, without any pixel data being written.
    QFile(huge).resize(21 * 1024 * 1024);

    // chosen means readPhotoFile returned bytes. A non-empty refusal must appear within the
    // refusal text; an empty one requires that there be no refusal at all.
    const struct {
        QString file;
        bool chosen;
        QString refusal;  // a part of it
    } cases[] = {
        {write("red.bmp", encoded("BMP")), true, {}},
        {write("red.jpg", encoded("JPG")), true, {}},
        {write("dot.gif", test::hostile::gifOnLargeScreen(1)), true, {}},
        {write("far.wmf", test::hostile::farPolygon()), true, {}},
        {write("red.png", encoded("PNG")), false, {}},
        {write("red.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>"), false, {}},
        {write("note.txt", "BM 不是图片"), false, {}},
        {dir.filePath("missing.bmp"), false, {}},
        {huge, false, "照片文件太大（21.0 MB），不能超过 20.0 MB"},
        {write("wide.bmp", wide), false, "图片像素太多（6000×6000），照片不能超过 2500 万像素"},
        {write("screen.gif", test::hostile::gifOnLargeScreen(5790)), false, "（5790×5790）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QFileInfo(c.file).fileName().toStdString());
        const PhotoFile photo = readPhotoFile(c.file);
        // A file counts as chosen exactly when photo.bytes is not empty, so refused, missing and
        // unknown files must come back with no bytes.
        EXPECT_EQ(photo.bytes.isEmpty(), !c.chosen);
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(photo.refusal.isEmpty()) << photo.refusal.toStdString();
        } else {
            EXPECT_TRUE(photo.refusal.contains(c.refusal)) << photo.refusal.toStdString();
        }
        if (c.chosen) {
            // Chosen bytes must also render at the photo box size, which ties what is chosen to
            // what renderPicture can draw.
            EXPECT_FALSE(renderPicture(photo.bytes, {139, 115}).isNull());
        }
    }
    // What the toolkit would read but a photo may not be is never decoded.
    EXPECT_TRUE(renderPicture(encoded("PNG"), {139, 115}).isNull());
}
