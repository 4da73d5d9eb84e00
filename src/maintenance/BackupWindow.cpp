#include "BackupWindow.h"

#include "FileCopy.h"
#include "MaintenancePaths.h"
#include "session/Session.h"
#include "storage/DataFile.h"
#include "storage/EngineError.h"
#include "ui/Dialogs.h"
#include "ui/ReportError.h"
#include "ui/Twips.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStorageInfo>
#include <QStyle>
#include <QTreeView>

namespace tolvane {

namespace {

constexpr int kHeight = 4020;
constexpr int kListWidth = 4860;
constexpr int kButtonWidth = 1215;

const QString kSameFolder = QStringLiteral("当前账套数据与备份数据存放目录相同!");
const QString kWriteProtected = QStringLiteral("数据已被写保护!确认没有其它用户打开原有数据!");

// Positions of the two layouts, in twips.
struct Layout {
    const char* caption;
    int width;
    const char* lblCaption;
    bool tip;
    int listX;
    int label3X;
    int addX;
    int cancelX;
};
constexpr Layout kBackupLayout{"数据备份", 5475, "数据存放目录:", false, 270, 225, 2565, 3945};
constexpr Layout kRestoreLayout{"恢复数据", 7050, "查找要替换的数据:", true, 1935, 1935,
                                4275,       5655};

QString backupName()
{
    return QString::fromUtf8(kBackupFileName);
}

QString driveOf(const QString& folder)
{
    const QString root = QStorageInfo(folder).rootPath();
    return root.isEmpty() ? QDir::rootPath() : root;
}

}  // namespace

BackupWindow::BackupWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sBeiFen"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    Session& s = session();
    ++s.openWindowCount;
    backupMode_ = s.backupMode;
    buildControls();
    layOut();
}

BackupWindow::~BackupWindow()
{
    --session().openWindowCount;
}

void BackupWindow::buildControls()
{
    Lbl_ = new QLabel(this);
    Lbl_->setObjectName(QStringLiteral("Lbl"));
    Drive1_ = new QComboBox(this);
    Drive1_->setObjectName(QStringLiteral("Drive1"));
    Dir1_ = new QTreeView(this);
    Dir1_->setObjectName(QStringLiteral("Dir1"));
    Label3_ = new QLabel(QStringLiteral("数据路径:"), this);
    Label3_->setObjectName(QStringLiteral("Label3"));
    LblPath_ = new QLabel(this);
    LblPath_->setObjectName(QStringLiteral("LblPath"));
    LblPath_->setFrameShape(QFrame::Box);
    LblPath_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    CmdAdd_ = new QPushButton(QStringLiteral("确定 &O"), this);
    CmdAdd_->setObjectName(QStringLiteral("CmdAdd"));
    CmdAdd_->setDefault(true);
    CmdAdd_->setEnabled(false);
    CmdCanCel_ = new QPushButton(QStringLiteral("取消 &C"), this);
    CmdCanCel_->setObjectName(QStringLiteral("CmdCanCel"));
    CmdCanCel_->setAutoDefault(false);
    LblTip_ = new QLabel(QStringLiteral("  用旧数据文件替换现有数据将导致数据丢失,"
                                        "除非原数据文件为最近所备份后数据已没有改变。 "
                                        "在没有确认原文件数据确实已损且不可恢复的情况下,"
                                        "最好不要这样做!"),
                         this);
    LblTip_->setObjectName(QStringLiteral("LblTip"));
    LblTip_->setWordWrap(true);
    LblTip_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ImgTip_ = new QLabel(this);
    ImgTip_->setObjectName(QStringLiteral("ImgTip"));
    ImgTip_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));

    // The folder list shows folders only, starting at the program's current
    // folder; nothing is chosen until the user picks a folder or a drive.
    dirs_ = new QFileSystemModel(this);
    dirs_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    dirs_->setRootPath(QDir::rootPath());
    Dir1_->setModel(dirs_);
    Dir1_->setHeaderHidden(true);
    for (int column = 1; column < dirs_->columnCount(); ++column) Dir1_->hideColumn(column);
    folder_ = QDir::currentPath();
    const QModelIndex start = dirs_->index(folder_);
    Dir1_->setCurrentIndex(start);
    Dir1_->scrollTo(start);
    fillDrives();

    connect(Dir1_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                if (index.isValid()) chooseFolder(dirs_->filePath(index));
            });
    connect(Drive1_, &QComboBox::activated, this,
            [this](int i) { chooseDrive(Drive1_->itemText(i)); });
    connect(CmdAdd_, &QPushButton::clicked, this, &BackupWindow::confirm);
    connect(CmdCanCel_, &QPushButton::clicked, this, &QDialog::reject);
}

