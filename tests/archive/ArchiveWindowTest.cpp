#include "ArchiveWindowFixture.h"
#include "archive/RecordNavigator.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace tolvane;
using tolvane::test::ArchiveWindowTest;

namespace {

class EmptyArchive : public ArchiveWindowTest {};

class ThreeRows : public ArchiveWindowTest {
protected:
    ThreeRows() : ArchiveWindowTest(3) {}
};

}  // namespace

TEST_F(EmptyArchive, OpensInBrowseModeWithRowCommandsOffAndProposesZero) {
    open();
    EXPECT_EQ(window->mode(), fDangan::Browse);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("档案录入"));
    EXPECT_EQ(ui().dta->caption(), QStringLiteral("共:0 个档案；第 0个"));
    EXPECT_EQ(ui().lbltip->text(), QStringLiteral("本次录入人数:0"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui().cmdFind, ui().cmdEdit, ui().cmdPrint, ui().cmdList,
                                         ui().cmdDelete, ui().dta, ui().cmdCancel, ui().txtName})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui().cmdNew, ui().cmdSet, ui().cek, ui().cmdQuery})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(focusName(), QStringLiteral("cmdNew"));

    press(Qt::Key_Return);  // 新增
    EXPECT_EQ(window->mode(), fDangan::New);
    EXPECT_EQ(ui().cmdNew->text(), QStringLiteral("确定 &O"));
    EXPECT_EQ(ui().dta->caption(), QStringLiteral("正在增加记录..."));
    press(Qt::Key_Return);
    EXPECT_EQ(focusName(), QStringLiteral("txtBanHao"));
    EXPECT_EQ(ui().txtBanHao->text(), QStringLiteral("0"));
    EXPECT_EQ(ui().txtBanHao->selectedText(), QStringLiteral("0"));
}

TEST_F(EmptyArchive, AMissingDataFileAsksTheMainWindowToClose) {
    t.session().sDataPath = t.file().folder() + QStringLiteral("/gone.dat");
    fDangan w;
    QSignalSpy closing(&w, &fDangan::mainWindowCloseRequested);
    EXPECT_FALSE(w.load());
    EXPECT_EQ(closing.count(), 1);
    EXPECT_EQ(t.dialogs().last().text,
              QStringLiteral("3024\n找不到文件“%1”。").arg(t.session().sDataPath));
    EXPECT_EQ(t.dialogs().last().icon, Dialogs::Icon::Warning);
}

TEST_F(ThreeRows, RendersForALook) {
    open();
    const QString out = qEnvironmentVariable("TOLVANE_SHOTS");
    if (!out.isEmpty()) window->grab().save(out + QStringLiteral("/fDangan-browse.png"));
    click(ui().cmdNew);
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    if (!out.isEmpty()) window->grab().save(out + QStringLiteral("/fDangan-new.png"));
    SUCCEED();
}
