#include "HelpViewer.h"

namespace tolvane {

void showHelpContents(QWidget*) {}

void showHelpSearch(QWidget*, const QString&) {}

}  // namespace tolvane
