#include "OperatorRightsWindow.h"

#include "Session.h"
#include "AddOperatorDialog.h"
#include "storage/EngineError.h"
#include "storage/Schema.h"
#include "ui/Dialogs.h"
#include "ui/FillComboFromField.h"
#include "ui/ReportError.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvane {

namespace {

const QString kName = QStringLiteral("Name");
const QString kAdministrator = QString::fromUtf8(schema::kAdministrator);

QString tagColumn(int tag)
{
    return QStringLiteral("tag%1").arg(tag);
}

Recordset& operators()
{
    Recordset* rs = session().operators.get();
    if (!rs) throw objectInvalid();
    return *rs;
}

}  // namespace

QString OperatorRightsWindow::rightCaption(int tag)
{
    static const char* const captions[kRightCount] = {
        "系统参数设置；",    "修改用户基本资料；", "删除用户资料；",    "操作员授权；",
        "修改自定义项目1；", "修改自定义项目2；",  "修改自定义项目3；", "修改自定义项目4；",
        "修改自定义项目5；", "修改调档时间；",     "修改调档原因；",
    };
    return tag >= 1 && tag <= kRightCount ? QString::fromUtf8(captions[tag - 1]) : QString();
}

OperatorRightsWindow::OperatorRightsWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fSysUser"));
    setWindowTitle(QStringLiteral("系统操作员权限"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* label = new QLabel(QStringLiteral("选中一个操作员:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    cboSysUser_ = new QComboBox(this);
    cboSysUser_->setObjectName(QStringLiteral("cboSysUser"));
    cboSysUser_->setEditable(false);
    cboSysUser_->setMinimumWidth(twips(2400));
    label->setBuddy(cboSysUser_);

    frame_ = new QGroupBox(QStringLiteral("操作权限"), this);
    frame_->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(frame_);
    grid->setHorizontalSpacing(twips(300));
    // Down the first column, then down the second, so reading order and
    // tab order both follow tag1 ... tag11.
    const int rows = (kRightCount + 1) / 2;
    for (int i = 0; i < kRightCount; ++i) {
        auto* box = new QCheckBox(rightCaption(i + 1), frame_);
        box->setObjectName(QStringLiteral("cekTag%1").arg(i + 1));
        grid->addWidget(box, i % rows, i / rows);
        checks_[static_cast<size_t>(i)] = box;
    }

    cmdNewSysUser_ = new QPushButton(QStringLiteral("新增 &N"), this);
    cmdNewSysUser_->setObjectName(QStringLiteral("cmdNewSysUser"));
    cmdDel_ = new QPushButton(QStringLiteral("删除 &D"), this);
    cmdDel_->setObjectName(QStringLiteral("cmdDel"));
    cmdClose_ = new QPushButton(QStringLiteral("关闭 &C"), this);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    for (QPushButton* b : {cmdNewSysUser_, cmdDel_, cmdClose_}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(twips(1200));
    }

    auto* top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(cboSysUser_, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdNewSysUser_);
    buttons->addWidget(cmdDel_);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose_);
    auto* middle = new QHBoxLayout;
    middle->addWidget(frame_, 1);
    middle->addSpacing(twips(150));
    middle->addLayout(buttons);
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(twips(240), twips(240), twips(240), twips(240));
    all->setSpacing(twips(180));
    all->addLayout(top);
    all->addLayout(middle);

    connect(cboSysUser_, &QComboBox::currentIndexChanged, this, &OperatorRightsWindow::chooseOperator);
    connect(cmdNewSysUser_, &QPushButton::clicked, this, &OperatorRightsWindow::addOperator);
    connect(cmdDel_, &QPushButton::clicked, this, &OperatorRightsWindow::deleteOperator);
    connect(cmdClose_, &QPushButton::clicked, this, &QDialog::close);

    session().openWindowCount += 1;
    cmdDel_->setEnabled(false);
    showNoOperator();
    fillOperators();
    setFixedSize(sizeHint());
    cboSysUser_->setFocus();
}

OperatorRightsWindow::~OperatorRightsWindow()
{
    finish();
}

void OperatorRightsWindow::done(int result)
{
    finish();
    QDialog::done(result);
}

void OperatorRightsWindow::finish()
{
    if (finished_) return;
    finished_ = true;
    storeShownFlags();
    session().openWindowCount -= 1;
    session().moveToOperator();
}

void OperatorRightsWindow::fillOperators()
{
    // The fill moves operators through every row; no row is chosen after it.
    const QSignalBlocker block(cboSysUser_);
    try {
        fillComboFromField(operators(), cboSysUser_, kName);
    } catch (...) {
        reportError();
    }
    cboSysUser_->setCurrentIndex(-1);
}

void OperatorRightsWindow::showNoOperator()
{
    shownRow_.reset();
    for (QCheckBox* box : checks_) box->setChecked(false);
    frame_->setEnabled(false);
}

void OperatorRightsWindow::chooseOperator(int index)
{
    const QString name = index < 0 ? QString() : cboSysUser_->itemText(index);
    if (name.isEmpty()) return;
    storeShownFlags();
    try {
        Recordset& rs = operators();
        if (rs.findFirst(Criteria::equals(kName, name))) {
            std::array<bool, kRightCount> flags{};
            for (int i = 0; i < kRightCount; ++i) {
                const QVariant v = rs.value(tagColumn(i + 1));
                flags[static_cast<size_t>(i)] = !v.isNull() && v.toBool();
            }
            shownRow_ = rs.bookmark();
            for (int i = 0; i < kRightCount; ++i)
                checks_[static_cast<size_t>(i)]->setChecked(flags[static_cast<size_t>(i)]);
            frame_->setEnabled(true);
            cmdDel_->setEnabled(true);
            return;
        }
    } catch (...) {
        reportError();
    }
    // The boxes must not go on showing, and storing into, the previous row.
    showNoOperator();
    cmdDel_->setEnabled(false);
    dialogs().beep();
    dialogs().message(QStringLiteral("该操作员已被删除!"), Dialogs::Icon::Critical, {}, this);
}

void OperatorRightsWindow::storeShownFlags()
{
    if (!shownRow_) return;
    const Recordset::Bookmark row = *shownRow_;
    shownRow_.reset();
    Recordset* rs = session().operators.get();
    if (!rs) return;
    try {
        rs->setBookmark(row);
        bool changed = false;
        for (int i = 0; i < kRightCount && !changed; ++i) {
            const QVariant v = rs->value(tagColumn(i + 1));
            changed = (!v.isNull() && v.toBool()) != checks_[static_cast<size_t>(i)]->isChecked();
        }
        if (!changed) return;
        rs->edit();
        for (int i = 0; i < kRightCount; ++i)
            rs->setValue(tagColumn(i + 1), checks_[static_cast<size_t>(i)]->isChecked());
        rs->update();
    } catch (...) {
        if (rs->isOpen() && rs->isChangePending()) rs->cancelUpdate();
        reportError();
    }
}

void OperatorRightsWindow::deleteOperator()
{
    const QString name = cboSysUser_->currentText();
    if (name == kAdministrator) {
        dialogs().message(QStringLiteral("系统管理员不能删除!"), Dialogs::Icon::Warning, {}, this);
        return;
    }
    if (dialogs().question(QStringLiteral("是否真的删除 '") + name + QStringLiteral("'?"),
                           Dialogs::Icon::Question, Dialogs::Buttons::YesNo, Dialogs::Answer::No,
                           {}, this) != Dialogs::Answer::Yes)
        return;
    const std::optional<Recordset::Bookmark> row = shownRow_;
    showNoOperator();  // the row goes, and its unsaved ticks with it
    cmdDel_->setEnabled(false);
    try {
        if (row) {
            Recordset& rs = operators();
            rs.setBookmark(*row);
            rs.remove();
        }
    } catch (...) {
    }
    const QSignalBlocker block(cboSysUser_);
    try {
        fillComboFromField(operators(), cboSysUser_, kName);
    } catch (...) {
    }
    cboSysUser_->setCurrentIndex(-1);
}

void OperatorRightsWindow::addOperator()
{
    AddOperatorDialog add(this);
    connect(&add, &AddOperatorDialog::operatorAdded, this, &OperatorRightsWindow::appendOperator);
    add.exec();
}

void OperatorRightsWindow::appendOperator(const QString& name)
{
    // Adding to an empty list would otherwise choose the new entry.
    const QSignalBlocker block(cboSysUser_);
    const int chosen = cboSysUser_->currentIndex();
    cboSysUser_->addItem(name);
    cboSysUser_->setCurrentIndex(chosen);
}

}  // namespace tolvane
