#pragma once

#include <QDateTime>
#include <QVariant>

#include "ValueMemo.h"

namespace tolvane {

// Dates travel to and from either engine as the text "YYYY-MM-DD HH:MM:SS".

// Writes date and time so into out (at least 32 bytes) and returns the
// length, or -1 for a date outside the years 0 to 9999.
int formatStoredDate(const QDate& date, const QTime& time, char* out);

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
