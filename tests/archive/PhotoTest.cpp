/*
 * Tests the four photo boxes of the archive window end to end. This covers choosing files through
 * scripted file dialogs, showing them scaled to each box, and storing their bytes in the dangan
 * row on save. It also covers discarding on cancel, the full-view PhotoWindow, and refusing
 * oversized or unshowable pictures. The Photos fixture writes a sample file of each kind into the
 * data file's folder in SetUp. choose() scripts the next dialog answer and then clicks a photo
 * button. stored() reads one photo column straight from the database, so what the window shows can
 * be compared with what was saved, byte for byte.
 */
#include "ArchiveWindowFixture.h"
#include "HostilePictures.h"
#include "MetafileWriter.h"
#include "archive/PhotoBox.h"
#include "archive/PhotoWindow.h"
#include "archive/RecordNavigator.h"
#include "storage/Schema.h"
#include "ui/Twips.h"
#include "ui_PhotoWindow.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace tolvane;
using tolvane::test::ArchiveWindowTest;

namespace {

// Index 0 to 3 matches photoBoxes() and photoButtons(); stored() uses this list to name the column
// it reads.
const QStringList kPhotoColumns = {"照片", "照片2", "照片3", "照片4"};

// A 1 by 1 red GIF, as small as the format allows.
const QByteArray kRedGif =
    QByteArray::fromBase64("R0lGODdhAQABAPAAAP8AAAAAACwAAAAAAQABAAACAkQBADs=");

// Returns the encoded bytes; they stay empty if the image cannot be saved in that format.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Builds a placeable metafile with one object. It uses the function codes HostilePictures.h names
// kCreateBrush, kSelect and kRectangle to create a solid brush of (0, 160, 0), select it and draw
// a rectangle. A shown metafile is then expected to be that green in the middle.
QByteArray greenMetafile()
{
    test::MetafileWriter w;
    // The same words that solidBrush in HostilePictures.h builds around a colour.
    QList<quint16> brush = {0};
    brush += test::MetafileWriter::colorRef(qRgb(0, 160, 0));
    brush += 0;
    w.raw(0x02FC, brush, {}).record(0x012D, {0}).record(0x041B, {100, 100, 0, 0});
    return w.bytes(1, QRect(0, 0, 100, 100));
}

// The colour in the middle of what a box shows.
QColor shownColour(const PhotoBox* box)
{
    // An empty pixmap gives an invalid QColor, so an empty box fails the equality checks against
    // red below.
    const QPixmap p = box->pixmap();
    if (p.isNull()) return {};
    return p.toImage().pixelColor(p.width() / 2, p.height() / 2);
}

// Colours after JPEG's losses.
bool near(const QColor& a, const QColor& b)
{
    // Sums the absolute channel differences, allowing up to 12 in all: a decoded blue of (0, 2,
    // 250) is 2 + 5 = 7 away from pure blue and passes.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <=
           12;
}

class Photos : public ArchiveWindowTest {
protected:
    void SetUp() override
    {
        setFlags(schema::displayFlagColumns());  // photo 1 shown
        // The samples go into the data file's folder, where choose() points the dialog and file()
        // reads them back.
        const QString dir = t.file().folder();
        write(dir + "/red.bmp", encoded(filled({64, 48}, Qt::red), "BMP"));
        // A camera-sized picture: shown, it is decoded at the box's size.
        write(dir + "/blue.jpg", encoded(filled({3000, 2000}, Qt::blue), "JPG"));
        write(dir + "/red.gif", kRedGif);
        write(dir + "/green.wmf", greenMetafile());
        // Text that is no picture, used to check that choosing it changes nothing.
        write(dir + "/note.txt", "不是图片\n");
    }
    void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        // An ASSERT in a void helper returns only from the helper; the test carries on without the
        // file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray file(const QString& name)
    {
        QFile f(t.file().folder() + u'/' + name);
        // A file that cannot be opened reads as an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Presses photo n's button and picks name in the file dialog (nullopt
    // cancels it).
    void choose(int index, std::optional<QString> name)
    {
        // The answer is queued before the click, because the photo button opens the dialog while
        // click() runs.
        t.dialogs().answerText(name ? std::optional(t.file().folder() + u'/' + *name)
                                    : std::nullopt);
        click(photoButtons()[index]);
    }
    QVariant stored(int number, int index)
    {
        // quoteIdentifier wraps the column name for SQL, and the row number is bound as a
        // parameter.
        return db().scalar(QStringLiteral("SELECT %1 FROM dangan WHERE 编号 = ?")
                               .arg(quoteIdentifier(kPhotoColumns[index])),
                           {number});
    }
    void addRowWithPhotos(int number, const QByteArray& photo1, const QByteArray& photo2)
    {
        addRow(number, QStringLiteral("有照片"));
        // A null QByteArray, as {} gives, stores SQL NULL; an empty but non-null array would store
        // an empty value instead.
        db().execute(QStringLiteral("UPDATE dangan SET 照片 = ?, 照片2 = ? WHERE 编号 = ?"),
                     {photo1.isNull() ? QVariant() : QVariant(photo1),
                      photo2.isNull() ? QVariant() : QVariant(photo2), number});
    }
};

}  // namespace

TEST_F(Photos, EachPictureKindIsChosenShownAndStoredWithTheNewRowAsItsFileWas)
{
    open();
    click(ui().cmdNew);
    const QStringList files = {"red.bmp", "blue.jpg", "red.gif", "green.wmf"};
    const QList<QColor> colours = {Qt::red, Qt::blue, Qt::red, QColor(0, 160, 0)};
    // Each kind goes into its own box of a new row. The dialog must offer the picture filter first
    // and accept typed names. Each box must then show a pixmap exactly the size of its contents,
    // with a middle near the expected colour.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(files[i].toStdString());
        choose(i, files[i]);
        const auto& dialog = t.dialogs().last();
        EXPECT_EQ(dialog.kind, test::ScriptedDialogs::Kind::OpenFile);
        EXPECT_EQ(dialog.file.filters,
                  (QStringList{"所有图片文件 (*.wmf *.bmp *.jpg *.gif)", "所有文件 (*.*)"}));
        EXPECT_TRUE(dialog.file.fileName.isEmpty());
        EXPECT_TRUE(dialog.file.acceptTypedNames);
        const PhotoBox* box = photoBoxes()[i];
        EXPECT_EQ(box->pixmap().size(), box->contentsRect().size());
        EXPECT_TRUE(near(shownColour(box), colours[i]));
    }
    ui().txtBanHao->setText(QStringLiteral("7"));
    ui().txtBanHao->setFocus();  // Enter on the photo button would choose again
    // The stops walkToSave returns are printed only if saving did not bring the window back to
    // Browse.
    const QStringList stops = walkToSave(QStringLiteral("照片人"));
    ASSERT_EQ(window->mode(), ArchiveWindow::Browse) << stops.join(u' ').toStdString();
    // Each column holds exactly the file's bytes, so the 3000 by 2000 JPEG shown at box size is
    // still stored in full.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(stored(7, i).toByteArray(), file(files[i])) << i;
    // No message text appeared while choosing or saving.
    EXPECT_TRUE(t.dialogs().texts().isEmpty());

