/*
 * A dialog that either backs up the data file into a chosen folder or restores it from a backup
 * found in one, depending on the session's backupMode when the window is made. The user picks a
 * drive in Drive1 or a folder in the Dir1 tree. Both lead to chooseFolder, which records folder_,
 * brings the other control into line and calls refreshFolder to update the path label and the OK
 * button. confirm then runs backUp or restore, and working_ keeps out a second confirm and a close
 * until it returns. Any exception goes to reportFailure.
 */
#include "BackupWindow.h"

#include "BackupReasons.h"
#include "FileCopy.h"
#include "MaintenancePaths.h"
#include "session/Session.h"
#include "storage/DataFile.h"
#include "storage/EngineError.h"
#include "ui/Dialogs.h"
#include "ui/ReportError.h"
#include "ui/Twips.h"
#include "ui_BackupWindow.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QStorageInfo>
#include <QStyle>
#include <QTreeView>

namespace tolvane {

namespace {

// Warnings for a backup or restore that would use the data file itself, and for permission-denied
// failures.
const QString kSameFolder = QStringLiteral("当前账套数据与备份数据存放目录相同!");
const QString kWriteProtected = QStringLiteral("数据已被写保护!确认没有其它用户打开原有数据!");

QString backupName()
{
    return QString::fromUtf8(kBackupFileName);
}

// The root of the volume holding folder, or the file system root when none is found.
QString driveOf(const QString& folder)
{
    const QString root = QStorageInfo(folder).rootPath();
    return root.isEmpty() ? QDir::rootPath() : root;
}

}  // namespace

BackupWindow::BackupWindow(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::BackupWindow>())
{
    ui_->setupUi(this);
    scaleDesignedGeometry(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    ui_->ImgTip->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    Session& s = session();
    // Balanced by the decrement in the destructor.
    ++s.openWindowCount;
    // Read once, so the window keeps its mode even if the session changes.
    backupMode_ = s.backupMode;
    setUpFolderList();
    connect(ui_->Drive1, &QComboBox::activated, this,
            [this](int i) { chooseDrive(ui_->Drive1->itemText(i)); });
    connect(ui_->CmdAdd, &QPushButton::clicked, this, &BackupWindow::confirm);
    connect(ui_->CmdCanCel, &QPushButton::clicked, this, &QDialog::reject);
    // The restore layout is applied over the designed backup layout.
    if (!backupMode_) showAsRestore();
}

BackupWindow::~BackupWindow()
{
    --session().openWindowCount;
}

// A press, wheel or key on the tree or its viewport marks it as touched, which stops the automatic
// revealing. The event itself is still passed on.
bool BackupWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        treeTouched_ = true;
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void BackupWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only now does the tree know its height, and so where "in sight" is.
    revealFolder();
}

void BackupWindow::setUpFolderList()
{
    // The folder list shows folders only, starting at the program's current
    // folder; nothing is chosen until the user picks a folder or a drive.
    folders_ = new QFileSystemModel(this);
    // Folders only, without "." and "..".
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    // The model covers the whole file system from its root, so index() can find any folder.
    folders_->setRootPath(QDir::rootPath());
    QTreeView* list = ui_->Dir1;
    list->setModel(folders_);
    // Only the name column is shown.
    for (int column = 1; column < folders_->columnCount(); ++column) list->hideColumn(column);
    folder_ = QDir::currentPath();
    const QModelIndex start = folders_->index(folder_);
    // This is set before the currentChanged connection below, so the starting folder never calls
    // chooseFolder.
    list->setCurrentIndex(start);
    revealFolder();
    // The folders are read and sorted in the background: as each one along
    // the way comes in, the tree opens out further and keeps the folder in
    // sight, until the operator takes the tree in hand.
    connect(folders_, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
        // Only loads of folder_ or of a folder above it matter: loading "/home" moves the tree for
        // "/home/a/b" but not for "/tmp".
        if (!treeTouched_ && QDir::cleanPath(folder_).startsWith(QDir::cleanPath(loaded)))
            revealFolder();
    });
    connect(folders_, &QAbstractItemModel::layoutChanged, this, [this] {
        if (!treeTouched_) revealFolder();
    });
    // Mouse and wheel events reach the viewport while keys reach the tree itself, so both are
    // watched.
    list->viewport()->installEventFilter(this);
    list->installEventFilter(this);
    // This runs after folder_ is set, because it selects that folder's drive.
    fillDrives();
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                if (index.isValid()) chooseFolder(folders_->filePath(index));
            });
}

