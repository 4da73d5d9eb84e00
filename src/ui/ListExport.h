#pragma once

#include "ListTable.h"

#include <QAbstractItemView>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QIODevice;
class QWidget;

namespace tolvane {

// The file formats a list is written in; each opens in an office's
// spreadsheet program or browser.
enum class ExportFormat { Xlsx = 0, Csv = 1, Html = 2 };

// Told rows written out of rows; false stops the export.
using ExportProgress = std::function<bool(qint64 done, qint64 total)>;

// CSV as spreadsheet programs read it: UTF-8 with a byte order mark (so
// Chinese texts come out right), comma separated, CRLF line ends, fields
// with commas, quotes or line breaks quoted. False when the device fails.
bool writeCsv(QIODevice& out, const ListTable& table);
// A plain HTML page with the title and the table.
bool writeHtml(QIODevice& out, const ListTable& table, const QString& title);
// Writes table as a file of the given format at path, replacing the file
// only once the new one is complete. Returns the reason of a failure, or an
// empty text. A workbook keeps the texts of number and date columns that
// read as such as numbers and dates (with a date format); every other cell
// is text, so identity card numbers keep their digits and nothing is read
// as a formula.
QString writeListFile(const QString& path, ExportFormat format, const ListTable& table,
                      const QString& title);
// The same for rows handed over one at a time, with progress; *stopped
// tells whether progress stopped it (nothing is written then).
QString writeListFile(const QString& path, ExportFormat format, ListRows& rows,
                      const QString& title, const ExportProgress& progress, bool* stopped);

// The format a file name asks for by its extension, if any.
std::optional<ExportFormat> formatOfFileName(const QString& path);

// The list export engine: asks for a file (name, place and format) through
// the save file dialog and writes the header and every row of the list to
// it: of the whole list when the list shows one page of it (PagedList; the
// dialog's title says how many rows), under the wait pointer, with a
// progress window and a stop button for a long list. Cancelling writes
// nothing; a file that cannot be written is reported, so an export is never
// lost unnoticed.
class ListExportEngine {
public:
    void setList(const QAbstractItemView* list) { list_ = const_cast<QAbstractItemView*>(list); }
    // format: the one offered first; folder: where the dialog starts; the
    // title names the file and the sheet. True when a file was written.
    bool run(int format, const QString& folder, const QString& title, QWidget* owner = nullptr);

private:
    QPointer<QAbstractItemView> list_;
};

}  // namespace tolvane
