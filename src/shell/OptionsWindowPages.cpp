// The options window's controls: the tab strip, its three pages and the two
// buttons below them.
#include "archive/RecordNavigator.h"
#include "OptionsWindow.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QStackedLayout>
#include <QTabBar>
#include <QVBoxLayout>

namespace tolvane {

namespace {

// The display boxes, cek(0) to cek(15): caption and bound column.
struct FlagBox {
    const char* caption;
    const char* column;
};
constexpr FlagBox kFlagBoxes[OptionsWindow::kFlagCount] = {
    {"学历", "学历"},         {"工作时间", "工作时间"}, {"失业原因", "失业原因"},
    {"原单位", "原单位"},     {"退休日期", "退休日期"}, {"调档原因", "调档原因"},
    {"调档时间", "调档时间"}, {"接档人", "接档人"},     {"家庭住址", "家庭住址"},
    {"联系电话", "联系电话"}, {"照片", "照片"},         {"自定义项目1", "Item1"},
    {"自定义项目2", "Item2"}, {"自定义项目3", "Item3"}, {"自定义项目5", "Item5"},
    {"自定义项目4", "Item4"},
};

// Down each column of four; items 4 and 5 sit in the order of their
// columns, so cek(15) (Item4) stands above cek(14) (Item5).
constexpr int kFlagGrid[4][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}, {12, 13, 15, 14}};

constexpr int kPageWidth = 7800;
constexpr int kPageHeight = 3600;

QLabel* label(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    return l;
}

}  // namespace

QString OptionsWindow::flagColumn(int index)
{
    if (index < 0 || index >= kFlagCount) return {};
    return QString::fromUtf8(kFlagBoxes[index].column);
}

QString OptionsWindow::flagCaption(int index)
{
    if (index < 0 || index >= kFlagCount) return {};
    return QString::fromUtf8(kFlagBoxes[index].caption);
}

void OptionsWindow::buildSystemPage(QWidget* page)
{
    txtTitle_ = new QLineEdit(page);
    txtTitle_->setObjectName(QStringLiteral("txtTitle"));
    auto* titleLabel = label(QStringLiteral("主窗口标题:"), page);
    titleLabel->setObjectName(QStringLiteral("lblTitle"));
    titleLabel->setBuddy(txtTitle_);

    cekAutoBackUp_ = new QCheckBox(
        QStringLiteral("退出时自动备份数据(备份数据缺省在本系统安装目录下BackUp.dat)。"), page);
    cekAutoBackUp_->setObjectName(QStringLiteral("cekAutoBackUp"));

    txtPath_ = new QLineEdit(page);
    txtPath_->setObjectName(QStringLiteral("txtPath"));
    // Only the folder browser fills it.
    txtPath_->setReadOnly(true);
    txtPath_->setEnabled(false);
    auto* pathLabel = label(QStringLiteral("备份路径:"), page);
    pathLabel->setObjectName(QStringLiteral("lblPath"));
    cmdPath_ = new QPushButton(QStringLiteral("浏览"), page);
    cmdPath_->setObjectName(QStringLiteral("cmdPath"));
    cmdPath_->setAutoDefault(false);
    cmdPath_->setFixedWidth(twips(900));

    auto* note = label(
        QStringLiteral("  建议您选择系统退出时自动备份数据。有备无患，请将备份数据目录设为"
                       "非系统盘，建议用一个移动磁盘（例如U闪存盘）作自动备份数据的存储磁盘。"),
        page);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    note->setFrameShape(QFrame::StyledPanel);
    note->setMargin(twips(90));

    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(twips(240), twips(240), twips(240), twips(180));
    grid->setHorizontalSpacing(twips(120));
    grid->setVerticalSpacing(twips(200));
    grid->addWidget(titleLabel, 0, 0);
    grid->addWidget(txtTitle_, 0, 1, 1, 2);
    grid->addWidget(cekAutoBackUp_, 1, 0, 1, 3);
    grid->addWidget(pathLabel, 2, 0);
    grid->addWidget(txtPath_, 2, 1);
    grid->addWidget(cmdPath_, 2, 2);
    grid->addWidget(note, 3, 0, 1, 3);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);

    connect(cmdPath_, &QPushButton::clicked, this, &OptionsWindow::browseBackupFolder);
}

void OptionsWindow::buildItemPage(QWidget* page)
{
    auto* intro = label(QStringLiteral("系统预置了五个自定义项目,您可以重命名这五个项目:"), page);
    intro->setObjectName(QStringLiteral("lblItems"));
    Lst_ = new QListWidget(page);
    Lst_->setObjectName(QStringLiteral("Lst"));
    Lst_->setSelectionMode(QAbstractItemView::SingleSelection);
    Lst_->setFixedWidth(twips(3000));
    txtReName_ = new QLineEdit(page);
    txtReName_->setObjectName(QStringLiteral("txtReName"));
    // The width of 项目名称.
    txtReName_->setMaxLength(50);
    txtReName_->setEnabled(false);
    txtReName_->installEventFilter(this);
    auto* renameLabel = label(QStringLiteral("重命名："), page);
    renameLabel->setObjectName(QStringLiteral("lblReName"));
    renameLabel->setBuddy(txtReName_);

    auto* right = new QVBoxLayout;
    right->setSpacing(twips(90));
    right->addWidget(renameLabel);
    right->addWidget(txtReName_);
    right->addStretch(1);
    auto* row = new QHBoxLayout;
    row->setSpacing(twips(300));
    row->addWidget(Lst_);
    row->addLayout(right, 1);
    auto* all = new QVBoxLayout(page);
    all->setContentsMargins(twips(240), twips(240), twips(240), twips(240));
    all->setSpacing(twips(150));
    all->addWidget(intro);
    all->addLayout(row, 1);

    connect(Lst_, &QListWidget::itemSelectionChanged, this, &OptionsWindow::entryChosen);
    connect(Lst_, &QListWidget::itemClicked, this, &OptionsWindow::entryChosen);
    connect(txtReName_, &QLineEdit::textEdited, this, &OptionsWindow::renameTyped);
}