void BackupWindow::revealFolder()
{
    // The index is invalid while the folder is not loaded yet. The directoryLoaded and
    // layoutChanged handlers call this again later.
    const QModelIndex index = folders_->index(folder_);
    if (!index.isValid()) return;
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
        ui_->Dir1->expand(above);
    ui_->Dir1->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void BackupWindow::showAsRestore()
{
    setWindowTitle(QStringLiteral("恢复数据"));
    // twipsSize and twips give the window size and the positions below in twips.
    setFixedSize(twipsSize(7050, 4020));
    ui_->Lbl->setText(QStringLiteral("查找要替换的数据:"));
    // The warning takes the left; the rest moves to the right of it.
    for (QWidget* w : {static_cast<QWidget*>(ui_->Lbl), static_cast<QWidget*>(ui_->Drive1),
                       static_cast<QWidget*>(ui_->Dir1), static_cast<QWidget*>(ui_->Label3),
                       static_cast<QWidget*>(ui_->LblPath)})
        w->move(twips(1935), w->y());
    ui_->CmdAdd->move(twips(4275), ui_->CmdAdd->y());
    ui_->CmdCanCel->move(twips(5655), ui_->CmdCanCel->y());
    ui_->LblTip->show();
    ui_->ImgTip->show();
}

void BackupWindow::fillDrives()
{
    // The file system root is always listed, then the root of each ready volume once, sorted.
    QStringList roots{QDir::rootPath()};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()))
            roots << volume.rootPath();
    roots.sort();
    ui_->Drive1->addItems(roots);
    // findText gives -1 when the drive is not listed, and then nothing is selected.
    ui_->Drive1->setCurrentIndex(ui_->Drive1->findText(driveOf(folder_)));
}

void BackupWindow::chooseDrive(const QString& root)
{
    // Asks again until the drive can be read or the user stops retrying.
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
            // The combo is put back on folder_'s drive, so it matches the tree again.
            ui_->Drive1->setCurrentIndex(ui_->Drive1->findText(driveOf(folder_)));
            return;
        }
    }
}

void BackupWindow::chooseFolder(const QString& path)
{
    // Cleaned so that index lookups and the drive match see a single spelling of the path.
    folder_ = QDir::cleanPath(path);
    const QModelIndex index = folders_->index(folder_);
    if (index.isValid() && ui_->Dir1->currentIndex() != index) {
        // Blocked so that currentChanged does not call chooseFolder again.
        const QSignalBlocker quiet(ui_->Dir1->selectionModel());
        ui_->Dir1->setCurrentIndex(index);
        revealFolder();
    }
    const int drive = ui_->Drive1->findText(driveOf(folder_));
    // The drive is set only when it is listed.
    if (drive >= 0) ui_->Drive1->setCurrentIndex(drive);
    refreshFolder();
}

