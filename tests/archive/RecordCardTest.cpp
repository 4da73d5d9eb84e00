/*
 * Tests the drawing of the archive record card and the window that shows and prints it. The free
 * tests call drawRecordCard on a RecordingPaintDevice and read its texts() and lines() in drawing
 * order, comparing them with the caption, value and rule tables below. A QImage rendering checks
 * where real ink lands. The CardWindow fixture inserts one dangan row and opens the archive
 * window, then the card window from it, so the card's values reach it from that row through the
 * archive window. Printing is steered with setPrinter, and its outcome is read back from the
 * recorded dialogs and the status strip.
 */
#include "ArchiveWindowFixture.h"
#include "FakeMainFrame.h"
#include "PdfText.h"
#include "RecordingPaintDevice.h"
#include "archive/EditorAccess.h"
#include "archive/RecordCard.h"
#include "archive/RecordCardWindow.h"
#include "ui/Twips.h"
#include "ui_RecordCardWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTest>

using namespace tolvane;
using tolvane::test::ArchiveWindowTest;
using tolvane::test::RecordingPaintDevice;

namespace {

// One text expected on the card: its baseline x and its top in pixels from the card rect's corner,
// the string, its point size and whether it is bold.
struct Expected {
    int x;
    int top;
    QString text;
    int points;
    bool bold;
};

RecordCard sampleCard()
{
    // The same values as the row CardWindow inserts, so the drawing tests and the window tests
    // expect the same strings.
    return {QStringLiteral("1024"),     QStringLiteral("张三"),        QStringLiteral("2024/3/5"),
            QStringLiteral("女"),       QStringLiteral("高中"),        QStringLiteral("1975/3/1"),
            QStringLiteral("2025/3/1"), QStringLiteral("原纺织厂职工")};
}

const QList<Expected>& values()
{
    // The eight values in the order drawRecordCard draws them, with the remark last. The list is
    // static, so the returned reference stays valid for the whole test.
    static const QList<Expected> v = {
        {65, 60, "1024", 10, false},       {175, 60, "张三", 10, false},
        {285, 60, "2024/3/5", 10, false},  {150, 135, "女", 10, false},
        {345, 135, "高中", 10, false},     {150, 165, "1975/3/1", 10, false},
        {345, 165, "2025/3/1", 10, false}, {150, 225, "原纺织厂职工", 10, false},
    };
    return v;
}

const QList<Expected>& captions()
{
    // Captions are drawn before any value, starting with the title. All of them are bold.
    static const QList<Expected> c = {
        {110, 20, " 失 业 人 员 档 案", 16, true},
        {50, 100, "项 目", 11, true},
        {150, 100, "内 容", 11, true},
        {250, 100, "项 目", 11, true},
        {350, 100, "内 容", 11, true},
        {30, 60, "编号:", 10, true},
        {135, 60, "姓名:", 10, true},
        {220, 60, "录入日期:", 10, true},
        {50, 135, "性 别", 10, true},
        {245, 135, "学 历", 10, true},
        {50, 165, "出生年月", 10, true},
        {245, 165, "退体日期", 10, true},
        {50, 225, "备 注", 10, true},
    };
    return c;
}

// The rules of the card: x1, y1, x2, y2 and pen width.
struct Rule {
    int x1, y1, x2, y2, width;
};
// The frame's four sides and the header rule use pen width 2, and the inner rules use width 1. The
// columns at 225 and 325 stop at 215, so the remark row's content cell spans from 125 to 425.
const QList<Rule> kRules = {
    {25, 90, 425, 90, 2},   {425, 90, 425, 245, 2}, {25, 245, 425, 245, 2}, {25, 90, 25, 245, 2},
    {25, 125, 425, 125, 2}, {25, 155, 425, 155, 1}, {25, 185, 425, 185, 1}, {25, 215, 425, 215, 1},
    {125, 90, 125, 245, 1}, {225, 90, 225, 215, 1}, {325, 90, 325, 215, 1},
};

// Compares the recorded texts one by one in drawing order. A count mismatch stops the check and
// prints every string joined with '|'. The baseline x must match exactly, while the top may be one
// pixel off; origin shifts both for a card drawn inside an offset rect.
void expectTexts(const RecordingPaintDevice& device, const QList<Expected>& expected,
                 const QPoint& origin = {})
{
    const auto texts = device.texts();
    ASSERT_EQ(texts.size(), expected.size()) << device.textStrings().join(u'|').toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const Expected& e = expected[i];
        const auto& t = texts[i];
        SCOPED_TRACE(e.text.toStdString());
        EXPECT_EQ(t.text, e.text);
        EXPECT_DOUBLE_EQ(t.baseline.x(), origin.x() + e.x);
        EXPECT_NEAR(t.top, origin.y() + e.top, 1.0);
        EXPECT_EQ(t.font.pointSize(), e.points);
        EXPECT_EQ(t.font.bold(), e.bold);
    }
}

