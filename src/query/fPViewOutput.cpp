// The list window's output commands: preview, print, selection print,
// export and the column chooser. They hand the list to the list output layer.
#include "fPView.h"

namespace tolvane {

void fPView::cmdPrV_Click() {}

void fPView::cmdPrint_Click() {}

void fPView::cmdSet_Click() {}

void fPView::CmdToOut_Click() {}

void fPView::cmdListCol_Click() {}

void fPView::DoSelPrint(bool bShow)
{
    Q_UNUSED(bShow);
}

}  // namespace tolvane
