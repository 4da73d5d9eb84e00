/*
 * Checks the name and the twice-typed password, then stores a new row holding the password's hash
 * through the session's operators recordset, and on success emits operatorAdded and accepts. A
 * refused entry keeps the window open with focus on the field at fault. A failed store shows the
 * reason and closes the window as rejected.
 */
#include "AddOperatorDialog.h"
#include "ui_AddOperatorDialog.h"

#include "Session.h"
#include "storage/EngineError.h"
#include "storage/PasswordHash.h"
#include "storage/Silently.h"
#include "ui/AsteriskEcho.h"
#include "ui/Dialogs.h"
#include "ui/ReportError.h"
#include "ui/Twips.h"

#include <QLineEdit>
#include <QPushButton>

namespace tolvane {

AddOperatorDialog::AddOperatorDialog(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::AddOperatorDialog>())
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui_->setupUi(this);
    scaleDesignedGeometry(this);
    scaleDesignedGaps(ui_->windowLayout);
    scaleDesignedSpacing(ui_->fieldGrid, Qt::Vertical);
    setAsteriskEcho(ui_->txtPWD);
    setAsteriskEcho(ui_->txtPWD2);

    connect(ui_->CmdAdd, &QPushButton::clicked, this, &AddOperatorDialog::add);
    // Esc and Cancel leave without storing anything.
    connect(ui_->CmdCanCel, &QPushButton::clicked, this, &QDialog::reject);
    // The size is fixed to the layout's hint, taken after the scaling above.
    setFixedSize(sizeHint());
    ui_->TxtUser->setFocus();
}

AddOperatorDialog::~AddOperatorDialog() = default;

void AddOperatorDialog::refuse(const QString& text, QLineEdit* focus, bool selectAll)
{
    dialogs().message(text, Dialogs::Icon::Warning, {}, this);
    focus->setFocus();
    if (selectAll) focus->selectAll();
}

void AddOperatorDialog::add()
{
    const QString name = ui_->TxtUser->text();
    const QString password = ui_->txtPWD->text();
    // Names are kept exactly as typed; only a blank start is refused, so
    // trailing spaces make a different name.
    if (name.isEmpty() || name.front().isSpace())
        return refuse(QStringLiteral("操作员名称不正确，第一个字不能为空！"), ui_->TxtUser, true);
    // Checks run in field order, so the first faulty field is the one reported and focused.
    if (password.isEmpty()) return refuse(QStringLiteral("必须输入密码!"), ui_->txtPWD, false);
    if (ui_->txtPWD2->text() != password)
        return refuse(QStringLiteral("不能确认密码!"), ui_->txtPWD2, true);

    Recordset* rs = session().operators.get();
    try {
        if (!rs) throw objectInvalid();
        // The hash is made before addNew(), so a failure there leaves no row started.
        const QString hash = hashPassword(password);
        rs->addNew();
        rs->setValue(QStringLiteral("Name"), name);
        rs->setValue(QStringLiteral("PWD"), hash);
        rs->update();
    } catch (...) {
        // A duplicate name gets its own message naming the operator, and any other failure shows
        // the engine's text; either way the window is rejected and operatorAdded is not emitted.
        const EngineError e = currentEngineError();
        // Nothing of the refused row may linger for the next edit of the set.
        silently("the failure of the add itself is the one shown", [&] {
            if (rs && rs->isOpen() && rs->isChangePending()) rs->cancelUpdate();
        });
        const QString text =
            e.number() == engine_error::kDuplicateKey
                ? QStringLiteral("重复的操作员'") + name + QStringLiteral("' 取消增加!")
                : e.description();
        dialogs().message(text + QString::fromUtf8(kContactDeveloper), Dialogs::Icon::Critical, {},
                          this);
        reject();
        return;
    }
    emit operatorAdded(name);
    accept();
}

}  // namespace tolvane
