// The list window's output commands: preview, print, selection print,
// export and the column chooser. They hand the list to the list output layer.
#include "ListView.h"
#include "fPView.h"
#include "fToList.h"
#include "session/PrintOut.h"
#include "session/Session.h"
#include "ui/ListTable.h"

namespace tolvane {

void fPView::cmdPrV_Click()
{
    PrintList(true, Lvw, sTitle_);
}

void fPView::cmdPrint_Click()
{
    PrintList(false, Lvw, sTitle_);
}

void fPView::cmdSet_Click()
{
    DoSelPrint(true);
}

void fPView::CmdToOut_Click()
{
    // The export engine reports a file it could not write; anything else
    // ends the export quietly.
    ExportList(Lvw, sTitle_);
}

void fPView::cmdListCol_Click()
{
    session().sCallForm = QStringLiteral("fPView");
    fToList::showChooser();
}

void fPView::DoSelPrint(bool bShow)
{
    // The header texts, then each selected row's text and its further
    // cells, an unset cell as an empty text.
    const SelectedTexts texts = SelectedRowsTexts(Lvw);
    PrintCells(bShow, texts.headers, texts.cells, sTitle_, 1);
}

}  // namespace tolvane
