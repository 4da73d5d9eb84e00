/*
 * Tests list export to CSV, Excel workbook and web page files. sampleTable supplies cells with a
 * comma, quotes, a CRLF line break, an empty field, leading zeros and a formula-like text. readCsv
 * and sharedStrings parse the written files back for comparison cell by cell, and zipEntries opens
 * the workbook's parts. The engine tests go through ListExportEngine, with a tree widget as the
 * list and ScriptedDialogs answering the file dialog. They check the suggested name, the format
 * chosen by filter or extension, cancelling, and writes that fail.
 */
#include "ScriptedDialogs.h"
#include "ZipEntries.h"
#include "ui/ListExport.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace tolvane;
using Kind = test::ScriptedDialogs::Kind;

namespace {

ListTable sampleTable()
{
    // Each row carries one hard case: a comma with quotes, an empty name with a two-line note, and
    // leading zeros next to "=1+1".
    ListTable t;
    t.headers = {"编号", "姓名", "备注"};
    t.rows = {
        {"1", "张三", "普通"},
        {"2", "李四, 王五", "他说\"你好\""},
        {"3", "", "两行\r\n文字"},
        {"0012", "赵六", "=1+1"},
    };
    return t;
}

// Reads CSV as spreadsheet programs do: quoted fields may hold commas,
// doubled quotes and line breaks; records end with CRLF.
QList<QStringList> readCsv(const QString& text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes, two quotes in a row are one literal quote, so "say ""hi""" reads as
            // say "hi".
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            record << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            record << field;
            field.clear();
            records << record;
            record.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // Fields after the last CRLF are never added, so every record the writer emits, the last one
    // included, must end with CRLF to be counted.
    return records;
}

std::unique_ptr<QTreeWidget> treeOf(const ListTable& table)
{
    auto tree = std::make_unique<QTreeWidget>();
    tree->setHeaderLabels(table.headers);
    // Giving the tree as parent adds the item as a top-level row that the tree owns.
    for (const QStringList& row : table.rows) new QTreeWidgetItem(tree.get(), row);
    return tree;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened yields empty bytes, so the later checks fail instead of the
    // helper throwing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The texts of a workbook's part, in their order.
QStringList sharedStrings(const QByteArray& xml)
{
    QStringList out;
    const QString s = QString::fromUtf8(xml);
    qsizetype at = 0;
    // Takes the text between each "<t" tag's ">" and the next "</t>". &amp; is undone last, so
    // "&amp;lt;" becomes "&lt;", not "<".
    while ((at = s.indexOf(QStringLiteral("<t"), at)) >= 0) {
        const qsizetype open = s.indexOf(u'>', at) + 1;
        const qsizetype close = s.indexOf(QStringLiteral("</t>"), open);
        out << s.mid(open, close - open)
                   .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                   .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                   .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                   .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        at = close;
    }
    return out;
}

}  // namespace

TEST(ListExport, CsvIsUtf8WithByteOrderMarkAndReadsBackUnchanged)
{
    const ListTable table = sampleTable();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(writeCsv(buffer, table));
    const QByteArray bytes = buffer.data();
    // The first three bytes must be the UTF-8 byte order mark; they are cut off before parsing.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> records = readCsv(QString::fromUtf8(bytes.mid(3)));
    // One record for the header plus one for each row, so 5 for the sample.
    ASSERT_EQ(records.size(), table.rows.size() + 1);
    EXPECT_EQ(records[0], table.headers);
    for (int r = 0; r < table.rows.size(); ++r) EXPECT_EQ(records[r + 1], table.rows[r]) << r;
}

TEST(ListExport, XlsxHoldsOneSheetNamedAfterTheTitleWithEveryTextAsText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("档案列表.xlsx"));
    const ListTable table = sampleTable();
    // An empty message means the file was written.
    ASSERT_EQ(writeListFile(path, ExportFormat::Xlsx, table, QStringLiteral("档案列表")),
              QString());