void OptionsWindow::buildDisplayPage(QWidget* page)
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(twips(360));
    grid->setVerticalSpacing(twips(180));
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            const int index = kFlagGrid[column][row];
            auto* box = new QCheckBox(flagCaption(index), page);
            box->setObjectName(QStringLiteral("cek(%1)").arg(index));
            cek_[static_cast<size_t>(index)] = box;
            grid->addWidget(box, row, column, Qt::AlignLeft);
            connect(box, &QCheckBox::clicked, this,
                    [this, index] { flagChanged_[static_cast<size_t>(index)] = true; });
        }
    }
    // Tab goes down each column, as the boxes are read.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            const int next =
                row < 3 ? kFlagGrid[column][row + 1] : (column < 3 ? kFlagGrid[column + 1][0] : -1);
            if (next >= 0)
                setTabOrder(cek_[static_cast<size_t>(kFlagGrid[column][row])],
                            cek_[static_cast<size_t>(next)]);
        }

    dta_ = new RecordNavigator(page);
    dta_->setFixedWidth(twips(3600));
    dta_->setFixedHeight(twips(330));
    connect(dta_, &RecordNavigator::aboutToMove, this, &OptionsWindow::storeFlags);
    connect(dta_, &RecordNavigator::repositioned, this, &OptionsWindow::showFlags);

    auto* all = new QVBoxLayout(page);
    all->setContentsMargins(twips(360), twips(300), twips(360), twips(240));
    all->addLayout(grid);
    all->addStretch(1);
    all->addWidget(dta_, 0, Qt::AlignLeft);
}

OptionsWindow::OptionsWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fOptions"));
    setWindowTitle(QStringLiteral("选项"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    tbsOptions_ = new QTabBar(this);
    tbsOptions_->setObjectName(QStringLiteral("tbsOptions"));
    tbsOptions_->setExpanding(false);
    tbsOptions_->setDrawBase(false);
    tbsOptions_->addTab(QStringLiteral("系统设置"));
    tbsOptions_->addTab(QStringLiteral("自定义档案项目"));
    tbsOptions_->addTab(QStringLiteral("项目显示"));
    tbsOptions_->setTabToolTip(1, QStringLiteral("您可以自定义档案项目内容"));
    tbsOptions_->setTabToolTip(2, QStringLiteral("设置档案项目的内容,未显示的项目将忽略输入"));

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("fraPages"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFixedSize(twipsSize(kPageWidth, kPageHeight));
    pages_ = new QStackedLayout(frame);
    pages_->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kPageCount; ++i) {
        auto* page = new QWidget(frame);
        page->setObjectName(QStringLiteral("PicOptions(%1)").arg(i));
        PicOptions_[static_cast<size_t>(i)] = page;
        pages_->addWidget(page);
    }
    buildSystemPage(PicOptions_[0]);
    buildItemPage(PicOptions_[1]);
    buildDisplayPage(PicOptions_[2]);

    cmdOk_ = new QPushButton(QStringLiteral("确定 &O"), this);
    cmdOk_->setObjectName(QStringLiteral("cmdOk"));
    cmdOk_->setDefault(true);
    cmdCancel_ = new QPushButton(QStringLiteral("取消 &C"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setAutoDefault(false);
    for (QPushButton* b : {cmdOk_, cmdCancel_}) b->setFixedSize(twipsSize(1100, 375));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk_);
    buttons->addSpacing(twips(180));
    buttons->addWidget(cmdCancel_);
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(twips(180), twips(180), twips(180), twips(180));
    all->setSpacing(0);
    all->addWidget(tbsOptions_);
    all->addWidget(frame);
    all->addSpacing(twips(180));
    all->addLayout(buttons);

    connect(tbsOptions_, &QTabBar::currentChanged, this, &OptionsWindow::tabChanged);
    connect(cmdOk_, &QPushButton::clicked, this, [this] {
        storeSettings();
        accept();
    });
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
    auto* ctrlTab = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    connect(ctrlTab, &QShortcut::activated, this, &OptionsWindow::nextTab);

    loadSettings();
    bindDisplayFlags();
    loadItemNames();
    for (int i = 0; i < kPageCount; ++i) PicOptions_[static_cast<size_t>(i)]->setEnabled(i == 0);
    setFixedSize(sizeHint());
    txtTitle_->setFocus();
}

}  // namespace tolvane