void BackupWindow::refreshFolder()
{
    const QString folder = withSeparator(folder_);
    // In backup mode any folder enables OK, and LblPath holds the folder that backUp reads.
    if (backupMode_) {
        ui_->LblPath->setText(folder_);
        ui_->CmdAdd->setEnabled(true);
        return;
    }
    // In restore mode the folder must hold the backup file, and LblPath holds the file's full path
    // that restore reads.
    const QString found = folder + backupName();
    if (fileExists(found)) {
        ui_->CmdAdd->setEnabled(true);
        ui_->Label3->setText(QStringLiteral("找到文件在下列路径中:"));
        ui_->LblPath->setText(found);
    } else {
        ui_->Label3->setText(QStringLiteral("当前路径无待恢复数据!"));
        ui_->CmdAdd->setEnabled(false);
        ui_->LblPath->clear();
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
    // working_ goes back to false when confirm ends, also when an exception leaves it.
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
    // A permission-denied error gets the write-protection text, and any other error its own
    // description. kContactDeveloper is added in both cases.
    const QString text =
        e.number() == engine_error::kPermissionDenied ? kWriteProtected : e.description();
    dialogs().message(text + QString::fromUtf8(kContactDeveloper), Dialogs::Icon::Critical, {},
                      owner());
}

void BackupWindow::backUp()
{
    Session& s = session();
    const QString folder = ui_->LblPath->text();
    const QString target = withSeparator(folder) + backupName();
    // The target is refused when it is the data path, ignoring case, or the same file reached
    // another way.
    if (target.compare(s.dataPath, Qt::CaseInsensitive) == 0 || isSameFile(target, s.dataPath)) {
        dialogs().message(kSameFolder, Dialogs::Icon::Warning, {}, owner());
        return;
    }
    // The data file's size is the room the backup is taken to need.
    const qint64 needed = QFileInfo(s.dataPath).size();
    const QString cancelled = QStringLiteral("取消备份操作到：");
    // A folder that cannot take the backup is named before anything is asked
    // or copied.
    const QString unwritable = writeProblem(folder, needed);
    if (!unwritable.isEmpty()) {
        dialogs().message(backupNotMade(cancelled, target, unwritable), Dialogs::Icon::Warning, {},
                          owner());
        return;
    }
    // An earlier backup is replaced only by a complete new one, at the end.
    if (fileExists(target) &&
        dialogs().question(
            QStringLiteral("当前目录 ' ") + folder + QStringLiteral(" ' 已有目标数据!覆盖吗?"),
            Dialogs::Icon::Question, Dialogs::Buttons::YesNo, Dialogs::Answer::No, {},
            owner()) != Dialogs::Answer::Yes)
        return;

    const QString temporary = temporaryCopyPath(s.now().date(), s.dataPath);
    // A leftover temporary copy that cannot be removed is thrown as permission denied, and confirm
    // reports it through reportFailure.
    if (QFileInfo::exists(temporary) && !QFile::remove(temporary))
        throw permissionDenied(temporary);
    // The same key is used for the copy and for the compaction.
    const QString key = setting::dataKey(s.settings());
    switch (copyDataFileShown(s.dataPath, temporary, key, owner())) {
    case CopyResult::Aborted:
        // Also a stopped copy: a partial copy is never made into a backup.
        dialogs().message(backupNotMade(cancelled, target, backupStoppedReason()),
                          Dialogs::Icon::Warning, {}, owner());
        break;
    case CopyResult::Failed:
        dialogs().message(
            backupNotMade(cancelled, target, backupFailureReason(s.dataPath, temporary, target)),
            Dialogs::Icon::Warning, {}, owner());
        break;
    case CopyResult::Done: {
        // compactIntoBackup tells of its own failure. Only success reaches the success message.
        if (!compactIntoBackup(s.dataPath, temporary, target, key, cancelled, owner())) break;
        dialogs().message(QStringLiteral("备份数据：") + target + QStringLiteral("成功!"),
                          Dialogs::Icon::Information, {}, owner());
        break;
    }
    }
    // The window closes after any outcome of the copy, but stays open after the early checks above
    // that return.
    accept();
}

void BackupWindow::restore()
{
    Session& s = session();
    const QString source = ui_->LblPath->text();
    // Restoring the data file from itself is refused before the database is closed.
    if (source.compare(s.dataPath, Qt::CaseInsensitive) == 0 || isSameFile(source, s.dataPath)) {
        dialogs().message(kSameFolder, Dialogs::Icon::Warning, {}, owner());
        return;
    }
    // The open database is closed before its file can be replaced.
    s.closeDatabase();
    // A file that does not open as a data file with the program's key would
    // leave the office without data; it is refused before anything changes.
    const QString key = setting::dataKey(s.settings());
    // The file is opened and closed at once; only whether it opens matters.
    openDataFile(source, key)->close();
    // Any result other than Done gives the cancelled message.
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
    // The window closes after either message.
    accept();
}

}  // namespace tolvane
