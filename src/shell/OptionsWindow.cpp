#include "OptionsWindow.h"

#include "archive/RecordNavigator.h"
#include "maintenance/AutoBackup.h"
#include "session/ChangedFields.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "storage/EngineError.h"
#include "storage/Schema.h"
#include "storage/Silently.h"
#include "ui/Dialogs.h"
#include "ui/ReportError.h"
#include "ui_OptionsWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTabBar>

namespace tolvane {

namespace {

const QString kItemKey = QStringLiteral("Item");
const QString kItemName = QStringLiteral("项目名称");

// Display box of each custom item, Item1 ... Item5.
constexpr int kItemBox[5] = {11, 12, 13, 15, 14};

Recordset* itemNames()
{
    return session().itemNames.get();
}

QString escapeMnemonic(QString text)
{
    return text.replace(u'&', QStringLiteral("&&"));
}

}  // namespace

OptionsWindow::~OptionsWindow()
{
    finish();
}

void OptionsWindow::done(int result)
{
    // A name or flag another workstation changed meanwhile keeps the window
    // open on what is stored now.
    if (!finish()) return;
    QDialog::done(result);
}

bool OptionsWindow::finish()
{
    if (finished_) return true;
    finished_ = true;
    changedElsewhere_ = false;
    // A name typed and confirmed with Enter or Esc has not left its box;
    // the list already shows it, so it is kept as if the box had been left.
    if (renameRow_ && renameEdit_->isEnabled() && !renameEdit_->text().isEmpty()) storeRename();
    storeFlags();
    finished_ = !changedElsewhere_;
    return finished_;
}

// Opening. Every step stands alone: what cannot be read keeps its default.

void OptionsWindow::loadSettings()
{
    silently("settings that cannot be read keep their defaults", [&] {
        SettingsStore& settings = session().settings();
        titleEdit_->setText(setting::title(settings));
        // Read as the shutdown reads it, so the box shows what will happen.
        autoBackupBox_->setChecked(autoBackupIsOn(settings));
        backupFolderEdit_->setText(setting::backUpPath(settings));
    });
}

void OptionsWindow::bindDisplayFlags()
{
    try {
        Session& s = session();
        if (!s.database) throw objectInvalid();
        flags_ = Recordset::open(*s.database, QString::fromUtf8(schema::kDisplayFlagsTable));
        if (!flags_->isEmpty()) flags_->moveFirst();
        flagNavigator_->setRecordset(flags_.get());
    } catch (...) {
        flags_.reset();
    }
    showFlags();
}

void OptionsWindow::loadItemNames()
{
    silently("item names that cannot be read leave the list as far as it got", [&] {
        Session& s = session();
        if (!s.database) return;
        // The archive window opens the shared set; without it we open it.
        if (!s.itemNames)
            s.itemNames = Recordset::open(*s.database, QString::fromUtf8(schema::kItemTable));
        Recordset& names = *s.itemNames;
        if (names.isEmpty()) return;
        for (names.moveFirst(); !names.eof(); names.moveNext()) {
            auto* entry = new QListWidgetItem(names.value(kItemName).toString(), itemList_);
            entry->setData(Qt::UserRole, names.bookmark());
            showItemName();
        }
    });
}

void OptionsWindow::showItemName()
{
    silently("a name that cannot be read leaves its display box as it was", [&] {
        Recordset* names = itemNames();
        if (!names || !names->hasCurrent()) return;
        const QString key = names->value(kItemKey).toString();
        for (int i = 1; i <= 5; ++i) {
            if (key == QStringLiteral("Item%1").arg(i))
                flagBoxes_[static_cast<size_t>(kItemBox[i - 1])]->setText(
                    escapeMnemonic(names->value(kItemName).toString()));
        }
    });
}

// Pages.

int OptionsWindow::currentPage() const
{
    return shownPage_;
}

bool OptionsWindow::selectPage(int index)
{
    ui_->tbsOptions->setCurrentIndex(index);
    return shownPage_ == index;
}

void OptionsWindow::nextTab()
{
    selectPage((ui_->tbsOptions->currentIndex() + 1) % kPageCount);
}

void OptionsWindow::tabChanged(int index)
{
    if (index < 0 || index == shownPage_) return;
    // Leaving the names page leaves the rename box.
    if (shownPage_ == 1 && !leaveRename()) {
        const QSignalBlocker block(ui_->tbsOptions);
        ui_->tbsOptions->setCurrentIndex(shownPage_);
        return;
    }
    shownPage_ = index;
    ui_->fraPages->setCurrentIndex(index);
    for (int i = 0; i < kPageCount; ++i) pages_[static_cast<size_t>(i)]->setEnabled(i == index);
    QWidget* first[kPageCount] = {titleEdit_, itemList_, flagBoxes_[0]};
    first[index]->setFocus(Qt::TabFocusReason);
}

// Page 1.

void OptionsWindow::browseBackupFolder()
{
    std::optional<QString> folder;
    silently("a folder browser that cannot open counts as cancelled", [&] {
        folder = dialogs().folder(QStringLiteral("请选择数据备份路径："), backupFolderEdit_->text(),
                                  this);
    });
    // No folder means the program's own folder.
    backupFolderEdit_->setText(folder && !folder->isEmpty() ? QDir::toNativeSeparators(*folder)
                                                            : QString());
}

void OptionsWindow::storeSettings()
{
    SettingsStore& settings = session().settings();
    setting::setAutoBackUp(settings, autoBackupBox_->isChecked());
    setting::setBackUpPath(settings, backupFolderEdit_->text());
    setting::setTitle(settings, titleEdit_->text());
}

// Page 2. Each list entry carries its row of itemNames, so two items of
// the same name are still told apart.

void OptionsWindow::entryChosen()
{
    if (checkingRename_ || finished_) return;
    const int chosen = itemList_->currentRow();
    if (renameRow_ && renameEdit_->isEnabled() && renameEdit_->text().isEmpty()) {
        // A refused empty name keeps its entry until it has a name again.
        for (int i = 0; i < itemList_->count(); ++i) {
            if (itemList_->item(i)->data(Qt::UserRole).toLongLong() != *renameRow_) continue;
            if (i != chosen) {
                const QSignalBlocker block(itemList_);
                itemList_->setCurrentRow(i);
            }
        }
        renameEdit_->setFocus(Qt::OtherFocusReason);
        return;
    }
    renameRow_.reset();
    QListWidgetItem* entry = itemList_->currentItem();
    if (entry && entry->isSelected()) {
        renameEdit_->setText(entry->text());
        silently("an entry whose row cannot be found is not renamed", [&] {
            Recordset* names = itemNames();
            if (!names) throw objectInvalid();
            const Recordset::Bookmark row = entry->data(Qt::UserRole).toLongLong();
            names->setBookmark(row);
            if (names->hasCurrent()) renameRow_ = row;
            showStoredName();
        });
    }
    renameEdit_->setEnabled(renameRow_.has_value());
    if (!renameRow_) renameEdit_->clear();
}

void OptionsWindow::showStoredName()
{
    Recordset* names = itemNames();
    if (!names || !renameRow_) return;
    names->setBookmark(*renameRow_);
    // Another workstation may have renamed the item since the list was read.
    if (!readStoredRow(*names)) {
        renameRow_.reset();
        return;
    }
    renameShownName_ = names->value(kItemName).toString();
    renameEdit_->setText(renameShownName_);
    for (int i = 0; i < itemList_->count(); ++i)
        if (itemList_->item(i)->data(Qt::UserRole).toLongLong() == *renameRow_)
            itemList_->item(i)->setText(renameShownName_);
    showItemName();
}

void OptionsWindow::renameTyped(const QString& text)
{
    QListWidgetItem* entry = itemList_->currentItem();
    if (entry && entry->isSelected()) entry->setText(text);
}

bool OptionsWindow::leaveRename()
{
    if (checkingRename_ || !renameRow_ || !renameEdit_->isEnabled()) return true;
    if (renameEdit_->text().isEmpty()) {
        checkingRename_ = true;
        dialogs().message(QStringLiteral("必需输入名称！"), Dialogs::Icon::Warning, {}, this);
        checkingRename_ = false;
        renameEdit_->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return storeRename();
}

bool OptionsWindow::storeRename()
{
    Recordset* names = itemNames();
    if (!names || !renameRow_) return true;
    try {
        names->setBookmark(*renameRow_);
        storeChangedFields(*names, {{kItemName, renameShownName_, renameEdit_->text()}});
        renameShownName_ = renameEdit_->text();
        showItemName();
        return true;
    } catch (...) {
        const EngineError failure = currentEngineError();
        checkingRename_ = true;
        if (failure.number() == engine_error::kChangedElsewhere) {
            changedElsewhere_ = true;
            showEngineError(failure, this);
            silently("a name that cannot be read again keeps what the box shows",
                     [&] { showStoredName(); });
        } else {
            reportError(failure);
        }
        checkingRename_ = false;
        return false;
    }
}

bool OptionsWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == renameEdit_ && event->type() == QEvent::FocusOut && !finished_) {
        // Only a move within this window leaves the box; another window
        // (a message box, another program) taking the focus does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            reason != Qt::MenuBarFocusReason && isVisible())
            leaveRename();
    }
    return QDialog::eventFilter(watched, event);
}

