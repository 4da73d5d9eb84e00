#pragma once

#include "storage/Recordset.h"

#include <QDialog>
#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tolvane {

namespace Ui {
class OptionsWindow;
}

class RecordNavigator;

// The options window: the main window's title and the automatic backup
// (settings, stored by "确定 &O"), the names of the five custom items (stored
// as soon as the rename box is left) and the sixteen display flags (stored
// when the window closes, whichever button closes it). Only the names and
// flags the user changed are written, and only while the data file still
// holds what the window showed: one that another workstation changed
// meanwhile is not overwritten; its message is shown with the stored value,
// and a window being closed stays open.
class OptionsWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPageCount = 3;
    static constexpr int kFlagCount = 16;
    // The dangansetup column that display box cek(index) is bound to.
    static QString flagColumn(int index);
    // The caption of display box cek(index) before the custom item names are
    // put on it.
    static QString flagCaption(int index);

    explicit OptionsWindow(QWidget* parent = nullptr);
    ~OptionsWindow() override;

    void done(int result) override;

    // Shows page index and selects its tab; false when a refused rename
    // keeps the window on the names page.
    bool selectPage(int index);
    int currentPage() const;

    // Puts the name of itemNames' current row on that item's display box.
    void showItemName();

    const Ui::OptionsWindow& ui() const { return *ui_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addTabs();
    void buildSystemPage(QWidget* page);
    void buildItemPage(QWidget* page);
    void buildDisplayPage(QWidget* page);
    // Tab goes from the tab strip through the pages, in page order, to the
    // buttons.
    void orderTabsThroughPages();
    void loadSettings();
    void loadItemNames();
    void bindDisplayFlags();

    void tabChanged(int index);
    void nextTab();
    void browseBackupFolder();
    void storeSettings();

    void entryChosen();
    void renameTyped(const QString& text);
    // Leaving the rename box: refuses an empty name (false), otherwise stores
    // a changed name.
    bool leaveRename();
    bool storeRename();
    // Shows the renamed row's name as stored now in the box and the list.
    void showStoredName();

    void showFlags();
    void storeFlags();
    // Stores the name in the rename box and the flags; false when something
    // another workstation changed meanwhile was shown again instead.
    bool finish();

    std::unique_ptr<Ui::OptionsWindow> ui_;
    std::array<QWidget*, kPageCount> pages_{};
    // Page 1: the main window's title and the automatic backup.
    QLineEdit* titleEdit_ = nullptr;
    QCheckBox* autoBackupBox_ = nullptr;
    QLineEdit* backupFolderEdit_ = nullptr;
    QPushButton* browseButton_ = nullptr;
    // Page 2: the custom item names.
    QListWidget* itemList_ = nullptr;
    QLineEdit* renameEdit_ = nullptr;
    // Page 3: the display flags, cek(0) to cek(15), on their row.
    std::array<QCheckBox*, kFlagCount> flagBoxes_{};
    RecordNavigator* flagNavigator_ = nullptr;

    // The name row the rename box edits (a row of itemNames) and its name as
    // stored when the entry was chosen.
    std::optional<Recordset::Bookmark> renameRow_;
    QString renameShownName_;
    // The display flags: the bound set and the flags of its row as they were
    // shown; the boxes that differ from them are the ones the user changed.
    std::unique_ptr<Recordset> flags_;
    std::array<bool, kFlagCount> shownFlags_{};
    int shownPage_ = 0;
    bool checkingRename_ = false;
    bool finished_ = false;
    // A save found a name or flag changed by another workstation.
    bool changedElsewhere_ = false;
};

}  // namespace tolvane
