/*
 * Lets an operator be chosen from the session's operators and confirmed by password, then switches
 * the session to that name. Choosing in the list moves the operators recordset to that row through
 * findFirst, and confirm() reads the password from that current row, so the choice must come
 * first; OK stays disabled until the name is found. Once locked, reject() and done() refuse every
 * way out but acceptance. done() moves the recordset back to the session's operator before
 * closing.
 */
#include "ChangeOperatorDialog.h"
#include "ui_ChangeOperatorDialog.h"

#include "MainFrame.h"
#include "OperationLog.h"
#include "Rights.h"
#include "Session.h"
#include "storage/PasswordHash.h"
#include "storage/Schema.h"
#include "storage/Silently.h"
#include "ui/AsteriskEcho.h"
#include "ui/Dialogs.h"
#include "ui/FillComboFromField.h"
#include "ui/Twips.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace tolvane {

namespace {
const QString kName = QStringLiteral("Name");
}

ChangeOperatorDialog::ChangeOperatorDialog(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::ChangeOperatorDialog>())
{
    // No close box: the way out is OK or Cancel, and in lock mode only OK.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    ui_->setupUi(this);
    scaleDesignedGeometry(this);
    scaleDesignedGaps(ui_->windowLayout);
    scaleDesignedSpacing(ui_->operatorGrid, Qt::Vertical);
    setAsteriskEcho(ui_->TxtId);

    connect(ui_->CboCaoYuoYuan, &QComboBox::currentIndexChanged, this,
            &ChangeOperatorDialog::chooseOperator);
    connect(ui_->CmdOk, &QPushButton::clicked, this, &ChangeOperatorDialog::confirm);
    connect(ui_->CmdCancle, &QPushButton::clicked, this, &ChangeOperatorDialog::reject);
    connect(ui_->cekLock, &QCheckBox::toggled, this, [this](bool on) {
        if (on) lock();
    });

    // OK waits until chooseOperator() finds the chosen name.
    ui_->CmdOk->setEnabled(false);
    fillOperators();
    setFixedSize(sizeHint());
    ui_->CboCaoYuoYuan->setFocus();
}

ChangeOperatorDialog::~ChangeOperatorDialog() = default;

void ChangeOperatorDialog::fillOperators()
{
    // Signals are blocked so filling the list doesn't look up each name, and no entry is left
    // selected, so the operator has to pick one.
    const QSignalBlocker block(ui_->CboCaoYuoYuan);
    silently("the list keeps the operators it could read", [&] {
        if (session().operators)
            fillComboFromField(*session().operators, ui_->CboCaoYuoYuan, kName);
    });
    ui_->CboCaoYuoYuan->setCurrentIndex(-1);
}

void ChangeOperatorDialog::lock()
{
    locked_ = true;
    // Blocked so setChecked() doesn't run lock() again through toggled; the box is disabled so the
    // lock cannot be unticked, and Cancel goes with it.
    const QSignalBlocker block(ui_->cekLock);
    ui_->cekLock->setChecked(true);
    ui_->cekLock->setEnabled(false);
    ui_->CmdCancle->setEnabled(false);
}

void ChangeOperatorDialog::chooseOperator(int index)
{
    const QString name = index < 0 ? QString() : ui_->CboCaoYuoYuan->itemText(index);
    if (name.isEmpty()) return;
    bool found = false;
    silently("an operator that cannot be looked up is reported as deleted below", [&] {
        Recordset* rs = session().operators.get();
        // findFirst also makes the found row current, and confirm() reads the password from that
        // row.
        found = rs && rs->findFirst(Criteria::equals(kName, name));
    });
    ui_->CmdOk->setEnabled(found);
    if (!found) refuseDeletedOperator(name);
}

void ChangeOperatorDialog::refuseDeletedOperator(const QString& name)
{
    ui_->CmdOk->setEnabled(false);
    dialogs().message(QStringLiteral("操作员 '") + name + QStringLiteral("'已被删除!"),
                      Dialogs::Icon::None, {}, this);
}

void ChangeOperatorDialog::confirm()
{
    if (!ui_->CmdOk->isEnabled()) return;  // no operator found yet
    QVariant stored;
    bool deleted = false;
    silently("no readable password: nothing can match it", [&] {
        Recordset& rs = *session().operators;
        // A row that can no longer be read is taken as deleted and refused like a name that is not
        // found.
        deleted = !readStoredRow(rs);
        if (!deleted) stored = rs.value(QStringLiteral("PWD"));
    });
    if (deleted) return refuseDeletedOperator(ui_->CboCaoYuoYuan->currentText());
    if (!verifyPassword(stored, ui_->TxtId->text())) {
        dialogs().message(QStringLiteral("口令不正确!"), Dialogs::Icon::Warning, {}, this);
        ui_->TxtId->setFocus();
        ui_->TxtId->selectAll();
        return;
    }
    Session& s = session();
    const QString name = ui_->CboCaoYuoYuan->currentText();
    // Only the menu entry follows the operator; the toolbar button still runs
    // the command, which asks for tag4 itself.
    if (s.mainFrame) {
        if (QAction* entry = s.mainFrame->menuItem(QStringLiteral("mnuCZY")))
            entry->setEnabled(name == QString::fromUtf8(schema::kAdministrator));
    }
    s.operatorName = name;
    changed_ = true;
    writeLog(QStringLiteral("交接班"), true);
    // Status panel 3 shows the operator now current.
    if (s.mainFrame) s.mainFrame->setStatusText(3, name);
    accept();
}

void ChangeOperatorDialog::reject()
{
    // While locked, Cancel and Esc do nothing.
    if (locked_) return;
    QDialog::reject();
}

void ChangeOperatorDialog::done(int result)
{
    // Only acceptance can close a locked window.
    if (result != Accepted && locked_) return;
    // After a change this is the new operator's row, after Cancel the old one's.
    session().moveToOperator();
    QDialog::done(result);
}

}  // namespace tolvane
