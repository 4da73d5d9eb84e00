/*
 * Connects the login window's maintenance buttons to modal runs of the repair and backup windows,
 * and passes through the caller's compaction routine and the conversion offer.
 */
#include "StartActions.h"

#include "BackupWindow.h"
#include "ConversionOffer.h"
#include "RepairWindow.h"
#include "session/Session.h"
#include "session/LoginWindow.h"

namespace tolvane {

void runStructureCheck(QWidget* owner)
{
    RepairWindow window(owner);
    window.exec();
}

void runRestore(QWidget* owner)
{
    session().backupMode = false;
    BackupWindow window(owner);
    window.exec();
}

void installStartActions(LoginWindow& login, std::function<void()> compaction)
{
    QWidget* owner = &login;
    // The lambdas keep the login window's address, so they must not be run after that window is
    // gone.
    login.setStartAction(LoginWindow::Repair, [owner] { runStructureCheck(owner); });
    login.setStartAction(LoginWindow::Restore, [owner] { runRestore(owner); });
    login.setStartAction(LoginWindow::Compact, std::move(compaction));
    login.setEarlierFormatOffer(offerConversion);
}

}  // namespace tolvane