    // Opened again, the row shows its pictures from the data file.
    window.reset();
    open();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(photoBoxes()[i]->data(), file(files[i])) << i;
        EXPECT_FALSE(photoBoxes()[i]->pixmap().isNull()) << i;
    }
}

TEST_F(Photos, AnEditShowsTheNewPictureAtOnceAndStoresItOnlyWhenConfirmed)
{
    addRowWithPhotos(1, {}, file("red.bmp"));
    open();
    click(ui().cmdEdit);
    choose(1, QStringLiteral("blue.jpg"));
    EXPECT_TRUE(near(shownColour(ui().Img2), Qt::blue));
    // The box already shows the new blue picture, but the column still holds the old bytes until
    // the edit is confirmed.
    EXPECT_EQ(stored(1, 1).toByteArray(), file("red.bmp"));
    click(ui().cmdEdit);  // 确定
    EXPECT_EQ(window->mode(), ArchiveWindow::Browse);
    EXPECT_EQ(stored(1, 1).toByteArray(), file("blue.jpg"));
    // Only photo 2 was set, so the other photo columns stay NULL after the save.
    for (int i : {0, 2, 3}) EXPECT_TRUE(stored(1, i).isNull()) << i;
}

TEST_F(Photos, ATextFileOrACancelledDialogLeavesThePictureAsItWasWithoutAWord)
{
    addRowWithPhotos(1, {}, file("red.bmp"));
    open();
    click(ui().cmdEdit);
    // A text file, a cancelled dialog and a file that does not exist are each ignored. The box
    // keeps its data and colour, isChanged stays false, and no message is shown.
    choose(1, QStringLiteral("note.txt"));
    choose(1, std::nullopt);
    choose(1, QStringLiteral("missing.jpg"));
    EXPECT_EQ(ui().Img2->data(), file("red.bmp"));
    EXPECT_EQ(shownColour(ui().Img2), QColor(Qt::red));
    EXPECT_FALSE(ui().Img2->isChanged());
    EXPECT_TRUE(t.dialogs().texts().isEmpty());
    click(ui().cmdEdit);
    // Confirming the edit afterwards writes back the same bytes.
    EXPECT_EQ(stored(1, 1).toByteArray(), file("red.bmp"));
}