// A pixel counts as ink when its gray value is under 128, so light antialiased fringes are
// ignored.
bool inkAt(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

// Renders for real on a white 700x400 image, the same size as the rect the recorded tests use, so
// pixel positions agree between the two.
QImage renderCard(const RecordCard& card, bool valuesOnly)
{
    QImage image(700, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawRecordCard(painter, image.rect(), card, valuesOnly);
    return image;
}

}  // namespace

// Checks every caption and then every value, followed by the eleven rules by position and pen
// width.
TEST(RecordCard, DrawsTitleRulesCaptionsAndValuesAtTheirPixels)
{
    RecordingPaintDevice device;
    {
        QPainter painter(&device);
        drawRecordCard(painter, QRect(0, 0, 700, 400), sampleCard(), false);
    }
    QList<Expected> all = captions();
    all += values();
    expectTexts(device, all);

    const auto lines = device.lines();
    ASSERT_EQ(lines.size(), kRules.size());
    for (qsizetype i = 0; i < kRules.size(); ++i) {
        const Rule& r = kRules[i];
        EXPECT_EQ(lines[i].line.toLine(), QLine(r.x1, r.y1, r.x2, r.y2)) << i;
        EXPECT_EQ(lines[i].width, r.width) << i;
    }
}

TEST(RecordCard, ValuesOnlyDrawsTheValuesAtTheSamePlacesAndNothingElse)
{
    RecordingPaintDevice device;
    {
        QPainter painter(&device);
        // Drawn where the page starts, as on a printer's printable area.
        drawRecordCard(painter, QRect(40, 30, 600, 300), sampleCard(), true);
    }
    expectTexts(device, values(), QPoint(40, 30));
    EXPECT_TRUE(device.lines().isEmpty());
}

TEST(RecordCard, EmptyRemarkLeavesTheLastRowEmpty)
{
    RecordCard card = sampleCard();
    card.remarks.clear();
    RecordingPaintDevice device;
    {
        QPainter painter(&device);
        drawRecordCard(painter, QRect(0, 0, 700, 400), card, false);
    }
    // An empty remark draws no empty text, so the last string drawn is the retirement date.
    EXPECT_FALSE(device.textStrings().contains(QString()));
    EXPECT_EQ(device.textStrings().constLast(), QStringLiteral("2025/3/1"));
}

// A remark too long for its line is wrapped inside its cell, smaller, and
// the last row grows when it must: every character on the card, none past
// its right edge, dates and identity numbers never cut in two.
TEST(RecordCard, ALongRemarkIsWrappedInsideTheCardAndNothingIsLost)
{
    const QString id = QStringLiteral("110101196001010011");
    const QString date = QStringLiteral("2008-03-15");
    struct Case {
        const char* what;
        QString remark;
        bool grows;  // the last row deeper than designed
    };
    const Case cases[] = {
        {"two lines", QStringLiteral("该同志于一九九八年企业改制时下岗，档案由街道劳动保障所代管至今"),
         false},
        {"two hundred characters", QStringLiteral("档案由街道劳动保障所代管至今。").repeated(14),
         true},
        {"numbers inside",
         (QStringLiteral("身份证号") + id + QStringLiteral("，调档") + date +
          QStringLiteral("，原单位 Shanghai No.3 Textile Mill。"))
             .repeated(4),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordCard card = sampleCard();
        card.remarks = c.remark;
        QList<RecordingPaintDevice::Text> drawn[2];
        for (bool valuesOnly : {false, true}) {
            RecordingPaintDevice device;
            {
                QPainter painter(&device);
                drawRecordCard(painter, QRect(0, 0, 700, 400), card, valuesOnly);
            }
            // The remark's lines come last, after the other values (and the captions).
            const qsizetype before = values().size() - 1 + (valuesOnly ? 0 : captions().size());
            const QList<RecordingPaintDevice::Text> lines = device.texts().mid(before);
            // The bool indexes the array: drawn[0] holds the full card and drawn[1] holds the
            // values-only drawing.
            drawn[valuesOnly] = lines;
        }
        QList<RecordingPaintDevice::Text>& lines = drawn[0];
        QString joined;
        for (const auto& t : lines) joined += t.text;
        // Joining the lines gives back the remark exactly, so wrapping neither drops nor adds a
        // character.
        EXPECT_EQ(joined, c.remark);
        ASSERT_EQ(drawn[1].size(), lines.size());  // the same lines at the same places
        RecordingPaintDevice device;
        qreal lowest = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const auto& t = lines[i];
            // Metrics are taken against a RecordingPaintDevice, so widths use the same resolution
            // as the recorded drawing.
            const QFontMetricsF m(t.font, &device);
            EXPECT_GE(t.baseline.x(), 125);
            // The text is trimmed, so a space left at the end of a line may hang past the cell's
            // right edge.
            EXPECT_LE(t.baseline.x() + m.horizontalAdvance(t.text.trimmed()), 425) << i;
            // The remark may shrink to fit, but never below 5 points.
            EXPECT_GE(t.font.pointSizeF(), 5);
            EXPECT_EQ(drawn[1][i].text, t.text);
            EXPECT_EQ(drawn[1][i].baseline, t.baseline);
            // lowest ends as the bottom of the deepest line, which is its top plus its font
            // height.
            lowest = std::max(lowest, t.top + m.height());
        }
        if (c.what == std::string("numbers inside")) {
            bool idWhole = false;
            bool dateWhole = false;
            for (const auto& t : lines) {
                idWhole = idWhole || t.text.contains(id);
                dateWhole = dateWhole || t.text.contains(date);
                // No line may end with the first five digits of the id or with the year and dash
                // of the date, so neither number is split at those points.
                EXPECT_FALSE(t.text.endsWith(id.left(5)) || t.text.endsWith(QStringLiteral("2008-")))
                    << t.text.toStdString();
            }
            EXPECT_TRUE(idWhole);
            EXPECT_TRUE(dateWhole);
        }

        // The frame holds every line: its bottom rule is below the last one.
        RecordingPaintDevice ruled;
        {
            QPainter painter(&ruled);
            drawRecordCard(painter, QRect(0, 0, 700, 400), card, false);
        }
        qreal bottom = 0;
        for (const auto& l : ruled.lines())
            if (l.line.y1() == l.line.y2() && l.line.x1() == 25) bottom = std::max(bottom, l.line.y1());
        EXPECT_EQ(bottom > 245, c.grows);
        // One pixel of slack is allowed between the last line's bottom and the frame's bottom
        // rule.
        EXPECT_LE(lowest, bottom + 1);

        // On paper nothing is right of the frame.
        const QImage image = renderCard(card, false);
        bool beyond = false;
        // Scans every column from 428, a few pixels right of the frame's side at 425, down the
        // image's full height.
        for (int x = 428; x < 700 && !beyond; ++x)
            for (int y = 0; y < 400 && !beyond; ++y) beyond = inkAt(image, x, y);
        EXPECT_FALSE(beyond);
    }
}

namespace {

// Inserts one row whose dates are stored as timestamps, and the card shows them in the short date
// format.
class CardWindow : public ArchiveWindowTest {
protected:
    void SetUp() override
    {
        db().execute(QStringLiteral(
            "INSERT INTO dangan (编号, 姓名, 性别, 学历, 出生年月, 交档时间, 退休日期, 备注) "
            "VALUES (1024, '张三', '女', '高中', '1975-03-01 00:00:00', '2024-03-05 00:00:00', "
            "'2025-03-01 00:00:00', '原纺织厂职工')"));
        open();
    }
    void TearDown() override
    {
        // card is a QPointer and turns null once the window has destroyed itself. Deleting a null
        // pointer does nothing.
        delete card;
        ArchiveWindowTest::TearDown();
    }
    RecordCardWindow& openCard()
    {
        // Asking again for the same archive window returns the window already open, as the test at
        // the end of the next case checks.
        card = RecordCardWindow::showFor(window.get());
        return *card;
    }
    // The card holds dates as strings in the short date format, so expected dates are built the
    // same way.
    QString date(int y, int m, int d) { return QDate(y, m, d).toString(shortDateFormat()); }
    QPointer<RecordCardWindow> card;
};

}  // namespace

TEST_F(CardWindow, ShowsTheArchiveWindowsValuesAndRedrawsWithoutRulesWhenTicked)
{
    RecordCardWindow& w = openCard();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("打印单据"));
    EXPECT_EQ(w.size(), twipsSize(9720, 5925));
    EXPECT_EQ(w.ui().pic->geometry(), twipsRect(0, 0, 10035, 5175));
    EXPECT_FALSE(w.ui().cekTaoDa->isChecked());
    EXPECT_EQ(w.ui().cekTaoDa->text(), QStringLiteral("只打印内容"));
    EXPECT_EQ(w.ui().cmdPrint->text(), QStringLiteral("打印 &P"));
    EXPECT_EQ(w.ui().cmdCancel->text(), QStringLiteral("取消 &C"));
    EXPECT_TRUE(w.ui().cmdPrint->isDefault());

    const RecordCard c = w.card();
    EXPECT_EQ(c.number, QStringLiteral("1024"));
    EXPECT_EQ(c.name, QStringLiteral("张三"));
    EXPECT_EQ(c.handedIn, date(2024, 3, 5));
    EXPECT_EQ(c.sex, QStringLiteral("女"));
    EXPECT_EQ(c.education, QStringLiteral("高中"));
    EXPECT_EQ(c.birth, date(1975, 3, 1));
    EXPECT_EQ(c.retirement, date(2025, 3, 1));
    EXPECT_EQ(c.remarks, QStringLiteral("原纺织厂职工"));

    // This point lies on the width-1 rule at y 185, inside the 225..325 column where no text is
    // drawn, so any ink there can only come from the rule.
    const QPoint rule(300, 185);
    QImage shown = w.ui().pic->grab().toImage();
    EXPECT_TRUE(inkAt(shown, rule.x(), rule.y()));
    const QString out = qEnvironmentVariable("TOLVANE_SHOTS");
    // Screenshots are saved only when the environment variable names a folder.
    if (!out.isEmpty()) w.grab().save(out + QStringLiteral("/fprint.png"));

    // Ticking the box redraws the card with its values only, so the rule's ink disappears.
    QTest::mouseClick(w.ui().cekTaoDa, Qt::LeftButton);
    shown = w.ui().pic->grab().toImage();
    EXPECT_FALSE(inkAt(shown, rule.x(), rule.y()));
    if (!out.isEmpty()) w.grab().save(out + QStringLiteral("/fprint-values.png"));

    // Opening it again brings the same window back.
    EXPECT_EQ(RecordCardWindow::showFor(window.get()), &w);
}

