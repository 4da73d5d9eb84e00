#include "ChangeOperatorDialog.h"

#include "MainFrame.h"
#include "OperationLog.h"
#include "Session.h"
#include "storage/PasswordHash.h"
#include "storage/Schema.h"
#include "ui/AsteriskEcho.h"
#include "ui/Dialogs.h"
#include "ui/FillComboFromField.h"
#include "ui/Twips.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvane {

namespace {
const QString kName = QStringLiteral("Name");
}

ChangeOperatorDialog::ChangeOperatorDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sCngCZY"));
    setWindowTitle(QStringLiteral("更换操作员"));
    // No close box: the way out is OK or Cancel, and in lock mode only OK.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);

    auto* frame = new QGroupBox(QStringLiteral("选择操作员"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* nameLabel = new QLabel(QStringLiteral("操作员："), frame);
    nameLabel->setObjectName(QStringLiteral("Label1"));
    CboCaoYuoYuan_ = new QComboBox(frame);
    CboCaoYuoYuan_->setObjectName(QStringLiteral("CboCaoYuoYuan"));
    CboCaoYuoYuan_->setEditable(false);
    CboCaoYuoYuan_->setMinimumWidth(twips(2400));
    nameLabel->setBuddy(CboCaoYuoYuan_);
    auto* passwordLabel = new QLabel(QStringLiteral("口 令:"), frame);
    passwordLabel->setObjectName(QStringLiteral("Label2"));
    TxtId_ = new QLineEdit(frame);
    TxtId_->setObjectName(QStringLiteral("TxtId"));
    setAsteriskEcho(TxtId_);
    passwordLabel->setBuddy(TxtId_);
    auto* grid = new QGridLayout(frame);
    grid->setVerticalSpacing(twips(150));
    grid->addWidget(nameLabel, 0, 0, Qt::AlignRight);
    grid->addWidget(CboCaoYuoYuan_, 0, 1);
    grid->addWidget(passwordLabel, 1, 0, Qt::AlignRight);
    grid->addWidget(TxtId_, 1, 1);

    cekLock_ = new QCheckBox(QStringLiteral("锁定系统"), this);
    cekLock_->setObjectName(QStringLiteral("cekLock"));
    cekLock_->setToolTip(QStringLiteral("锁定系统后必须选中操作员输入密码后方可解开此系统"));
    CmdOk_ = new QPushButton(QStringLiteral("确定 &O"), this);
    CmdOk_->setObjectName(QStringLiteral("CmdOk"));
    CmdOk_->setDefault(true);
    CmdCancle_ = new QPushButton(QStringLiteral("取消 &C"), this);
    CmdCancle_->setObjectName(QStringLiteral("CmdCancle"));
    CmdCancle_->setAutoDefault(false);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cekLock_);
    bottom->addStretch(1);
    bottom->addWidget(CmdOk_);
    bottom->addWidget(CmdCancle_);
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(twips(240), twips(240), twips(240), twips(240));
    all->setSpacing(twips(180));
    all->addWidget(frame);
    all->addLayout(bottom);

    connect(CboCaoYuoYuan_, &QComboBox::currentIndexChanged, this, &ChangeOperatorDialog::chooseOperator);
    connect(CmdOk_, &QPushButton::clicked, this, &ChangeOperatorDialog::confirm);
    connect(CmdCancle_, &QPushButton::clicked, this, &ChangeOperatorDialog::reject);
    connect(cekLock_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) lock();
    });

    CmdOk_->setEnabled(false);
    fillOperators();
    setFixedSize(sizeHint());
    CboCaoYuoYuan_->setFocus();
}

void ChangeOperatorDialog::fillOperators()
{
    const QSignalBlocker block(CboCaoYuoYuan_);
    try {
        if (session().operators) fillComboFromField(*session().operators, CboCaoYuoYuan_, kName);
    } catch (...) {
    }
    CboCaoYuoYuan_->setCurrentIndex(-1);
}

void ChangeOperatorDialog::lock()
{
    locked_ = true;
    const QSignalBlocker block(cekLock_);
    cekLock_->setChecked(true);
    cekLock_->setEnabled(false);
    CmdCancle_->setEnabled(false);
}

void ChangeOperatorDialog::chooseOperator(int index)
{
    const QString name = index < 0 ? QString() : CboCaoYuoYuan_->itemText(index);
    if (name.isEmpty()) return;
    bool found = false;
    try {
        Recordset* rs = session().operators.get();
        found = rs && rs->findFirst(Criteria::equals(kName, name));
    } catch (...) {
    }
    CmdOk_->setEnabled(found);
    if (!found)
        dialogs().message(QStringLiteral("操作员 '") + name + QStringLiteral("'已被删除!"),
                          Dialogs::Icon::None, {}, this);
}

void ChangeOperatorDialog::confirm()
{
    if (!CmdOk_->isEnabled()) return;  // no operator found yet
    QVariant stored;
    try {
        stored = session().operators->value(QStringLiteral("PWD"));
    } catch (...) {
        // No readable password: nothing can match it.
    }
    if (!verifyPassword(stored, TxtId_->text())) {
        dialogs().message(QStringLiteral("口令不正确!"), Dialogs::Icon::Warning, {}, this);
        TxtId_->setFocus();
        TxtId_->selectAll();
        return;
    }
    Session& s = session();
    const QString name = CboCaoYuoYuan_->currentText();
    // Only the menu entry follows the operator; the toolbar button still runs
    // the command, which asks for tag4 itself.
    if (s.mainFrame) {
        if (QAction* entry = s.mainFrame->menuItem(QStringLiteral("mnuCZY")))
            entry->setEnabled(name == QString::fromUtf8(schema::kAdministrator));
    }
    s.operatorName = name;
    changed_ = true;
    writeLog(QStringLiteral("交接班"), true);
    if (s.mainFrame) s.mainFrame->setStatusText(3, name);
    accept();
}

void ChangeOperatorDialog::reject()
{
    if (locked_) return;
    QDialog::reject();
}

void ChangeOperatorDialog::done(int result)
{
    if (result != Accepted && locked_) return;
    // After a change this is the new operator's row, after Cancel the old one's.
    session().moveToOperator();
    QDialog::done(result);
}

}  // namespace tolvane
