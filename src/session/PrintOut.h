#pragma once

#include <QString>
#include <QStringList>

class QAbstractItemView;

namespace tolvane {

class ListPrintEngine;

// List output shared by every list of the program: printing, preview and
// export, on the session's list print engine with the session's page
// settings (printSetupRow, usePrintSetup) and page texts.

// Builds pageHeader (an empty value, today's date, an empty text) and
// pageFooter (an empty value) on the run's first call; later calls change
// nothing, so the date stays that of the first print or preview.
void buildPrintTexts();

// Prints (preview false) or previews the whole list under title. Failures
// are reported through reportError; a list with nothing to print ends
// without a message.
void printList(bool preview, QAbstractItemView* list, const QString& title);

// Prints or previews a table of texts: headers, and cells row by row with
// as many per row as there are headers. n goes to the engine as the number
// of copies (0 counts as 1).
void printCells(bool preview, const QStringList& headers, const QStringList& cells,
                const QString& title, int n);

// Writes the list's header and rows to a file the user chooses, starting in
// the program's folder with a name made from title. Cancelling writes
// nothing; a file that cannot be written is reported.
void exportList(QAbstractItemView* list, const QString& title);

// The session's list print engine, made on first use, printing on the main
// window's printer and showing its preview over the main window.
ListPrintEngine& listPrintEngine();

}  // namespace tolvane
