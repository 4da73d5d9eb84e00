// The options window's pages, built on the frame of OptionsWindow.ui: what
// they show is stored (settings, item names, display flags).
#include "archive/RecordNavigator.h"
#include "OptionsWindow.h"
#include "ui/Twips.h"
#include "ui_OptionsWindow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QVBoxLayout>
#include <vector>

namespace tolvane {

namespace {

// The display boxes, cek(0) to cek(15): caption and bound column.
struct FlagBox {
    // Each entry gives a box's caption and the dangansetup column that box is bound to.
    const char* caption;
    const char* column;
};
// The table is indexed by box number, so entry i belongs to cek(i). The last five bind to Item
// columns, but cek(14) is on Item5 and cek(15) is on Item4, so a box's index is not its item
// number.
constexpr FlagBox kFlagBoxes[OptionsWindow::kFlagCount] = {
    {"学历", "学历"},         {"工作时间", "工作时间"}, {"失业原因", "失业原因"},
    {"原单位", "原单位"},     {"退休日期", "退休日期"}, {"调档原因", "调档原因"},
    {"调档时间", "调档时间"}, {"接档人", "接档人"},     {"家庭住址", "家庭住址"},
    {"联系电话", "联系电话"}, {"照片", "照片"},         {"自定义项目1", "Item1"},
    {"自定义项目2", "Item2"}, {"自定义项目3", "Item3"}, {"自定义项目5", "Item5"},
    {"自定义项目4", "Item4"},
};

// Down each column of four, which is also the way Tab goes; items 4 and 5
// sit in the order of their columns, so cek(15) (Item4) stands above cek(14)
// (Item5).
constexpr int kFlagGrid[4][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}, {12, 13, 15, 14}};

constexpr int kPageWidth = 7800;
constexpr int kPageHeight = 3600;

QLabel* label(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    return l;
}

}  // namespace

// An index outside 0 to 15 gives an empty string instead of reading past the table. For example,
// flagColumn(11) gives "Item1" and flagColumn(16) gives an empty string.
QString OptionsWindow::flagColumn(int index)
{
    if (index < 0 || index >= kFlagCount) return {};
    return QString::fromUtf8(kFlagBoxes[index].column);
}

// This has the same range rule as flagColumn. The caption is only the starting text of box
// cek(index).
QString OptionsWindow::flagCaption(int index)
{
    if (index < 0 || index >= kFlagCount) return {};
    return QString::fromUtf8(kFlagBoxes[index].caption);
}

// Creates the title, backup and browse widgets and keeps pointers to them in the members. The
// constructor calls it before orderTabsThroughPages and loadSettings, because both use those
// pointers.
void OptionsWindow::buildSystemPage(QWidget* page)
{
    titleEdit_ = new QLineEdit(page);
    titleEdit_->setObjectName(QStringLiteral("txtTitle"));
    auto* titleLabel = label(QStringLiteral("主窗口标题:"), page);
    titleLabel->setObjectName(QStringLiteral("lblTitle"));
    titleLabel->setBuddy(titleEdit_);

    autoBackupBox_ = new QCheckBox(
        QStringLiteral("退出时自动备份数据(备份数据缺省在本系统安装目录下BackUp.dat)。"), page);
    autoBackupBox_->setObjectName(QStringLiteral("cekAutoBackUp"));

    backupFolderEdit_ = new QLineEdit(page);
    backupFolderEdit_->setObjectName(QStringLiteral("txtPath"));
    // Only the folder browser fills it.
    backupFolderEdit_->setReadOnly(true);
    backupFolderEdit_->setEnabled(false);
    auto* pathLabel = label(QStringLiteral("备份路径:"), page);
    pathLabel->setObjectName(QStringLiteral("lblPath"));
    browseButton_ = new QPushButton(QStringLiteral("浏览"), page);
    browseButton_->setObjectName(QStringLiteral("cmdPath"));
    // With auto-default off, pressing Enter while the browse button has the focus does not open
    // the folder browser as the dialog's default button.
    browseButton_->setAutoDefault(false);
    browseButton_->setFixedWidth(twips(900));

    auto* note = label(
        QStringLiteral("  建议您选择系统退出时自动备份数据。有备无患，请将备份数据目录设为"
                       "非系统盘，建议用一个移动磁盘（例如U闪存盘）作自动备份数据的存储磁盘。"),
        page);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    note->setFrameShape(QFrame::StyledPanel);
    note->setMargin(twips(90));

    // The rows hold the title, the backup box spanning all three columns, the path row and the
    // note. Row 4 takes the spare height so the content stays at the top. Column 1 takes the spare
    // width, so the edit fields grow while the labels and the button keep their size.
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(twips(240), twips(240), twips(240), twips(180));
    grid->setHorizontalSpacing(twips(120));
    grid->setVerticalSpacing(twips(200));
    grid->addWidget(titleLabel, 0, 0);
    grid->addWidget(titleEdit_, 0, 1, 1, 2);
    grid->addWidget(autoBackupBox_, 1, 0, 1, 3);
    grid->addWidget(pathLabel, 2, 0);
    grid->addWidget(backupFolderEdit_, 2, 1);
    grid->addWidget(browseButton_, 2, 2);
    grid->addWidget(note, 3, 0, 1, 3);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);

    connect(browseButton_, &QPushButton::clicked, this, &OptionsWindow::browseBackupFolder);
}

