#pragma once

#include <QDialog>
#include <memory>

class QFileSystemModel;

namespace tolvane {

namespace Ui {
class BackupWindow;
}

// The backup and restore window. Backup mode writes a compacted copy of the
// data file as danganbackup.dat into the chosen folder; restore mode puts a
// danganbackup.dat found in the chosen folder in place of the data file,
// after which the program ends. The mode is the session's backupMode when
// the window opens.
class BackupWindow : public QDialog {
    Q_OBJECT
public:
    explicit BackupWindow(QWidget* parent = nullptr);
    ~BackupWindow() override;

    bool isBackupMode() const { return backupMode_; }
    // The folder list's folder.
    QString folderPath() const { return folder_; }
    // Choosing a drive root or a folder, as a click in the lists does.
    void chooseDrive(const QString& root);
    void chooseFolder(const QString& path);
    // The window's refresh after the folder changed.
    void refreshFolder();

    void reject() override;

    const Ui::BackupWindow& ui() const { return *ui_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUpFolderList();
    // Opens the folder tree out to the chosen folder and brings it in sight.
    void revealFolder();
    void showAsRestore();
    void fillDrives();
    void confirm();
    void backUp();
    void restore();
    void reportFailure();
    // Every window here owns its boxes, so they show over it.
    QWidget* owner() { return this; }

    bool backupMode_ = true;
    bool working_ = false;      // a backup or restore is under way
    bool treeTouched_ = false;  // the operator has clicked, scrolled or typed in the tree
    QString folder_;
    std::unique_ptr<Ui::BackupWindow> ui_;
    QFileSystemModel* folders_ = nullptr;
};

}  // namespace tolvane
