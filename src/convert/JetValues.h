#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace tolvane {

// Jet 4 text as stored: UTF-16LE, or "compressed" (starting FF FE), where
// runs of one byte per character (the high byte zero) and runs of two bytes
// per character follow each other, each change marked by a zero byte.
QString decodeJetText(const char* data, qsizetype size);

// A Jet date/time: days since 1899-12-30 with the time of day as the
// fraction; before that day the whole part counts back and the fraction
// still counts forward. Rounded to the second (the format keeps no finer
// time, and the double does not hold a second exactly). The fields are the
// stored wall-clock time, kept in a UTC QDateTime so no zone shifts them.
// Nothing outside the years 100 to 9999, which the engine refuses too.
std::optional<QDateTime> jetDateTime(double stored);

}  // namespace tolvane