// Creates the item list and the rename box and keeps pointers to them in itemList_ and
// renameEdit_. The constructor's later steps use those pointers.
void OptionsWindow::buildItemPage(QWidget* page)
{
    auto* intro = label(QStringLiteral("系统预置了五个自定义项目,您可以重命名这五个项目:"), page);
    intro->setObjectName(QStringLiteral("lblItems"));
    itemList_ = new QListWidget(page);
    itemList_->setObjectName(QStringLiteral("Lst"));
    itemList_->setSelectionMode(QAbstractItemView::SingleSelection);
    itemList_->setFixedWidth(twips(3000));
    renameEdit_ = new QLineEdit(page);
    renameEdit_->setObjectName(QStringLiteral("txtReName"));
    // The width of 项目名称.
    renameEdit_->setMaxLength(50);
    // The rename box starts disabled, since no entry is chosen when the page is built.
    renameEdit_->setEnabled(false);
    // This sends the rename box's events through this window's eventFilter before the box gets
    // them.
    renameEdit_->installEventFilter(this);
    auto* renameLabel = label(QStringLiteral("重命名："), page);
    renameLabel->setObjectName(QStringLiteral("lblReName"));
    renameLabel->setBuddy(renameEdit_);

    auto* right = new QVBoxLayout;
    right->setSpacing(twips(90));
    right->addWidget(renameLabel);
    right->addWidget(renameEdit_);
    right->addStretch(1);
    auto* row = new QHBoxLayout;
    row->setSpacing(twips(300));
    row->addWidget(itemList_);
    row->addLayout(right, 1);
    auto* all = new QVBoxLayout(page);
    all->setContentsMargins(twips(240), twips(240), twips(240), twips(240));
    all->setSpacing(twips(150));
    all->addWidget(intro);
    all->addLayout(row, 1);

    // Both signals go to entryChosen. A click on the row that is already selected changes no
    // selection but still reaches it. A click that does change the selection can reach it twice.
    connect(itemList_, &QListWidget::itemSelectionChanged, this, &OptionsWindow::entryChosen);
    connect(itemList_, &QListWidget::itemClicked, this, &OptionsWindow::entryChosen);
    // textEdited fires only for typing, not for text set by code, so filling the box when an entry
    // is chosen does not call renameTyped.
    connect(renameEdit_, &QLineEdit::textEdited, this, &OptionsWindow::renameTyped);
}