TEST_F(CardWindow, PrintsOnThePrinterAndStaysOpen)
{
    // The frame is created before the window so that its status text can be read after printing.
    test::FakeMainFrame frame;
    RecordCardWindow& w = openCard();
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = t.file().folder() + QStringLiteral("/card.pdf");
    printer.setOutputFileName(pdf);
    w.setPrinter(&printer);

    // Return presses the default button, which is the print button.
    QTest::keyClick(&w, Qt::Key_Return);  // the default button
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(t.dialogs().shown().isEmpty());
    // Printing leaves the printer's resolution at the default.
    EXPECT_EQ(printer.resolution(), QPrinter().resolution());
    // Where it went shows in the status strip.
    EXPECT_EQ(frame.statusText(1), QStringLiteral("card.pdf：已发送"));

    // The PDF's text layer holds the characters printed, never the radicals
    // some fonts draw them with.
    file.close();
    const std::optional<QString> text = test::pdfText(pdf);
    // The skip comes only after the file, window and status checks have already run.
    if (!text) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    EXPECT_FALSE(test::holdsRadicals(*text)) << qPrintable(*text);
    for (const char* shown : {"失 业 人 员 档 案", "张三", "女", "出生年月", "原纺织厂职工"})
        EXPECT_TRUE(text->contains(QString::fromUtf8(shown))) << shown << "\n" << qPrintable(*text);
}

