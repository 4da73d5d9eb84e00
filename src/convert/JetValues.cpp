/*
 * Turns raw Jet column bytes and numbers into Qt values. decodeJetText reads stored text, which is
 * either plain UTF-16LE or the compressed form with its mode switches. jetDateTime turns a stored
 * day count with a time fraction into a date and time, or into nothing outside the allowed years.
 * The two functions share only the little-endian reader and the date constants.
 */
#include "JetValues.h"

#include <QtEndian>
#include <cmath>

namespace tolvane {

namespace {

// The day the stored count starts from, then the first and last days a value may fall on.
const QDate kDayZero(1899, 12, 30);
const QDate kFirstDay(100, 1, 1);
const QDate kLastDay(9999, 12, 31);
constexpr int kSecondsPerDay = 86400;

char16_t unitAt(const char* data)
{
    return qFromLittleEndian<quint16>(data);
}

}  // namespace

QString decodeJetText(const char* data, qsizetype size)
{
    QString text;
    // Only a leading FF FE marks compressed text, so fewer than two bytes always read as plain
    // UTF-16LE.
    const bool compressed =
        size >= 2 && static_cast<quint8>(data[0]) == 0xff && static_cast<quint8>(data[1]) == 0xfe;
    if (!compressed) {
        text.reserve(size / 2);
        // An odd last byte is dropped: five bytes give two characters.
        for (qsizetype i = 0; i + 1 < size; i += 2) text += QChar(unitAt(data + i));
        return text;
    }
    text.reserve(size);
    // Compressed text starts in the one-byte mode.
    bool oneByte = true;
    for (qsizetype i = 2; i < size;) {
        // A zero byte only switches the mode and adds no character.
        if (data[i] == 0) {
            oneByte = !oneByte;
            ++i;
        } else if (oneByte) {
            text += QChar(static_cast<char16_t>(static_cast<quint8>(data[i])));
            ++i;
        } else if (i + 1 < size) {
            text += QChar(unitAt(data + i));
            i += 2;
        } else {
            // Half of a two-byte character at the end is dropped.
            break;
        }
    }
    return text;
}

std::optional<QDateTime> jetDateTime(double stored)
{
    // Checked before any conversion to a whole number, which would be
    // undefined for a value out of range.
    const double firstDay = kDayZero.daysTo(kFirstDay);
    // One past 9999-12-31, so any time of day on that last day still passes.
    const double lastDay = kDayZero.daysTo(kLastDay) + 1.0;
    if (!std::isfinite(stored) || stored <= firstDay - 1.0 || stored >= lastDay) return {};
    const double whole = std::trunc(stored);
    auto day = static_cast<qint64>(whole);
    // The fraction is taken without its sign because the time always counts forward: -1.25 gives
    // day -1 (1899-12-29) and 0.25 * 86400 = 21600 seconds, which is 06:00.
    auto seconds = std::llround(std::fabs(stored - whole) * kSecondsPerDay);
    // Rounding can reach a whole day: 2.9999999 rounds to 86400 seconds and becomes day 3 at
    // 00:00.
    if (seconds >= kSecondsPerDay) {
        ++day;
        seconds -= kSecondsPerDay;
    }
    const QDate date = kDayZero.addDays(day);
    // The carry above can move past 9999-12-31, so the date is checked again.
    if (date < kFirstDay || date > kLastDay) return {};
    return QDateTime(date, QTime(0, 0).addSecs(static_cast<int>(seconds)), Qt::UTC);
}

}  // namespace tolvane
