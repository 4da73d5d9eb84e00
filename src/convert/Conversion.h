#pragma once

#include "ConversionReport.h"

#include <QString>
#include <functional>

namespace tolvane {

class Database;
class OldDataSource;

// Rows done out of the rows of all the program's tables in the earlier file,
// with the table being read.
using ConversionProgress = std::function<void(const QString& table, qint64 done, qint64 total)>;

// Which of the program's tables and columns the earlier file has, and its
// other tables; nothing is read but the structure.
ConversionReport planConversion(OldDataSource& source);

// Reads every table of the program from source, by name and its columns by
// name, into db, a data file just laid out with the program's tables and
// fixed rows, in one write transaction. Rows that cannot come over (a
// duplicate or missing 编号, a value that does not fit) are listed in the
// report with their table, key and reason, and the rest still comes over.
ConversionReport copyOldData(OldDataSource& source, Database& db,
                             const ConversionProgress& progress = {});

struct ConversionTarget {
    QString path;
    QString key;              // the new file's key
    QString initialPassword;  // the administrator's when the earlier file has no operators
    bool dryRun = false;      // build the file in a temporary folder and throw it away
};

// Converts source into a new data file at target.path, which must not exist:
// the file is built under a temporary name and appears under its own only
// when complete. Nothing is written when source holds neither the archive
// nor the operators (report.holdsArchive() is false then). report.written
// tells whether the file is in place.
ConversionReport convertOldDataFile(OldDataSource& source, const ConversionTarget& target,
                                    const ConversionProgress& progress = {});

}  // namespace tolvane
