#include "StartActions.h"

#include "sBeiFen.h"
#include "sRepair.h"
#include "session/Session.h"
#include "session/fEnter.h"

namespace tolvane {

void runStructureCheck(QWidget* owner)
{
    sRepair window(owner);
    window.exec();
}

void runRestore(QWidget* owner)
{
    session().bBackupMode = false;
    sBeiFen window(owner);
    window.exec();
}

void installStartActions(fEnter& login, std::function<void()> compaction)
{
    QWidget* owner = &login;
    login.setStartAction(fEnter::Repair, [owner] { runStructureCheck(owner); });
    login.setStartAction(fEnter::Restore, [owner] { runRestore(owner); });
    login.setStartAction(fEnter::Compact, std::move(compaction));
}

}  // namespace tolvane
