// Tab order and object names of the print preview, the page setup and the help viewer.
#include "TabChain.h"
#include "ui/HelpViewer.h"
#include "ui/ListPreview.h"
#include "ui/ListPrintEngine.h"
#include "ui/PageSetupDialog.h"

#include <gtest/gtest.h>
#include <QPrinter>
#include <QTemporaryDir>
#include <functional>
#include <memory>

using namespace tolvane;

// Tab walks each window in the order of its controls, and every control keeps
// the name that tests, help pages and automation know it by.
TEST(DialogTabOrder, FollowsTheControlsOfEachWindow)
{
    QTemporaryDir dir;
    QPrinter printer;
    printer.setOutputFileName(dir.filePath(QStringLiteral("preview.pdf")));
    ListPrintEngine engine;
    engine.setPrinter(&printer);
    ASSERT_TRUE(engine.prepareFromTexts({"编号", "姓名"}, {"1", "张三"}));
    QWidget owner;

    const struct {
        const char* window;
        std::function<std::unique_ptr<QWidget>()> open;
        std::string chain;
    } cases[] = {
        {"PageSetupDialog", [] { return std::make_unique<PageSetupDialog>(PageSetup{}); },
         "cboPaper cekLandscape txtLeft txtTop txtRight txtBottom cboFont txtFontSize cekGrid "
         "txtHeader txtFooter cmdOk cmdCancel"},
        {"ListPreview", [&] { return std::make_unique<ListPreview>(engine); },
         "cmdPrint cmdSetup cmdPrevious cmdNext cmdZoomIn cmdZoomOut cmdWhole cmdClose"},
        {"HelpViewer", [&] { return std::unique_ptr<QWidget>(HelpViewer::open(&owner)); },
         "helpTabs helpContents helpSearch helpHits helpBrowser"},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<QWidget> window = c.open();
        EXPECT_EQ(window->objectName().toStdString(), c.window);
        EXPECT_EQ(test::tabChain(*window), c.chain) << c.window;
    }
}
