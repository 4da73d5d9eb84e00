/*
 * Keeps at most one column chooser alive through a QPointer that Qt clears when the dialog,
 * deleted on close, goes away. showChooser reuses it or builds and centres a new one, whose
 * constructor fills the list through loadFields and readFields from the list window's record set.
 * apply writes each tick into the session's column flags by field name and then asks the list
 * window to refill.
 */
#include "ColumnChooser.h"

#include "ListWindow.h"
#include "session/MainFrame.h"
#include "session/Session.h"
#include "storage/EngineError.h"
#include "storage/Recordset.h"
#include "storage/Silently.h"
#include "ui/Dialogs.h"
#include "ui/ReportError.h"
#include "ui/Twips.h"
#include "ui_ColumnChooser.h"

#include <QPointer>

namespace tolvane {

namespace {

// The window the list window names in callingWindow when it opens the chooser.
const QString kListWindow = QStringLiteral("fPView");

QPointer<ColumnChooser>& openChooser()
{
    // QPointer becomes null once the dialog is deleted, so a closed chooser is never handed out.
    static QPointer<ColumnChooser> chooser;
    return chooser;
}

}  // namespace

ColumnChooser::ColumnChooser(QWidget* owner)
    : QDialog(owner), ui_(std::make_unique<Ui::ColumnChooser>())
{
    ui_->setupUi(this);
    scaleDesignedGeometry(this);
    // Fixed border, a close box and no minimise or maximise; as an owned
    // dialog it stays out of the task bar.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);

    connect(ui_->CmdList, &QPushButton::clicked, this, &ColumnChooser::apply);
    connect(ui_->CmdOk, &QPushButton::clicked, this, &ColumnChooser::applyAndClose);
    connect(ui_->cmdClear, &QPushButton::clicked, this, [this] { tickAll(false); });
    connect(ui_->cmdAllSel, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(ui_->CmdCanCel, &QPushButton::clicked, this, &ColumnChooser::closeWithoutApplying);

    loadFields();
    ui_->Lst->setFocus(Qt::OtherFocusReason);
}

ColumnChooser::~ColumnChooser() = default;

ColumnChooser* ColumnChooser::openInstance()
{
    ColumnChooser* chooser = openChooser();
    // A chooser that still exists but is hidden also counts as not open.
    return chooser && chooser->isVisible() ? chooser : nullptr;
}

ColumnChooser* ColumnChooser::showChooser()
{
    ColumnChooser* chooser = openInstance();
    if (!chooser) {
        QWidget* owner = session().mainFrame ? session().mainFrame->frameWidget() : nullptr;
        chooser = new ColumnChooser(owner);
        // The pointer is recorded before show, so a call made while showing finds this chooser
        // instead of building a second one.
        openChooser() = chooser;
        chooser->adjustSize();
        const QWidget* anchor = owner ? owner->window() : nullptr;
        // Only a new chooser is centred; one already open keeps where the user put it.
        if (anchor) chooser->move(anchor->geometry().center() - chooser->rect().center());
    }
    chooser->show();
    chooser->raise();
    chooser->activateWindow();
    return chooser;
}

void ColumnChooser::loadFields()
{
    ui_->Lst->clear();
    // When the chooser was not opened from the list window, its list stays empty.
    if (session().callingWindow != kListWindow) return;
    ListWindow* list = ListWindow::openInstance();
    readFields(list ? list->records() : nullptr);
}

void ColumnChooser::readFields(Recordset* rs)
{
    QListWidget* list = ui_->Lst;
    reportingFailure(
        this,
        [&] {
            // A missing record set goes to reportingFailure like any other failure and shows as a
            // critical message.
            if (!rs) throw objectInvalid();
            const Session& s = session();
            const int fields = rs->fieldCount();
            for (int i = 0; i < fields; ++i) {
                const QString name = rs->fieldName(i);
                auto* item = new QListWidgetItem(name, list);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                // Ticks are looked up by field name, so they follow the name rather than its
                // position.
                item->setCheckState(s.isColumnShown(name) ? Qt::Checked : Qt::Unchecked);
            }
            if (list->count() > 0) list->setCurrentRow(0);
        },
        Dialogs::Icon::Critical);
}

void ColumnChooser::tickAll(bool ticked)
{
    for (int k = 0; k < ui_->Lst->count(); ++k)
        ui_->Lst->item(k)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void ColumnChooser::apply()
{
    Session& s = session();
    for (int k = 0; k < ui_->Lst->count(); ++k) {
        const QListWidgetItem* item = ui_->Lst->item(k);
        // Every listed field is written, including unticked ones, which become hidden.
        s.setColumnHidden(item->text(), item->checkState() != Qt::Checked);
    }
    if (session().callingWindow != kListWindow) return;
    // The flags set above stay written even when the refill fails.
    silently("the chooser stays open and the list keeps what it shows when its refill fails", [] {
        if (ListWindow* list = ListWindow::openInstance()) list->fillList();
    });
}

void ColumnChooser::applyAndClose()
{
    apply();
    close();
}

void ColumnChooser::closeWithoutApplying()
{
    // Unapplied ticks are lost, since the dialog is deleted on close and the next opening reads
    // the flags again.
    close();
}

}  // namespace tolvane
