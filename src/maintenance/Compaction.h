#pragma once

class QWidget;

namespace tolvane {

// Compaction of the data file into a file the user names, which may then
// take the data file's place. Runs from the login window with the data file
// open; closes it and opens it again itself, and logs "压缩数据".
void runCompaction(QWidget* owner);

}  // namespace tolvane
