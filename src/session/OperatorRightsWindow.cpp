/*
 * The dialog edits the eleven tag flags of operators rows. Choosing an operator first stores the
 * changed boxes of the row shown before. It then finds the new row by Name, re-reads it, and shows
 * its flags, keeping its bookmark and the flags as read. Only boxes that differ from those flags
 * are written. A clash with another workstation keeps the previous operator chosen and shows its
 * stored flags again. Closing stores too and can be refused. finish, also run by the destructor,
 * runs once: it releases openWindowCount and returns operators to the current operator's row.
 */
#include "OperatorRightsWindow.h"
#include "ui_OperatorRightsWindow.h"

#include "AddOperatorDialog.h"
#include "ChangedFields.h"
#include "Rights.h"
#include "Session.h"
#include "storage/EngineError.h"
#include "storage/Schema.h"
#include "storage/Silently.h"
#include "ui/Dialogs.h"
#include "ui/FillComboFromField.h"
#include "ui/ReportError.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

namespace tolvane {

namespace {

const QString kName = QStringLiteral("Name");
const QString kAdministrator = QString::fromUtf8(schema::kAdministrator);

// Box index 0 maps to column "tag1". tagColumn(4) gives "tag4", the right runOperatorRights
// checks.
QString tagColumn(int tag)
{
    return QStringLiteral("tag%1").arg(tag);
}

// Unlike the login window's lookup, this throws only when the operator table itself is gone.
Recordset& operators()
{
    Recordset* rs = session().operators.get();
    if (!rs) throw objectInvalid();
    return *rs;
}

}  // namespace

OperatorRightsWindow::OperatorRightsWindow(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::OperatorRightsWindow>())
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui_->setupUi(this);
    scaleDesignedGeometry(this);
    scaleDesignedGaps(ui_->windowLayout);
    scaleDesignedSpacing(ui_->rightsGrid, Qt::Horizontal);
    scaleDesignedSpacer(ui_->buttonGap);
    checks_ = {ui_->cekTag1, ui_->cekTag2, ui_->cekTag3, ui_->cekTag4,  ui_->cekTag5, ui_->cekTag6,
               ui_->cekTag7, ui_->cekTag8, ui_->cekTag9, ui_->cekTag10, ui_->cekTag11};

    // Only a change of index chooses, so picking the entry already shown does not reload it.
    connect(ui_->cboSysUser, &QComboBox::currentIndexChanged, this,
            &OperatorRightsWindow::chooseOperator);
    connect(ui_->cmdNewSysUser, &QPushButton::clicked, this, &OperatorRightsWindow::addOperator);
    connect(ui_->cmdDel, &QPushButton::clicked, this, &OperatorRightsWindow::deleteOperator);
    connect(ui_->cmdClose, &QPushButton::clicked, this, &QDialog::close);

    // Balanced once, in finish.
    session().openWindowCount += 1;
    ui_->cmdDel->setEnabled(false);
    // No row is shown yet, so storeShownFlags has nothing to write until an operator is chosen.
    showNoOperator();
    fillOperators();
    setFixedSize(sizeHint());
    ui_->cboSysUser->setFocus();
}

OperatorRightsWindow::~OperatorRightsWindow()
{
    // A window destroyed without done still releases openWindowCount. The result of its store is
    // ignored here.
    finish();
}

void OperatorRightsWindow::done(int result)
{
    // Rights that could not be stored keep the window open on the rights as
    // stored now, so the operator sees what is in force.
    if (!finished_ && !storeShownFlags()) return;
    finish();
    QDialog::done(result);
}

void OperatorRightsWindow::finish()
{
    if (finished_) return;
    finished_ = true;
    // After a successful store in done, shownFlags_ already matches the boxes, so this store finds
    // nothing changed.
    storeShownFlags();
    session().openWindowCount -= 1;
    // The fill and the choices moved operators to other rows.
    session().moveToOperator();
}

void OperatorRightsWindow::fillOperators()
{
    // The fill moves operators through every row; no row is chosen after it.
    const QSignalBlocker block(ui_->cboSysUser);
    try {
        fillComboFromField(operators(), ui_->cboSysUser, kName);
    } catch (...) {
        reportError();
    }
    // Leaves no operator chosen, with the boxes still cleared.
    ui_->cboSysUser->setCurrentIndex(-1);
}

void OperatorRightsWindow::showNoOperator()
{
    shownRow_.reset();
    shownIndex_ = -1;
    for (QCheckBox* box : checks_) box->setChecked(false);
    ui_->Frame1->setEnabled(false);
}

void OperatorRightsWindow::chooseOperator(int index)
{
    // Index -1, as when the list is emptied, gives an empty name and does nothing.
    const QString name = index < 0 ? QString() : ui_->cboSysUser->itemText(index);
    if (name.isEmpty()) return;
    // The previous row's changes go first; while they cannot be stored, the new choice is refused.
    if (!storeShownFlags()) {
        // The operator whose rights could not be stored stays chosen, with
        // the rights as stored now.
        const QSignalBlocker block(ui_->cboSysUser);
        // storeShownFlags has already reloaded the boxes, so only the list's choice is put back,
        // with signals blocked so this does not choose again.
        ui_->cboSysUser->setCurrentIndex(shownIndex_);
        return;
    }
    try {
        Recordset& rs = operators();
        // Both the lookup and the re-read must succeed; a row deleted since the list was filled
        // fails the re-read.
        if (rs.findFirst(Criteria::equals(kName, name)) && showStoredFlags(rs)) {
            shownIndex_ = index;
            ui_->cmdDel->setEnabled(true);
            return;
        }
    } catch (...) {
        reportError();
    }
    // The boxes must not go on showing, and storing into, the previous row.
    showNoOperator();
    ui_->cmdDel->setEnabled(false);
    dialogs().beep();
    dialogs().message(QStringLiteral("该操作员已被删除!"), Dialogs::Icon::Critical, {}, this);
}

