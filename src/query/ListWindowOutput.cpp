// The list window's output commands: preview, print, selection print,
// export and the column chooser. They hand the list to the list output layer.
#include "ColumnChooser.h"
#include "ListView.h"
#include "ListWindow.h"
#include "session/PrintOut.h"
#include "session/Session.h"
#include "ui/ListTable.h"
#include "ui_ListWindow.h"

namespace tolvane {

void ListWindow::previewList()
{
    printList(true, ui_->Lvw, title_);
}

void ListWindow::printOut()
{
    printList(false, ui_->Lvw, title_);
}

void ListWindow::printSelected()
{
    printSelectedRows(true);
}

void ListWindow::exportRows()
{
    // The export engine reports a file it could not write; anything else
    // ends the export quietly.
    exportList(ui_->Lvw, title_);
}

void ListWindow::chooseColumns()
{
    session().callingWindow = QStringLiteral("fPView");
    ColumnChooser::showChooser();
}

void ListWindow::printSelectedRows(bool preview)
{
    // The header texts, then each selected row's text and its further
    // cells, an unset cell as an empty text.
    const SelectedTexts texts = selectedRowsTexts(ui_->Lvw);
    printCells(preview, texts.headers, texts.cells, title_, 1);
}

}  // namespace tolvane
