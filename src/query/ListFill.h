#pragma once

#include <QString>

namespace tolvane {

class ListView;
class Recordset;

// Fills list with every record of rs in one pass: a column for field 0
// always and for each further field the column flags show, one row a record.
// The main window's progress bar shows the progress and panel 1 reads "就绪"
// afterwards. A value or cell that cannot be read is skipped; nothing is
// reported. Meant for a few hundred records; rs is left after its last one.
void fillListView(Recordset& rs, ListView& list);

// Opens source (a table name or a SELECT) as a read-only snapshot and shows
// it in the list window under title, every field shown. Failures go to the
// error reporter.
void showRecordList(const QString& source, const QString& title);

}  // namespace tolvane
