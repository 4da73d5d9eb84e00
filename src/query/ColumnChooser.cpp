#include "ColumnChooser.h"

#include "ListWindow.h"
#include "session/MainFrame.h"
#include "session/Session.h"
#include "storage/EngineError.h"
#include "storage/Recordset.h"
#include "ui/Dialogs.h"
#include "ui/ReportError.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvane {

namespace {

// The window the list window names in callingWindow when it opens the chooser.
const QString kListWindow = QStringLiteral("fPView");

QPointer<ColumnChooser>& openChooser()
{
    static QPointer<ColumnChooser> chooser;
    return chooser;
}

}  // namespace

ColumnChooser::ColumnChooser(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("fToList"));
    setWindowTitle(QStringLiteral("输出列表项"));
    // Fixed border, a close box and no minimise or maximise; as an owned
    // dialog it stays out of the task bar.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    Lst = new QListWidget(this);
    Lst->setObjectName(QStringLiteral("Lst"));
    Lst->setFixedSize(twipsSize(3000, 3400));

    struct Button {
        QPushButton** control;
        const char* name;
        const char* caption;
        const char* tip;
        void (ColumnChooser::*click)();
    };
    const Button buttons[] = {
        {&CmdList, "CmdList", "输出 &T", "输出已选项到列表", &ColumnChooser::apply},
        {&CmdOk, "CmdOk", "确定 &O", "输出已选项到列表并关闭窗口", &ColumnChooser::applyAndClose},
        {&cmdClear, "cmdClear", "重选 &R", nullptr, nullptr},
        {&cmdAllSel, "cmdAllSel", "全选 &A", nullptr, nullptr},
        {&CmdCanCel, "CmdCanCel", "关闭 &C", nullptr, &ColumnChooser::closeWithoutApplying},
    };
    auto* column = new QVBoxLayout;
    column->setSpacing(twips(120));
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QString::fromUtf8(b.name));
        if (b.tip) button->setToolTip(QString::fromUtf8(b.tip));
        button->setFixedSize(twipsSize(1100, 360));
        button->setAutoDefault(false);
        if (b.click) connect(button, &QPushButton::clicked, this, b.click);
        column->addWidget(button);
        *b.control = button;
    }
    column->addStretch(1);
    connect(cmdClear, &QPushButton::clicked, this, [this] { tickAll(false); });
    connect(cmdAllSel, &QPushButton::clicked, this, [this] { tickAll(true); });
    CmdList->setDefault(true);

    auto* all = new QHBoxLayout(this);
    all->setContentsMargins(twips(180), twips(180), twips(180), twips(180));
    all->setSpacing(twips(180));
    all->addWidget(Lst);
    all->addLayout(column);
    all->setSizeConstraint(QLayout::SetFixedSize);

    loadFields();
    Lst->setFocus(Qt::OtherFocusReason);
}

ColumnChooser* ColumnChooser::openInstance()
{
    ColumnChooser* chooser = openChooser();
    return chooser && chooser->isVisible() ? chooser : nullptr;
}

ColumnChooser* ColumnChooser::showChooser()
{
    ColumnChooser* chooser = openInstance();
    if (!chooser) {
        QWidget* owner = session().mainFrame ? session().mainFrame->frameWidget() : nullptr;
        chooser = new ColumnChooser(owner);
        openChooser() = chooser;
        chooser->adjustSize();
        const QWidget* anchor = owner ? owner->window() : nullptr;
        if (anchor) chooser->move(anchor->geometry().center() - chooser->rect().center());
    }
    chooser->show();
    chooser->raise();
    chooser->activateWindow();
    return chooser;
}

void ColumnChooser::loadFields()
{
    Lst->clear();
    if (session().callingWindow != kListWindow) return;
    ListWindow* list = ListWindow::openInstance();
    readFields(list ? list->rFill() : nullptr);
}

void ColumnChooser::readFields(Recordset* rs)
{
    try {
        if (!rs) throw objectInvalid();
        Session& s = session();
        const int fields = rs->fieldCount();
        if (static_cast<int>(s.columnHidden.size()) <= fields) s.resetColumnFlags(fields);
        for (int i = 0; i < fields; ++i) {
            auto* item = new QListWidgetItem(rs->fieldName(i), Lst);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(s.isColumnShown(i) ? Qt::Checked : Qt::Unchecked);
        }
        if (Lst->count() > 0) Lst->setCurrentRow(0);
    } catch (...) {
        dialogs().message(currentEngineError().description(), Dialogs::Icon::Critical, {}, this);
    }
}

void ColumnChooser::tickAll(bool bSel)
{
    for (int k = 0; k < Lst->count(); ++k)
        Lst->item(k)->setCheckState(bSel ? Qt::Checked : Qt::Unchecked);
}

void ColumnChooser::apply()
{
    std::vector<bool>& flags = session().columnHidden;
    for (int k = 0; k < Lst->count(); ++k) {
        // A fill from another record set in the meantime may have made the
        // flags shorter than the list; positions past their end stay shown.
        if (static_cast<size_t>(k) >= flags.size()) break;
        flags[static_cast<size_t>(k)] = Lst->item(k)->checkState() != Qt::Checked;
    }
    if (session().callingWindow != kListWindow) return;
    try {
        if (ListWindow* list = ListWindow::openInstance()) list->fillList();
    } catch (...) {
    }
}

void ColumnChooser::applyAndClose()
{
    apply();
    close();
}

void ColumnChooser::closeWithoutApplying()
{
    close();
}

}  // namespace tolvane
