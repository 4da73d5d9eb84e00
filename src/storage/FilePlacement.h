#pragma once

#include <QString>

namespace tolvane {

// A finished file is written under a temporary name beside its final one and
// then put in place by one rename of the system, never by a copy: a copy
// that fails half way would leave a broken file under the final name after
// the temporary one was gone.
enum class ExistingTarget { Refuse, Replace };

// Renames from to to. Afterwards to is the whole new file and from is gone;
// on failure (thrown: 3051 when to exists and may not be replaced, 3043 for a
// full disk or a disk or network error, 70 for refused access) nothing has
// changed: from is still there and to is as it was.
void moveIntoPlace(const QString& from, const QString& to, ExistingTarget existing);

// Removes a file the program was making and the engine's journal beside it.
void removeWithJournal(const QString& path);

}  // namespace tolvane
