/*
 * The main window's operator commands. The rights window is guarded by the tag4 right and followed
 * by a log row. A password change asks for the new password twice and stores its hash on the
 * current operator's row. The change-of-operator window is refused while openWindowCount is
 * non-zero.
 */
#include "OperatorCommands.h"

#include "ChangeOperatorDialog.h"
#include "OperationLog.h"
#include "OperatorRightsWindow.h"
#include "Rights.h"
#include "Session.h"
#include "storage/EngineError.h"
#include "storage/PasswordHash.h"
#include "storage/Silently.h"
#include "ui/Dialogs.h"
#include "ui/ReportError.h"

namespace tolvane {

bool runOperatorRights(QWidget* parent)
{
    // A refused right returns false and writes no log row.
    if (!hasRight(QStringLiteral("tag4"), QStringLiteral("操作员授权"), true)) return false;
    {
        // Scoped so the window is destroyed, running its finish, before the log row is written.
        OperatorRightsWindow window(parent);
        window.exec();
    }
    writeLog(QStringLiteral("操作员授权"), true);
    return true;
}

namespace {

// The new password, or nothing when the operator gives up. Typed hidden and
// therefore twice, so a slip of the finger cannot lock the operator out.
std::optional<QString> askNewPassword(QWidget* parent)
{
    for (;;) {
        // A cancelled input counts as an empty password.
        const QString first = dialogs()
                                  .inputText(QStringLiteral("请输入新口令:"), {}, true, {}, parent)
                                  .value_or(QString());
        if (first.isEmpty()) {
            // Yes, the default, asks again; any other answer gives up with nothing changed.
            if (dialogs().question(QStringLiteral("口令为空,没有改变口令，重输吗?"),
                                   Dialogs::Icon::Question, Dialogs::Buttons::YesNo,
                                   Dialogs::Answer::Yes, {}, parent) != Dialogs::Answer::Yes)
                return std::nullopt;
            continue;
        }
        const QString second = dialogs()
                                   .inputText(QStringLiteral("确认密码："), {}, true, {}, parent)
                                   .value_or(QString());
        // A mismatch warns and starts over from the first entry, not just the confirmation.
        if (second == first) return first;
        dialogs().message(QStringLiteral("不能确认密码!"), Dialogs::Icon::Warning, {}, parent);
    }
}

}  // namespace

bool changeOwnPassword(QWidget* parent)
{
    const std::optional<QString> password = askNewPassword(parent);
    if (!password) return false;
    Session& s = session();
    try {
        if (!s.operators) throw objectInvalid();
        const QString hash = hashPassword(*password);
        // Puts operators on the current operator's row; when it cannot, the change fails as no
        // current record.
        if (!s.moveToOperator()) throw noCurrentRecord();
        s.operators->edit();
        s.operators->setValue(QStringLiteral("PWD"), hash);
        s.operators->update();
    } catch (...) {
        // Drops a half-made edit so operators is not left in edit mode. A failure while dropping
        // it is swallowed.
        silently("the failure of the change itself is the one shown", [&] {
            if (s.operators && s.operators->isOpen() && s.operators->isChangePending())
                s.operators->cancelUpdate();
        });
        reportError();
        return false;
    }
    dialogs().message(QStringLiteral("成功改变口令!"), Dialogs::Icon::Information, {}, parent);
    return true;
}

bool runChangeOperator(QWidget* parent, bool lock)
{
    // The rights window counts itself in openWindowCount while open, so it blocks a change of
    // operator.
    if (session().openWindowCount != 0) {
        dialogs().message(QStringLiteral("必须关闭所有窗口才能更换操作员!"), Dialogs::Icon::Warning,
                          {}, parent);
        return false;
    }
    ChangeOperatorDialog window(parent);
    if (lock) window.lock();
    window.exec();
    // True also when the same operator name was confirmed again.
    return window.changed();
}

}  // namespace tolvane
