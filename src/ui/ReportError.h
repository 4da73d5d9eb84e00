#pragma once

#include "storage/EngineError.h"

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

}  // namespace tolvane