// The outer loop walks the grid's columns and the inner loop walks the rows. For example, column
// 3, row 2 gives kFlagGrid[3][2] = 15, so cek(15) sits above cek(14) in row 3.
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
            // The array is indexed by box number, not by grid place, so flagBoxes_[i] always pairs
            // with flagColumn(i) and flagCaption(i).
            flagBoxes_[static_cast<size_t>(index)] = box;
            grid->addWidget(box, row, column, Qt::AlignLeft);
        }
    }
    flagNavigator_ = new RecordNavigator(page);
    flagNavigator_->setFixedWidth(twips(3600));
    flagNavigator_->setFixedHeight(twips(330));
    // The flags of the row being left are stored before the navigator moves. The new row's flags
    // are shown only after it has moved, so the user's edits reach the right row.
    connect(flagNavigator_, &RecordNavigator::aboutToMove, this, &OptionsWindow::storeFlags);
    connect(flagNavigator_, &RecordNavigator::repositioned, this, &OptionsWindow::showFlags);

    auto* all = new QVBoxLayout(page);
    all->setContentsMargins(twips(360), twips(300), twips(360), twips(240));
    all->addLayout(grid);
    all->addStretch(1);
    all->addWidget(flagNavigator_, 0, Qt::AlignLeft);
}

// The tab indexes 0 to 2 match the order of pages_ set in the constructor. Only tabs 1 and 2 get a
// tooltip.
void OptionsWindow::addTabs()
{
    QTabBar* tabs = ui_->tbsOptions;
    tabs->addTab(QStringLiteral("系统设置"));
    tabs->addTab(QStringLiteral("自定义档案项目"));
    tabs->addTab(QStringLiteral("项目显示"));
    tabs->setTabToolTip(1, QStringLiteral("您可以自定义档案项目内容"));
    tabs->setTabToolTip(2, QStringLiteral("设置档案项目的内容,未显示的项目将忽略输入"));
}

// Links neighbours in one list with setTabOrder. The list has 6 page widgets, then 16 flag boxes
// in kFlagGrid's column order (the same order the boxes take on screen), then OK and Cancel. That
// makes 24 widgets and 23 calls.
void OptionsWindow::orderTabsThroughPages()
{
    // The pages' boxes are made after the frame's, so they follow the tab
    // strip already; the buttons move behind them.
    std::vector<QWidget*> chain{titleEdit_,    autoBackupBox_, backupFolderEdit_,
                                browseButton_, itemList_,      renameEdit_};
    for (const auto& column : kFlagGrid)
        for (int index : column) chain.push_back(flagBoxes_[static_cast<size_t>(index)]);
    chain.push_back(ui_->cmdOk);
    chain.push_back(ui_->cmdCancel);
    for (size_t i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
}

// setupUi must run first, because it makes the tab strip, the pages and the buttons that the later
// steps use. The pages are built before the tab order is set, and the data is loaded only once
// every widget exists.
OptionsWindow::OptionsWindow(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::OptionsWindow>())
{
    ui_->setupUi(this);
    scaleDesignedGeometry(this);
    // CustomizeWindowHint with only the title and close hints leaves out the minimise and maximise
    // buttons, and the fixed-size hint keeps the frame from being resized.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    addTabs();
    pages_ = {ui_->systemPage, ui_->itemPage, ui_->displayPage};
    for (int i = 0; i < kPageCount; ++i)
        pages_[static_cast<size_t>(i)]->setObjectName(QStringLiteral("PicOptions(%1)").arg(i));
    buildSystemPage(ui_->systemPage);
    buildItemPage(ui_->itemPage);
    buildDisplayPage(ui_->displayPage);
    orderTabsThroughPages();

    connect(ui_->tbsOptions, &QTabBar::currentChanged, this, &OptionsWindow::tabChanged);
    // Only OK stores the settings. accept() then goes through the overridden done(), so the
    // closing steps run after the settings are stored.
    connect(ui_->cmdOk, &QPushButton::clicked, this, [this] {
        storeSettings();
        accept();
    });
    // Cancel skips storeSettings, but reject() also ends in done().
    connect(ui_->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Ctrl+Tab moves to the next tab from anywhere in the window.
    auto* ctrlTab = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    connect(ctrlTab, &QShortcut::activated, this, &OptionsWindow::nextTab);

    loadSettings();
    bindDisplayFlags();
    loadItemNames();
    // Only page 0 starts enabled, matching the first tab, which is current at the start.
    for (int i = 0; i < kPageCount; ++i) pages_[static_cast<size_t>(i)]->setEnabled(i == 0);
    titleEdit_->setFocus();
}

}  // namespace tolvane
