#include "AddOperatorDialog.h"

#include "Session.h"
#include "storage/EngineError.h"
#include "storage/PasswordHash.h"
#include "ui/AsteriskEcho.h"
#include "ui/Dialogs.h"
#include "ui/ReportError.h"
#include "ui/Twips.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvane {

AddOperatorDialog::AddOperatorDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sAddUser"));
    setWindowTitle(QStringLiteral("操作员"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto edit = [this](const char* name, bool masked) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(twips(2400));
        if (masked) setAsteriskEcho(e);
        return e;
    };
    TxtUser_ = edit("TxtUser", false);
    TxtUser_->setMaxLength(50);
    txtPWD_ = edit("txtPWD", true);
    txtPWD2_ = edit("txtPWD2", true);

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(twips(150));
    const std::pair<const char*, QLineEdit*> rows[] = {
        {"操作员姓名：", TxtUser_}, {"操作员密码:", txtPWD_}, {"确认密码：", txtPWD2_}};
    int row = 0;
    for (const auto& [caption, box] : rows) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        label->setObjectName(QStringLiteral("Label%1").arg(row + 1));
        label->setBuddy(box);
        grid->addWidget(label, row, 0, Qt::AlignRight);
        grid->addWidget(box, row, 1);
        ++row;
    }

    CmdAdd_ = new QPushButton(QStringLiteral("确定 &O"), this);
    CmdAdd_->setObjectName(QStringLiteral("CmdAdd"));
    CmdAdd_->setDefault(true);
    CmdCanCel_ = new QPushButton(QStringLiteral("取消 &C"), this);
    CmdCanCel_->setObjectName(QStringLiteral("CmdCanCel"));
    CmdCanCel_->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CmdAdd_);
    buttons->addWidget(CmdCanCel_);

    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(twips(300), twips(300), twips(300), twips(240));
    all->setSpacing(twips(240));
    all->addLayout(grid);
    all->addLayout(buttons);

    connect(CmdAdd_, &QPushButton::clicked, this, &AddOperatorDialog::add);
    // Esc and Cancel leave without storing anything.
    connect(CmdCanCel_, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(sizeHint());
    TxtUser_->setFocus();
}

void AddOperatorDialog::refuse(const QString& text, QLineEdit* focus, bool selectAll)
{
    dialogs().message(text, Dialogs::Icon::Warning, {}, this);
    focus->setFocus();
    if (selectAll) focus->selectAll();
}

void AddOperatorDialog::add()
{
    const QString name = TxtUser_->text();
    const QString password = txtPWD_->text();
    // Names are kept exactly as typed; only a blank start is refused, so
    // trailing spaces make a different name.
    if (name.isEmpty() || name.front().isSpace())
        return refuse(QStringLiteral("操作员名称不正确，第一个字不能为空！"), TxtUser_, true);
    if (password.isEmpty()) return refuse(QStringLiteral("必须输入密码!"), txtPWD_, false);
    if (txtPWD2_->text() != password)
        return refuse(QStringLiteral("不能确认密码!"), txtPWD2_, true);

    Recordset* rs = session().operators.get();
    try {
        if (!rs) throw objectInvalid();
        const QString hash = hashPassword(password);
        rs->addNew();
        rs->setValue(QStringLiteral("Name"), name);
        rs->setValue(QStringLiteral("PWD"), hash);
        rs->update();
    } catch (...) {
        const EngineError e = currentEngineError();
        // Nothing of the refused row may linger for the next edit of the set.
        try {
            if (rs && rs->isOpen() && rs->isChangePending()) rs->cancelUpdate();
        } catch (...) {
        }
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
