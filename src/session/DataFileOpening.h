#pragma once

namespace tolvane {

// Opens the data file at session().dataPath with the key of the settings and
// the session record sets over it, upgrading a file older than version 2.3.
// The open database is replaced only once the new file has opened. A file
// that cannot be opened (missing, not a data file, wrong key, locked) throws
// EngineError to the caller; any later failure is reported through
// reportError and gives false. Afterwards the login window's lblPath names
// the file.
bool openSessionFile();

// Brings a data file up to date: upgradeToCurrentVersion, then
// addSearchIndex. Called by openSessionFile; failures reach its reporting.
void upgradeSessionFile();

// Brings a data file whose System table has fewer than 7 columns up to
// version 2.3: column Ver = "2.3" and the two 工程申请 columns.
void upgradeToCurrentVersion();

// Builds the search index of a file written before it existed, with a
// progress window (SearchIndexProgress) whose stop button leaves the file as
// it was.
void addSearchIndex();

// Closes the splash window if it is still showing.
void closeSplash();

}  // namespace tolvane
