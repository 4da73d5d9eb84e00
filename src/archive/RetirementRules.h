#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace tolvane {

class Database;

// A person counts as a man only when the sex reads exactly "男".
bool isMan(const QString& sex);

// The retirement date proposed while a row is entered: the first day of the
// birth month 60 (men) or 50 (women) years on.
QDate entryRetirementDate(const QDate& birth, const QString& sex);

// Birth date plus a whole number of years, keeping the day of birth; a day
// the target month lacks rolls over into the next month (29 February becomes
// 1 March).
QDate addYearsRollingOver(const QDate& birth, int years);

// done rows of total visited so far.
using RetirementProgress = std::function<void(qint64 done, qint64 total)>;

// Gives every archive row whose birth date plus the age for its sex (rounded,
// halves to even) lies after today that date as its retirement date. One
// write transaction: all rows change or, on a failure, none. Returns the
// number of rows changed.
qint64 updateRetirementDates(Database& db, double menAge, double womenAge, const QDate& today,
                             const RetirementProgress& progress = {});

// The "退休设置" command: asks both ages, confirms, checks them, runs the
// update under a wait cursor and reports the count; afterUpdate runs between
// the update and the closing message (the window shows its last row there).
// Returns the rows changed, or nothing when it stopped before changing
// anything (or failed).
std::optional<qint64> runRetirementSetup(QWidget* parent, const RetirementProgress& progress = {},
                                         const std::function<void()>& afterUpdate = {});

}  // namespace tolvane