bool OperatorRightsWindow::showStoredFlags(Recordset& rs)
{
    if (!readStoredRow(rs)) return false;
    std::array<bool, kRightCount> flags{};
    // Read into a local array first, so a throw while reading leaves shownRow_ and shownFlags_ on
    // the previous row.
    for (int i = 0; i < kRightCount; ++i) flags[static_cast<size_t>(i)] = storedFlag(rs, i);
    shownRow_ = rs.bookmark();
    shownFlags_ = flags;
    for (int i = 0; i < kRightCount; ++i)
        checks_[static_cast<size_t>(i)]->setChecked(flags[static_cast<size_t>(i)]);
    ui_->Frame1->setEnabled(true);
    return true;
}

bool OperatorRightsWindow::storedFlag(Recordset& rs, int index)
{
    const QVariant v = rs.value(tagColumn(index + 1));
    // A null flag shows as unticked.
    return !v.isNull() && v.toBool();
}

bool OperatorRightsWindow::storeShownFlags()
{
    Recordset* rs = session().operators.get();
    // With no row shown or no table there is nothing to store, and that counts as stored.
    if (!shownRow_ || !rs) return true;
    QList<ShownField> fields;
    for (int i = 0; i < kRightCount; ++i)
        fields << ShownField{tagColumn(i + 1), shownFlags_[static_cast<size_t>(i)],
                             checks_[static_cast<size_t>(i)]->isChecked()};
    try {
        rs->setBookmark(*shownRow_);
        storeChangedFields(*rs, fields);
        // A second store of the same boxes then writes nothing.
        for (int i = 0; i < kRightCount; ++i)
            shownFlags_[static_cast<size_t>(i)] = checks_[static_cast<size_t>(i)]->isChecked();
    } catch (...) {
        const EngineError failure = currentEngineError();
        if (failure.number() != engine_error::kChangedElsewhere) {
            // Not tried again for this row: the next operator or the close goes on.
            shownRow_.reset();
            reportError(failure);
            return true;
        }
        showEngineError(failure, this);
        // The boxes are reloaded from the row as stored now. A row deleted meanwhile clears them.
        silently("a row that cannot be read again is reported when it is chosen again", [&] {
            rs->setBookmark(*shownRow_);
            if (!showStoredFlags(*rs)) showNoOperator();
        });
        return false;
    }
    return true;
}

void OperatorRightsWindow::deleteOperator()
{
    const QString name = ui_->cboSysUser->currentText();
    // The system administrator, by name, cannot be deleted.
    if (name == kAdministrator) {
        dialogs().message(QStringLiteral("系统管理员不能删除!"), Dialogs::Icon::Warning, {}, this);
        return;
    }
    // No is the default answer.
    if (dialogs().question(QStringLiteral("是否真的删除 '") + name + QStringLiteral("'?"),
                           Dialogs::Icon::Question, Dialogs::Buttons::YesNo, Dialogs::Answer::No,
                           {}, this) != Dialogs::Answer::Yes)
        return;
    // Copied before showNoOperator resets shownRow_. With no row shown, nothing is deleted, but
    // the list is still refilled.
    const std::optional<Recordset::Bookmark> row = shownRow_;
    showNoOperator();  // the row goes, and its unsaved ticks with it
    ui_->cmdDel->setEnabled(false);
    silently("an operator that could not be deleted is listed again below", [&] {
        if (!row) return;
        Recordset& rs = operators();
        rs.setBookmark(*row);
        rs.remove();
    });
    // The refill and the reset to -1 choose nothing, and with no row shown nothing is stored.
    const QSignalBlocker block(ui_->cboSysUser);
    silently("the operator list keeps what it could read",
             [&] { fillComboFromField(operators(), ui_->cboSysUser, kName); });
    ui_->cboSysUser->setCurrentIndex(-1);
}

void OperatorRightsWindow::addOperator()
{
    AddOperatorDialog add(this);
    // Each name the add dialog reports is appended to the list while it runs.
    connect(&add, &AddOperatorDialog::operatorAdded, this, &OperatorRightsWindow::appendOperator);
    add.exec();
}

void OperatorRightsWindow::appendOperator(const QString& name)
{
    // Adding to an empty list would otherwise choose the new entry.
    const QSignalBlocker block(ui_->cboSysUser);
    // Putting back the earlier index, -1 for an empty list, undoes that choice.
    const int chosen = ui_->cboSysUser->currentIndex();
    ui_->cboSysUser->addItem(name);
    ui_->cboSysUser->setCurrentIndex(chosen);
}

}  // namespace tolvane
