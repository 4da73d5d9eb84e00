#pragma once

#include <QString>

class QWidget;

namespace tolvane {

// The program's help: opens the viewer at its contents, or at its keyword
// search (with an optional keyword already typed).
void showHelpContents(QWidget* owner);
void showHelpSearch(QWidget* owner, const QString& keyword = {});

}  // namespace tolvane
