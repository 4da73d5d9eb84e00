/*
 * A column chooser dialog that is not modal, and of which at most one tracked copy exists at a
 * time. It lists the field names of the list window's record set as check boxes, each checked when
 * its column is shown. It writes the choice back into session().bColHidden, where a true flag
 * hides a column, and then asks the list window to rebuild its list. It loads the fields only when
 * session().sCallForm names the list window; opened from anywhere else, the list stays empty.
 */
#include "fToList.h"

#include "fPView.h"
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

// The window the list window names in sCallForm when it opens the chooser.
const QString kListWindow = QStringLiteral("fPView");

QPointer<fToList>& openChooser()
{
    // The QPointer turns null once the dialog is deleted, which WA_DeleteOnClose brings about on
    // close, so showChooser builds a fresh dialog the next time.
    static QPointer<fToList> chooser;
    return chooser;
}

}  // namespace

fToList::fToList(QWidget* owner) : QDialog(owner)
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
        void (fToList::*click)();
    };
    // Buttons with no handler here get one below: cmdClear and cmdAllSel call DoSel with an
    // argument, and a member pointer with no arguments cannot carry it.
    const Button buttons[] = {
        {&CmdList, "CmdList", "输出 &T", "输出已选项到列表", &fToList::CmdList_Click},
        {&CmdOk, "CmdOk", "确定 &O", "输出已选项到列表并关闭窗口", &fToList::CmdOk_Click},
        {&cmdClear, "cmdClear", "重选 &R", nullptr, nullptr},
        {&cmdAllSel, "cmdAllSel", "全选 &A", nullptr, nullptr},
        {&CmdCanCel, "CmdCanCel", "关闭 &C", nullptr, &fToList::CmdCanCel_Click},
    };
    auto* column = new QVBoxLayout;
    column->setSpacing(twips(120));
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QString::fromUtf8(b.name));
        if (b.tip) button->setToolTip(QString::fromUtf8(b.tip));
        button->setFixedSize(twipsSize(1100, 360));
        // Without this, a focused push button in a dialog would take Enter; this way Enter always
        // reaches CmdList, the default button.
        button->setAutoDefault(false);
        if (b.click) connect(button, &QPushButton::clicked, this, b.click);
        column->addWidget(button);
        *b.control = button;
    }
    column->addStretch(1);
    connect(cmdClear, &QPushButton::clicked, this, [this] { DoSel(false); });
    connect(cmdAllSel, &QPushButton::clicked, this, [this] { DoSel(true); });
    CmdList->setDefault(true);

    auto* all = new QHBoxLayout(this);
    all->setContentsMargins(twips(180), twips(180), twips(180), twips(180));
    all->setSpacing(twips(180));
    all->addWidget(Lst);
    all->addLayout(column);
    // The dialog's size follows the layout's size hint, so it cannot be resized.
    all->setSizeConstraint(QLayout::SetFixedSize);

    // The check boxes reflect the flags as they stand at construction; showChooser only raises a
    // chooser that is already open, without reloading it.
    loadFields();
    Lst->setFocus(Qt::OtherFocusReason);
}

fToList* fToList::openInstance()
{
    fToList* chooser = openChooser();
    // A hidden chooser counts as not open, so showChooser replaces it with a new one.
    return chooser && chooser->isVisible() ? chooser : nullptr;
}

fToList* fToList::showChooser()
{
    fToList* chooser = openInstance();
    if (!chooser) {
        QWidget* owner = session().mainFrame ? session().mainFrame->frameWidget() : nullptr;
        chooser = new fToList(owner);
        openChooser() = chooser;
        chooser->adjustSize();
        const QWidget* anchor = owner ? owner->window() : nullptr;
        // Centres the chooser on the owner's top-level window; without an owner it stays where the
        // window system puts it.
        if (anchor) chooser->move(anchor->geometry().center() - chooser->rect().center());
    }
    chooser->show();
    chooser->raise();
    chooser->activateWindow();
    return chooser;
}

void fToList::loadFields()
{
    Lst->clear();
    if (session().sCallForm != kListWindow) return;
    fPView* list = fPView::openInstance();
    DoAddFieldName(list ? list->rFill() : nullptr);
}

void fToList::DoAddFieldName(Recordset* rs)
{
    try {
        if (!rs) throw objectInvalid();
        Session& s = session();
        const int fields = rs->fieldCount();
        // The flags are kept only when they are longer than the field count: with 5 fields, 5
        // flags are reset as well.
        if (static_cast<int>(s.bColHidden.size()) <= fields) s.resetColumnFlags(fields);
        for (int i = 0; i < fields; ++i) {
            auto* item = new QListWidgetItem(rs->fieldName(i), Lst);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(s.isColumnShown(i) ? Qt::Checked : Qt::Unchecked);
        }
        if (Lst->count() > 0) Lst->setCurrentRow(0);
    } catch (...) {
        // Every failure, including the missing record set thrown as objectInvalid above, ends here
        // as the engine error's description.
        dialogs().message(currentEngineError().description(), Dialogs::Icon::Critical, {}, this);
    }
}

void fToList::DoSel(bool bSel)
{
    for (int k = 0; k < Lst->count(); ++k)
        Lst->item(k)->setCheckState(bSel ? Qt::Checked : Qt::Unchecked);
}

void fToList::CmdList_Click()
{
    std::vector<bool>& flags = session().bColHidden;
    for (int k = 0; k < Lst->count(); ++k) {
        // A fill from another record set in the meantime may have made the
        // flags shorter than the list; positions past their end stay shown.
        if (static_cast<size_t>(k) >= flags.size()) break;
        // The flag records hiding, so it is the negation of the check: an unchecked box stores
        // true.
        flags[static_cast<size_t>(k)] = Lst->item(k)->checkState() != Qt::Checked;
    }
    // The flags are saved whoever opened the chooser; only a chooser opened by the list window
    // refills it.
    if (session().sCallForm != kListWindow) return;
    try {
        // A failing refill is dropped quietly, and the flags stay as written.
        if (fPView* list = fPView::openInstance()) list->doListFill();
    } catch (...) {
    }
}

void fToList::CmdOk_Click()
{
    // Applies first, then closes, which also deletes the dialog.
    CmdList_Click();
    close();
}

void fToList::CmdCanCel_Click()
{
    close();
}

}  // namespace tolvane