TEST_F(CardWindow, SaysSoWhenThereIsNoPrinterOrThePrintFails)
{
    RecordCardWindow& w = openCard();
    // An empty output file name makes the window report that no printer is available.
    QPrinter none;  // what Qt gives on a system without printers
    none.setOutputFormat(QPrinter::PdfFormat);
    none.setOutputFileName(QString());
    w.setPrinter(&none);
    QTest::mouseClick(w.ui().cmdPrint, Qt::LeftButton);
    ASSERT_EQ(t.dialogs().shown().size(), 1);
    EXPECT_EQ(t.dialogs().last().text, QStringLiteral("没有可用的打印机，请先安装打印机!"));
    EXPECT_EQ(t.dialogs().last().icon, Dialogs::Icon::Warning);

    QPrinter broken;
    broken.setOutputFormat(QPrinter::PdfFormat);
    // Writing into a folder that does not exist makes the print fail. The window shows an error
    // box and stays open.
    broken.setOutputFileName(t.file().folder() + QStringLiteral("/no/such/folder/card.pdf"));
    w.setPrinter(&broken);
    QTest::mouseClick(w.ui().cmdPrint, Qt::LeftButton);
    ASSERT_EQ(t.dialogs().shown().size(), 2);
    EXPECT_EQ(t.dialogs().last().text, QStringLiteral("打印失败!"));
    EXPECT_TRUE(w.isVisible());
}

TEST_F(CardWindow, FollowsTheArchiveRowAndKeepsTheLastValuesWhenItCloses)
{
    RecordCardWindow& w = openCard();
    // Edits to a new row in the archive window show in the card at once, and cancelPending brings
    // the card back to the stored row.
    click(ui().cmdNew);
    ui().txtName->setText(QStringLiteral("李四"));
    EXPECT_EQ(w.card().name, QStringLiteral("李四"));
    window->cancelPending();
    EXPECT_EQ(w.card().name, QStringLiteral("张三"));

    // With the archive window gone, the card keeps its last values and must still paint without
    // it.
    window.reset();
    EXPECT_EQ(w.card().name, QStringLiteral("张三"));
    EXPECT_EQ(w.card().number, QStringLiteral("1024"));
    w.ui().pic->repaint();  // draws without its archive window

    QTest::keyClick(&w, Qt::Key_Escape);
    // Escape closes the window, which then deletes itself, so the QPointer becomes null.
    EXPECT_TRUE(QTest::qWaitFor([&] { return card.isNull(); }));
}
