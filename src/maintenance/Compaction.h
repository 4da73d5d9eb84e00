#pragma once

class QWidget;

namespace tolvane {

// Compaction of the data file, run from the login window with the data file
// open, and logged as "压缩数据". Naming the data file itself compacts it in
// place; naming another file writes a compacted copy there, after which the
// data file may be compacted in place too ("替换现在数据"). In place means
// under the engine's lock in the open file: other workstations wait for it,
// keep every row they committed and go on with the compacted file. Data on
// a server is compacted by the server's vacuum, without a file to name.
void runCompaction(QWidget* owner);

}  // namespace tolvane
