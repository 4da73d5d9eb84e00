/*
 * Tests that the main window's print, preview and output commands act on the session's current
 * list and take the list's tag as their title or file name. The fixture shows a two-row tree list
 * as a child window, tags it 档案列表 and makes it the current list. After print and preview, the list
 * print engine's document is read back for its title and rows. The preview is handled in a modal
 * watcher, and the output command's save question is answered through the scripted dialogs.
 */
#include "Modal.h"
#include "TestData.h"
#include "session/PrintOut.h"
#include "shell/MainWindow.h"
#include "ui/ListPreview.h"
#include "ui_ListPreview.h"
#include "ui/ListPrintEngine.h"
#include "ui/ListTable.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace tolvane;
using Kind = test::ScriptedDialogs::Kind;

namespace {

struct ListOnMainWindow {
    test::TestSession t;
    MainWindow w;
    QTreeWidget* list = new QTreeWidget;
    ListOnMainWindow()
    {
        w.setUpMenus();
        w.show();
        list->setHeaderLabels({"编号", "姓名"});
        new QTreeWidgetItem(list, QStringList({"1", "张三"}));
        new QTreeWidgetItem(list, QStringList({"2", "李四"}));
        // The list is shown as a child window before it is tagged and made current, so the
        // commands find it already on the main window.
        w.showChild(list);
        // The tag becomes the printed title (checked as 档案列表) and the output file's proposed name
        // (档案列表.xlsx).
        setListTag(list, QStringLiteral("档案列表"));
        // The menu commands act on this list; setting it to null later makes all three do nothing.
        t.session().currentList = list;
    }
    void trigger(const char* name) { w.menuItem(QString::fromUtf8(name))->trigger(); }
};

}  // namespace

TEST(ListOutputMenu, PrintAndPreviewTheCurrentListUnderItsTag)
{
    ListOnMainWindow m;
    QTemporaryDir dir;
    // Printing goes to a PDF in a temporary folder, so the test can check that a file was written
    // at that name.
    m.w.printer().setOutputFileName(dir.filePath(QStringLiteral("list.pdf")));

    m.trigger("mnuPrint");
    EXPECT_TRUE(QFile::exists(m.w.printer().outputFileName()));
    const ListDocument& printed = listPrintEngine().document();
    EXPECT_EQ(printed.title, QStringLiteral("档案列表"));
    EXPECT_EQ(printed.table.rows, QList<QStringList>({{"1", "张三"}, {"2", "李四"}}));

    // The preview follows the list the pop-up menu acts on and its tag.
    setListTag(m.list, QStringLiteral("查询结果"));
    // Taking out the first row leaves only {"2", "李四"}, which is expected on a single page of the
    // preview.
    m.list->takeTopLevelItem(0);
    QWidget* owner = nullptr;
    int pages = 0;
    // The preview opens modally, so it is inspected from this callback. The callback records its
    // parent and page count, then clicks its close button so the trigger returns.
    auto watch = test::watchModal([&](QWidget* w) {
        if (auto* preview = qobject_cast<ListPreview*>(w)) {
            owner = preview->parentWidget();
            pages = preview->pageCount();
            preview->ui().cmdClose->click();
        }
    });
    m.trigger("mnuPreview");
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(owner, &m.w);
    EXPECT_EQ(listPrintEngine().document().title, QStringLiteral("查询结果"));
    EXPECT_EQ(listPrintEngine().document().table.rows, QList<QStringList>({{"2", "李四"}}));
    EXPECT_TRUE(m.t.dialogs().shown().isEmpty());
}

TEST(ListOutputMenu, OutputExportsTheCurrentListFromTheProgramFolder)
{
    ListOnMainWindow m;
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("名单.csv"));
    // The save question is answered with a .csv path. The proposed name is checked separately from
    // what is written at the answered path.
    m.t.dialogs().answerText(target);
    m.trigger("mnuPopOutput");
    const auto& asked = m.t.dialogs().last();
    EXPECT_EQ(asked.kind, Kind::SaveFile);
    EXPECT_EQ(
        asked.file.fileName,
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("档案列表.xlsx")));
    QFile csv(target);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The expected CSV is the UTF-8 byte order mark, then the header and each row, each ended by
    // CRLF.
    EXPECT_EQ(csv.readAll(), QByteArray("\xEF\xBB\xBF") +
                                 QStringLiteral("编号,姓名\r\n1,张三\r\n2,李四\r\n").toUtf8());

    // Without a current list the commands do nothing.
    m.t.session().currentList = nullptr;
    // Clearing the record means the check below sees only what the three commands show once no
    // list is current.
    m.t.dialogs().clear();
    m.trigger("mnuPopOutput");
    m.trigger("mnuPrint");
    m.trigger("mnuPreview");
    EXPECT_TRUE(m.t.dialogs().shown().isEmpty());
}