    const auto entries = test::zipEntries(readAll(path));
    ASSERT_TRUE(entries.contains(QStringLiteral("xl/worksheets/sheet1.xml")));
    EXPECT_FALSE(entries.contains(QStringLiteral("xl/worksheets/sheet2.xml")));
    EXPECT_TRUE(entries.value(QStringLiteral("xl/workbook.xml")).contains("name=\"档案列表\""));
    // Strings are kept in the sheet itself, row after row.
    const QStringList strings =
        sharedStrings(entries.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    for (const QString& h : table.headers) EXPECT_TRUE(strings.contains(h)) << h.toStdString();
    // A line break in a cell is stored as a line feed alone.
    for (const QStringList& row : table.rows) {
        for (const QString& cell : row) {
            if (cell.isEmpty()) continue;
            const QString stored =
                QString(cell).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            EXPECT_TRUE(strings.contains(stored)) << cell.toStdString();
        }
    }
    // No formulas: "=1+1" and the number with leading zeros stay texts.
    EXPECT_FALSE(entries.value(QStringLiteral("xl/worksheets/sheet1.xml")).contains("<f>"));
    // Only the finished file is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"档案列表.xlsx"}));
}

TEST(ListExport, AsksForTheFileInTheProgramFolderAndWritesTheChosenFormat)
{
    test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    const ListTable table = sampleTable();
    auto tree = treeOf(table);
    ListExportEngine engine;
    engine.setList(tree.get());

    // A name without an extension takes the chosen type's.
    dialogs.answerText(dir.filePath(QStringLiteral("名单")))
        .answerFilter(QStringLiteral("CSV 文件，逗号分隔 (*.csv)"));
    // The title "查询结果: 1/2" becomes the suggested name "查询结果_ 1_2.xlsx", with ':' and '/' turned
    // into '_'. That name goes in the given folder, with the workbook as the first filter.
    EXPECT_TRUE(engine.run(0, dir.path(), QStringLiteral("查询结果: 1/2"), nullptr));
    const auto& asked = dialogs.last();
    EXPECT_EQ(asked.kind, Kind::SaveFile);
    EXPECT_EQ(asked.text, QStringLiteral("导出到文件"));
    EXPECT_EQ(asked.file.fileName, QDir(dir.path()).filePath(QStringLiteral("查询结果_ 1_2.xlsx")));
    EXPECT_EQ(asked.file.filters,
              QStringList({"Excel 工作簿 (*.xlsx)", "CSV 文件，逗号分隔 (*.csv)",
                           "网页文件 (*.html *.htm)"}));
    const QByteArray csv = readAll(dir.filePath(QStringLiteral("名单.csv")));
    // value(2) is the second data row after the header, the one holding a comma and quotes.
    EXPECT_EQ(readCsv(QString::fromUtf8(csv.mid(3))).value(2), table.rows[1]);

    // An extension of its own wins over the chosen type.
    dialogs.answerText(dir.filePath(QStringLiteral("名单.html")));
    EXPECT_TRUE(engine.run(0, dir.path(), QStringLiteral("档案列表"), nullptr));
    const QString html = QString::fromUtf8(readAll(dir.filePath(QStringLiteral("名单.html"))));
    // The web page escapes quotes as &quot; and leaves the comma as it is.
    EXPECT_TRUE(html.contains(QStringLiteral("<td>李四, 王五</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>他说&quot;你好&quot;</td>")));

    // Cancelling writes nothing and says nothing.
    dialogs.clear();
    // nullopt answers the file dialog as cancelled, so only that one dialog is shown.
    dialogs.answerText(std::nullopt);
    EXPECT_FALSE(engine.run(0, dir.path(), QStringLiteral("档案列表"), nullptr));
    EXPECT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST(ListExport, AFileThatCannotBeWrittenIsReportedAndKeepsWhatWasThere)
{
    test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    auto tree = treeOf(sampleTable());
    ListExportEngine engine;
    engine.setList(tree.get());

    const QString missingFolder = dir.filePath(QStringLiteral("没有的文件夹/名单.xlsx"));
    const QString aFolder = dir.filePath(QStringLiteral("名单.csv"));
    // A folder with the target's file name makes writing that path fail.
    QDir(dir.path()).mkdir(QStringLiteral("名单.csv"));
    for (const QString& path : {missingFolder, aFolder}) {
        SCOPED_TRACE(path.toStdString());
        dialogs.clear();
        dialogs.answerText(path);
        EXPECT_FALSE(engine.run(0, dir.path(), QStringLiteral("档案列表"), nullptr));
        // Two dialogs each time: the file dialog, then the warning about the write.
        ASSERT_EQ(dialogs.shown().size(), 2);
        EXPECT_EQ(dialogs.last().icon, Dialogs::Icon::Warning);
        EXPECT_TRUE(dialogs.last().text.startsWith(
            QStringLiteral("无法写入文件“%1”，列表没有导出!").arg(QDir::toNativeSeparators(path))))
            << dialogs.last().text.toStdString();
    }
    // The failed export left the existing folder where it was.
    EXPECT_TRUE(QFileInfo(aFolder).isDir());
}

TEST(ListExport, XlsxKeepsNumbersAsNumbersAndDatesAsDates)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("档案列表.xlsx"));
    ListTable table;
    table.headers = {"编号", "身份证号", "出生年月", "时间", "备注"};
    // One kind per column, in header order.
    table.kinds = {CellKind::Number, CellKind::Text, CellKind::Date, CellKind::Date,
                   CellKind::Text};
    table.rows = {
        {"1024", "11010119800101123X", "1980-01-01", "2024-01-02 10:11:12", "12"},
        {"7", "010101198001010012", QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat), "",
         "=1+1"},
        {"不是数字", "", "不是日期", "", ""},
    };
    ASSERT_EQ(writeListFile(path, ExportFormat::Xlsx, table, QStringLiteral("档案列表")),
              QString());
    const auto entries = test::zipEntries(readAll(path));
    const QString sheet =
        QString::fromUtf8(entries.value(QStringLiteral("xl/worksheets/sheet1.xml")));

    // Each cell as the sheet keeps it: a number is a plain value, a text an
    // inline string, a date a day count with a date format.
    auto cell = [&](const char* ref) {
        // Cuts one cell from its <c r="..."> opening to its </c>; a cell not present gives an
        // empty string.
        const QString open = QStringLiteral("<c r=\"%1\"").arg(QString::fromUtf8(ref));
        const qsizetype at = sheet.indexOf(open);
        if (at < 0) return QString();
        return sheet.mid(at, sheet.indexOf(QStringLiteral("</c>"), at) - at);
    };
    struct Case {
        const char* ref;
        const char* holds;
        bool text;
    };
    // Row 1 holds the headers, so data starts at row 2; columns A to E follow the headers. Dates
    // count days from 1899-12-30: 1980-01-01 is 29221. For D2, 10:11:12 is 36672 of 86400 seconds,
    // about 0.4244, so the value starts with 45293.42.
    const Case cases[] = {
        {"A2", "<v>1024</v>", false},
        {"B2", "<t>11010119800101123X</t>", true},  // all 18 digits kept
        {"C2", "<v>29221</v>", false},              // 1980-01-01
        {"D2", "<v>45293.42", false},               // 2024-01-02 10:11:12
        {"E2", "<t>12</t>", true},                  // a text column stays text
        {"A3", "<v>7</v>", false},
        {"C3", "<v>45356</v>", false},  // 2024-03-05 in the system's short form
        {"E3", "<t>=1+1</t>", true},    // never a formula
        {"A4", "<t>不是数字</t>", true},
        {"C4", "<t>不是日期</t>", true},
    };
    for (const Case& c : cases) {
        const QString found = cell(c.ref);
        // E2 holds "12" but sits in a Text column, so it must stay an inline string; "不是数字" in the
        // Number column falls back to text as well.
        EXPECT_TRUE(found.contains(QString::fromUtf8(c.holds)))
            << c.ref << ": " << qPrintable(found);
        EXPECT_EQ(found.contains(QStringLiteral("t=\"inlineStr\"")), c.text) << c.ref;
    }
    // The dates carry a date format, the one with a time its time too.
    const QString styles = QString::fromUtf8(entries.value(QStringLiteral("xl/styles.xml")));
    // A date-only format and a date-and-time format must both be declared, one for each kind of
    // date cell.
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"yyyy-mm-dd\""))) << qPrintable(styles);
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"yyyy-mm-dd hh:mm:ss\"")));
    EXPECT_FALSE(sheet.contains(QStringLiteral("<f>")));
}
