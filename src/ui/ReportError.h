#pragma once

#include "Dialogs.h"
#include "storage/EngineError.h"

class QWidget;

namespace tolvane {

// Shows the fixed text for an engine error (364 shows nothing). Use inside a
// catch block: the no-argument form reports the exception being handled.
void reportError(const EngineError& error);
void reportError();

// The text reportError shows for a number and description; empty for 364.
QString reportText(int number, const QString& description);

// Appended to descriptions the operator cannot act on.
inline constexpr auto kContactDeveloper = "如有问题，请与程序开发商联系!";

// The pending exception as an engine error (other exceptions get a number of
// their own), for callers that show the description themselves.
EngineError currentEngineError();

// Shows an engine error's own description over owner: the message of a
// window's command when one of its steps fails.
void showEngineError(const EngineError& error, QWidget* owner,
                     Dialogs::Icon icon = Dialogs::Icon::Warning);

// Runs a window command's step at the slot boundary: whatever it throws is
// shown through showEngineError over owner and the command ends there. True
// when step completed.
template <class Step>
bool reportingFailure(QWidget* owner, Step&& step, Dialogs::Icon icon = Dialogs::Icon::Warning)
{
    try {
        step();
        return true;
    } catch (...) {
        showEngineError(currentEngineError(), owner, icon);
    }
    return false;
}

}  // namespace tolvane
