#pragma once

#include "DataMove.h"
#include "Database.h"

#include <functional>
#include <memory>

namespace tolvane {

// True when path names a database server (postgresql://… or postgres://…)
// rather than a data file.
bool isServerAddress(const QString& path);
// path as messages show it: a server address without any password in it.
QString shownDataPath(const QString& path);

// Opens an existing data file (shared, writable). Fails with 3024 for a
// missing file, 3031 for a wrong key, 3343 for a file that is not a data file,
// and with 3428 for a file whose objects are not the program's own (a
// trigger, view or virtual table, an index of ours that is not ours, a
// missing table or column; see SchemaCheck.h) before any statement of the
// program's runs in it.
std::unique_ptr<Database> openDataFile(const QString& path, const QString& key);

// The same without comparing the file's objects with the program's: only for
// the structure check and repair, which must be able to show and mend a file
// that openDataFile refuses.
std::unique_ptr<Database> openDataFileAsIs(const QString& path, const QString& key);

// Writes a new data file with every table and its fixed rows. The file is
// built under a temporary name and renamed into place when complete; after a
// failure there is no file under path and no temporary file. At a server
// address the tables are laid out in one transaction in the database's
// schema, which must hold none of the program's tables yet.
void createDataFile(const QString& path, const QString& key, const QString& initialPassword,
                    bool beforeUpgrade = false);
// The same, with fill run on the new file before it is put in place; when
// fill fails, nothing appears at path.
void createFilledDataFile(const QString& path, const QString& key, const QString& initialPassword,
                          const std::function<void(Database&)>& fill);

// Copies the data file at source, as one committed state, into a new file at
// target (which must not exist) with the same key; other workstations may go
// on working meanwhile. False when progress asked to stop; the partial target
// is removed then and on failure.
bool copyDataFile(const QString& source, const QString& target, const QString& key,
                  const EngineProgress& progress = {});

// Puts the content of the data file at source into the data file at target
// (both opened with key) in one write transaction, while other workstations
// may have target open: they see the old content or the new. A source that
// openDataFile would refuse is refused (3428) before anything is written.
// False when progress asked to stop; target is unchanged then and on failure.
bool restoreDataFile(const QString& source, const QString& target, const QString& key,
                     const EngineProgress& progress = {});

// Writes a compacted copy of the data file at source to target with the same
// key. The copy is built beside target under a temporary name, opened once
// to check it, and only then put in target's place, so an existing target is
// replaced whole or not at all.
void compactDataFile(const QString& source, const QString& target, const QString& key,
                     const EngineProgress& progress = {});

// Copies every table, row and photo of the data at source (a data file or a
// server address) into target, in one transaction on target, reading source
// as at one moment and never changing it. A missing target is made first (a
// new data file, or the tables in a server schema that has none of them); a
// target that holds data (holdsData) is refused with 3051 unless replace.
QList<TableCount> moveData(const QString& source, const QString& target, const QString& key,
                           bool replace, const MoveProgress& progress = {});

}  // namespace tolvane
