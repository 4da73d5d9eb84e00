// The list window's output commands: preview, print, selection print,
// export and the column chooser. They hand the list to the list output layer.
#include "ListView.h"
#include "ListWindow.h"
#include "ColumnChooser.h"
#include "session/PrintOut.h"
#include "session/Session.h"
#include "ui/ListTable.h"

namespace tolvane {

void ListWindow::previewList()
{
    printList(true, Lvw, sTitle_);
}

void ListWindow::printOut()
{
    printList(false, Lvw, sTitle_);
}

void ListWindow::printSelected()
{
    printSelectedRows(true);
}

void ListWindow::exportRows()
{
    // The export engine reports a file it could not write; anything else
    // ends the export quietly.
    exportList(Lvw, sTitle_);
}

void ListWindow::chooseColumns()
{
    session().callingWindow = QStringLiteral("fPView");
    ColumnChooser::showChooser();
}

void ListWindow::printSelectedRows(bool bShow)
{
    // The header texts, then each selected row's text and its further
    // cells, an unset cell as an empty text.
    const SelectedTexts texts = selectedRowsTexts(Lvw);
    printCells(bShow, texts.headers, texts.cells, sTitle_, 1);
}

}  // namespace tolvane
