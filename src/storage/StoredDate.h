#pragma once

#include <QDateTime>
#include <QVariant>

#include "ValueMemo.h"

namespace tolvane {

// Dates travel to and from either engine as the text "YYYY-MM-DD HH:MM:SS".

// Writes date and time so into out (at least 32 bytes) and returns the
// length, or -1 for a date outside the years 0 to 9999.
int formatStoredDate(const QDate& date, const QTime& time, char* out);

// Makes the C library keep the local time zone it has loaded. Without TZ set,
// it looks at the zone file's status again for every local time made, a
// system call per date when a list of many dates is read. When TZ is unset,
// this names the file the library reads anyway (/etc/localtime), so local
// times stay what they were; a zone changed while the program runs is seen
// at its next start. Call it first thing in main(), before any thread starts.
void keepLocalTimeZoneLoaded();

// Reads stored date text, by hand and remembering the local times already
// made: dates are read by the million when a list is walked, and
// QDateTime::fromString and each local-time conversion (the C library looks
// at the zone file on every call) cost microseconds each. Text of another
// shape is read as ISO text, and given back as text when it is no date.
class StoredDateReader {
public:
    QVariant read(const char* text, int size);

private:
    DateMemo memo_;
};

}  // namespace tolvane