void BackupWindow::layOut()
{
    const Layout& l = backupMode_ ? kBackupLayout : kRestoreLayout;
    setWindowTitle(QString::fromUtf8(l.caption));
    setFixedSize(twipsSize(l.width, kHeight));
    Lbl_->setText(QString::fromUtf8(l.lblCaption));
    Lbl_->setGeometry(twipsRect(l.listX, 120, kListWidth, 255));
    Drive1_->setGeometry(twipsRect(l.listX, 420, kListWidth, 315));
    Dir1_->setGeometry(twipsRect(l.listX, 800, kListWidth, 1800));
    Label3_->setGeometry(twipsRect(l.label3X, 2700, kListWidth, 255));
    LblPath_->setGeometry(twipsRect(l.listX, 3000, kListWidth, 330));
    CmdAdd_->setGeometry(twipsRect(l.addX, 3480, kButtonWidth, 375));
    CmdCanCel_->setGeometry(twipsRect(l.cancelX, 3480, kButtonWidth, 375));
    ImgTip_->setGeometry(twipsRect(600, 240, 480, 480));
    LblTip_->setGeometry(twipsRect(120, 840, 1680, 2760));
    LblTip_->setVisible(l.tip);
    ImgTip_->setVisible(l.tip);
}

void BackupWindow::fillDrives()
{
    QStringList roots{QDir::rootPath()};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()))
            roots << volume.rootPath();
    roots.sort();
    Drive1_->addItems(roots);
    Drive1_->setCurrentIndex(Drive1_->findText(driveOf(folder_)));
}

void BackupWindow::chooseDrive(const QString& root)
{
    for (;;) {
        const QFileInfo drive(root);
        if (drive.isDir() && drive.isReadable()) {
            chooseFolder(root);
            return;
        }
        const auto answer = dialogs().question(
            QStringLiteral("无法访问“%1”。设备未就绪。").arg(root), Dialogs::Icon::Critical,
            Dialogs::Buttons::RetryCancel, Dialogs::Answer::Retry, {}, owner());
        if (answer != Dialogs::Answer::Retry) {
            Drive1_->setCurrentIndex(Drive1_->findText(driveOf(folder_)));
            return;
        }
    }
}

void BackupWindow::chooseFolder(const QString& path)
{
    folder_ = QDir::cleanPath(path);
    const QModelIndex index = dirs_->index(folder_);
    if (index.isValid() && Dir1_->currentIndex() != index) {
        const QSignalBlocker quiet(Dir1_->selectionModel());
        Dir1_->setCurrentIndex(index);
        Dir1_->scrollTo(index);
    }
    const int drive = Drive1_->findText(driveOf(folder_));
    if (drive >= 0) Drive1_->setCurrentIndex(drive);
    refreshFolder();
}

void BackupWindow::refreshFolder()
{
    const QString folder = withSeparator(folder_);
    if (backupMode_) {
        LblPath_->setText(folder_);
        CmdAdd_->setEnabled(true);
        return;
    }
    const QString found = folder + backupName();
    if (fileExists(found)) {
        CmdAdd_->setEnabled(true);
        Label3_->setText(QStringLiteral("找到文件在下列路径中:"));
        LblPath_->setText(found);
    } else {
        Label3_->setText(QStringLiteral("当前路径无待恢复数据!"));
        CmdAdd_->setEnabled(false);
        LblPath_->clear();
    }
}