TEST_F(Photos, ANewRowStartsEmptyAndDiscardingItDropsItsPictures)
{
    addRowWithPhotos(1, file("red.bmp"), file("red.gif"));
    addRow(2, QStringLiteral("无照片"));
    open();
    // The last row has no pictures: its boxes are empty.
    for (PhotoBox* box : photoBoxes()) {
        EXPECT_TRUE(box->data().isEmpty());
        EXPECT_TRUE(box->pixmap().isNull());
    }
    // moving to the first row, which does have pictures, fills photo 1 again.
    ui().dta->moveFirst();
    EXPECT_EQ(ui().Img->data(), file("red.bmp"));

    click(ui().cmdNew);
    // A new row clears every box, even after a row with pictures was shown.
    EXPECT_TRUE(ui().Img->data().isEmpty());
    EXPECT_TRUE(ui().Img2->pixmap().isNull());
    choose(2, QStringLiteral("blue.jpg"));
    // Escape cancels the new row: no third row and no photo 3 are saved, and the window shows row
    // 1 again with its photo 1.
    press(Qt::Key_Escape);
    EXPECT_EQ(window->mode(), ArchiveWindow::Browse);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM dangan").toInt(), 2);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM dangan WHERE 照片3 IS NOT NULL").toInt(), 0);
    EXPECT_EQ(ui().Img->data(), file("red.bmp"));
    EXPECT_TRUE(ui().Img3->data().isEmpty());
}

TEST_F(Photos, WithItsFlagOffPhotoOneIsNeitherShownNorReadNorWritten)
{
    setFlags({});
    addRowWithPhotos(1, file("red.bmp"), {});
    open();
    // With no flags, box 1 and its button are hidden and the box is not even loaded from the row,
    // while the other three stay usable.
    EXPECT_FALSE(ui().Img->isVisible());
    EXPECT_FALSE(ui().cmdPhoto->isVisible());
    EXPECT_TRUE(ui().Img->data().isEmpty());
    for (int i = 1; i < 4; ++i) {
        EXPECT_TRUE(photoBoxes()[i]->isVisible());
        EXPECT_TRUE(photoButtons()[i]->isVisible());
    }
    click(ui().cmdEdit);
    choose(3, QStringLiteral("red.gif"));
    click(ui().cmdEdit);
    EXPECT_EQ(stored(1, 3).toByteArray(), kRedGif);
    // Saving the other photos leaves the hidden photo 1 column as it was.
    EXPECT_EQ(stored(1, 0).toByteArray(), file("red.bmp"));
}

TEST_F(Photos, AClickOnABoxShowsItsPictureLargeAndAClickThereClosesIt)
{
    addRowWithPhotos(1, {}, file("red.bmp"));
    open();
    QSignalSpy clicks(window.get(), &ArchiveWindow::photoViewRequested);
    QTest::mouseClick(ui().Img2, Qt::LeftButton);  // in browse mode too
    ASSERT_EQ(clicks.count(), 1);
    // The signal carries the box's bytes rather than a path or a pixmap.
    EXPECT_EQ(clicks.at(0).at(0).toByteArray(), file("red.bmp"));

    // QPointer lets the test see the window deleted after it is closed.
    QPointer<PhotoWindow> large = PhotoWindow::showPicture(clicks.at(0).at(0).toByteArray());
    ASSERT_TRUE(large);
    EXPECT_TRUE(large->isVisible());
    EXPECT_EQ(large->windowTitle(), QStringLiteral("照片全图"));
    // Size and image geometry are given in twips and converted with twipsSize and twipsRect.
    EXPECT_EQ(large->size(), twipsSize(12840, 10860));
    EXPECT_EQ(large->ui().Image1->geometry(), twipsRect(120, 120, 12675, 10635));
    EXPECT_EQ(large->ui().Image1->toolTip(), QStringLiteral("点击显示全图"));
    EXPECT_EQ(large->ui().Image1->pixmap().size(), large->ui().Image1->size());
    EXPECT_EQ(shownColour(large->ui().Image1), QColor(Qt::red));
    // Screenshots are saved only when TOLVANE_SHOTS names a folder.
    const QString out = qEnvironmentVariable("TOLVANE_SHOTS");
    if (!out.isEmpty()) {
        window->grab().save(out + QStringLiteral("/fDangan-photos.png"));
        large->grab().save(out + QStringLiteral("/fImg.png"));
    }

    // An empty box opens the same window, empty.
    QTest::mouseClick(ui().Img3, Qt::LeftButton);
    ASSERT_EQ(clicks.count(), 2);
    // A second call reuses the open window rather than opening another, and empty data clears its
    // picture.
    EXPECT_EQ(PhotoWindow::showPicture(clicks.at(1).at(0).toByteArray()), large.data());
    EXPECT_TRUE(large->ui().Image1->pixmap().isNull());

    QTest::mouseClick(large->ui().Image1, Qt::LeftButton);
    // A click on the large picture closes the window, and qWaitFor lets events run until it has
    // been deleted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return large.isNull(); }));
}