// Page 3: the boxes are bound to the current row of flags_; what the user
// changes is stored when the navigator leaves the row and when the window
// closes.

void OptionsWindow::showFlags()
{
    constexpr auto kUnbound = "a flag that cannot be read shows its box cleared and disabled";
    bool onRow = false;
    silently(kUnbound, [&] { onRow = flags_ && flags_->hasCurrent(); });
    for (int i = 0; i < kFlagCount; ++i) {
        QCheckBox* box = flagBoxes_[static_cast<size_t>(i)];
        bool value = false;
        const bool bound = onRow && silently(kUnbound, [&] {
                               const QVariant v = flags_->value(flagColumn(i));
                               value = !v.isNull() && v.toBool();
                           });
        box->setChecked(value);
        box->setEnabled(bound);
        shownFlags_[static_cast<size_t>(i)] = value;
    }
}

void OptionsWindow::storeFlags()
{
    if (!flags_) return;
    QList<ShownField> fields;
    for (int i = 0; i < kFlagCount; ++i)
        fields << ShownField{flagColumn(i), shownFlags_[static_cast<size_t>(i)],
                             flagBoxes_[static_cast<size_t>(i)]->isChecked()};
    try {
        storeChangedFields(*flags_, fields);
        for (int i = 0; i < kFlagCount; ++i)
            shownFlags_[static_cast<size_t>(i)] = flagBoxes_[static_cast<size_t>(i)]->isChecked();
    } catch (...) {
        const EngineError failure = currentEngineError();
        if (failure.number() != engine_error::kChangedElsewhere) return reportError(failure);
        changedElsewhere_ = true;
        showEngineError(failure, this);
        silently("flags that cannot be read again show their boxes cleared",
                 [&] { flags_->refresh(); });
        showFlags();
    }
}

}  // namespace tolvane