void BackupWindow::reject()
{
    // The progress window lets events through; the window stays until the
    // work under way has ended.
    if (!working_) QDialog::reject();
}

void BackupWindow::confirm()
{
    if (working_) return;
    const QScopedValueRollback<bool> busy(working_, true);
    try {
        if (backupMode_)
            backUp();
        else
            restore();
    } catch (...) {
        reportFailure();
    }
}

void BackupWindow::reportFailure()
{
    const EngineError e = currentEngineError();
    const QString text =
        e.number() == engine_error::kPermissionDenied ? kWriteProtected : e.description();
    dialogs().message(text + QString::fromUtf8(kContactDeveloper), Dialogs::Icon::Critical, {},
                      owner());
}

void BackupWindow::backUp()
{
    Session& s = session();
    const QString folder = LblPath_->text();
    const QString target = withSeparator(folder) + backupName();
    if (target.compare(s.dataPath, Qt::CaseInsensitive) == 0 || isSameFile(target, s.dataPath)) {
        dialogs().message(kSameFolder, Dialogs::Icon::Warning, {}, owner());
        return;
    }
    // An earlier backup is replaced only by a complete new one, at the end.
    if (fileExists(target) &&
        dialogs().question(
            QStringLiteral("当前目录 ' ") + folder + QStringLiteral(" ' 已有目标数据!覆盖吗?"),
            Dialogs::Icon::Question, Dialogs::Buttons::YesNo, Dialogs::Answer::No, {},
            owner()) != Dialogs::Answer::Yes)
        return;

    const QString temporary = temporaryCopyPath(s.now().date());
    if (QFileInfo::exists(temporary) && !QFile::remove(temporary))
        throw permissionDenied(temporary);
    const QString key = setting::dataKey(s.settings());
    if (copyDataFileShown(s.dataPath, temporary, key, owner()) != CopyResult::Done) {
        // Also a stopped copy: a partial copy is never made into a backup.
        dialogs().message(QStringLiteral("取消备份操作到：") + target, Dialogs::Icon::Warning, {},
                          owner());
    } else {
        {
            auto progress = makeCopyProgress(owner());
            compactDataFile(temporary, target, key, [&](qint64 done, qint64 total) {
                return progress->advance(done, total);
            });
        }
        dialogs().message(QStringLiteral("备份数据：") + target + QStringLiteral("成功!"),
                          Dialogs::Icon::Information, {}, owner());
    }
    accept();
}

void BackupWindow::restore()
{
    Session& s = session();
    const QString source = LblPath_->text();
    if (source.compare(s.dataPath, Qt::CaseInsensitive) == 0 || isSameFile(source, s.dataPath)) {
        dialogs().message(kSameFolder, Dialogs::Icon::Warning, {}, owner());
        return;
    }
    s.closeDatabase();
    // A file that does not open as a data file with the program's key would
    // leave the office without data; it is refused before anything changes.
    const QString key = setting::dataKey(s.settings());
    openDataFile(source, key)->close();
    if (restoreDataFileShown(source, s.dataPath, key, owner()) != CopyResult::Done) {
        dialogs().message(QStringLiteral("取消恢复数据操作到：") + s.dataPath,
                          Dialogs::Icon::Warning, {}, owner());
    } else {
        dialogs().message(
            QStringLiteral("从:") + source + QStringLiteral("恢复数据成功!请重新启动系统！"),
            Dialogs::Icon::Information, {}, owner());
    }
    // Either way the program ends without its exit question and backup; the
    // operator starts it again on the file now in place.
    s.unloading = true;
    accept();
}

}  // namespace tolvane