TEST_F(Photos, AFileTooLargeOrWithTooManyPixelsIsRefusedWithItsReasonAndNothingChanges)
{
    write(t.file().folder() + "/screen.gif", test::hostile::gifOnLargeScreen(6000));
    const QString huge = t.file().folder() + "/huge.jpg";
    write(huge, file("blue.jpg"));
    // resize grows the copied JPEG to 25 MB, over the stated 20 MB. The GIF's 6000 by 6000 screen
    // is 36 million pixels, over the 25 million in its message.
    QFile(huge).resize(25 * 1024 * 1024);
    addRowWithPhotos(1, {}, file("red.bmp"));
    open();
    click(ui().cmdEdit);
    const struct {
        QString name;
        QString message;
    } cases[] = {
        {"huge.jpg", "照片文件太大（25.0 MB），不能超过 20.0 MB，未选用。"},
        {"screen.gif", "图片像素太多（6000×6000），照片不能超过 2500 万像素，未选用。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Messages are cleared for each case, so each choice must produce exactly one warning
        // text.
        t.dialogs().clear();
        choose(1, c.name);
        ASSERT_EQ(t.dialogs().texts(), QStringList{c.message});
        EXPECT_EQ(t.dialogs().last().icon, Dialogs::Icon::Warning);
        EXPECT_EQ(ui().Img2->data(), file("red.bmp"));
        EXPECT_EQ(shownColour(ui().Img2), QColor(Qt::red));
        EXPECT_FALSE(ui().Img2->isChanged());
    }
    click(ui().cmdEdit);
    EXPECT_EQ(stored(1, 1).toByteArray(), file("red.bmp"));
}

TEST_F(Photos, AStoredPhotoThatCannotBeShownSaysSoKeepsItsBytesAndTheRowWorks)
{
    const QByteArray rle = test::hostile::rleBitmapFile(5790);
    const QByteArray png = test::hostile::pngWithHugeChunk();
    // Photo 1 is a tiny run-length bitmap claiming 5790 by 5790, and photo 2 a PNG claiming a 1.8
    // GB chunk. Both are stored even though neither can be shown.
    addRowWithPhotos(1, rle, png);
    addRow(2, QStringLiteral("无照片"));
    open();
    ui().dta->moveFirst();
    for (PhotoBox* box : {ui().Img, ui().Img2}) {
        EXPECT_TRUE(box->pixmap().isNull());
        // Each such box shows a text note in place of a pixmap.
        EXPECT_EQ(box->text(), QStringLiteral("图片无法显示"));
    }
    EXPECT_EQ(ui().Img->data(), rle);
    EXPECT_EQ(ui().Img2->data(), png);

    // The full view says the same; the row is edited and saved as usual and
    // the pictures stay as they were stored.
    PhotoWindow* large = PhotoWindow::showPicture(ui().Img->data());
    EXPECT_EQ(large->ui().Image1->text(), QStringLiteral("图片无法显示"));
    large->close();
    click(ui().cmdEdit);
    choose(2, QStringLiteral("red.gif"));
    click(ui().cmdEdit);
    EXPECT_EQ(window->mode(), ArchiveWindow::Browse);
    // Saving the edited row writes the unshowable bytes back unchanged, beside the newly chosen
    // GIF.
    EXPECT_EQ(stored(1, 0).toByteArray(), rle);
    EXPECT_EQ(stored(1, 1).toByteArray(), png);
    EXPECT_EQ(stored(1, 2).toByteArray(), kRedGif);

    // The next row's empty boxes show neither picture nor note.
    ui().dta->moveNext();
    EXPECT_TRUE(ui().Img->data().isEmpty());
    // The note belongs to the row: moving on clears it along with the data.
    EXPECT_TRUE(ui().Img->text().isEmpty());
}
