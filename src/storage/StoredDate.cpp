/*
 * Turns stored date text into values: text shaped exactly "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DD" is
 * packed into a number, looked up in the reader's DateMemo, and otherwise built field by field and
 * kept there. Other text goes to Qt's parsers and comes back unchanged when none reads it.
 */
#include "StoredDate.h"

#include <cstdio>

namespace tolvane {

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DD" as the number YYYYMMDDHHMMSS; -1 for
// any other shape.
qint64 isoStamp(const char* p, int n)
{
    if (n != 19 && n != 10) return -1;
    // Both lengths walk all 19 places, so a bare date counts the missing time digits as zeros and
    // gets the same stamp as that day at 00:00:00.
    static constexpr char kShape[] = "dddd-dd-dd dd:dd:dd";
    qint64 stamp = 0;
    for (int i = 0; i < 19; ++i) {
        if (kShape[i] != 'd') {
            if (i < n && p[i] != kShape[i]) return -1;
            continue;
        }
        const int digit = i < n ? p[i] - '0' : 0;
        if (digit < 0 || digit > 9) return -1;
        stamp = stamp * 10 + digit;
    }
    return stamp;
}

}  // namespace

void keepLocalTimeZoneLoaded()
{
    if (!qEnvironmentVariableIsSet("TZ")) qputenv("TZ", ":/etc/localtime");
}

int formatStoredDate(const QDate& date, const QTime& time, char* out)
{
    // The year range keeps the output at four year digits and within the 32-byte buffer.
    if (!date.isValid() || date.year() < 0 || date.year() > 9999) return -1;
    return std::snprintf(out, 32, "%04d-%02d-%02d %02d:%02d:%02d", date.year(), date.month(),
                         date.day(), time.hour(), time.minute(), time.second());
}

QVariant StoredDateReader::read(const char* p, int n)
{
    if (const qint64 stamp = isoStamp(p, n); stamp >= 0) {
        if (const QDateTime* known = memo_.find(stamp)) return *known;
        const QDateTime dt(QDate(static_cast<int>(stamp / 10000000000LL), stamp / 100000000 % 100,
                                 stamp / 1000000 % 100),
                           QTime(stamp / 10000 % 100, stamp / 100 % 100, stamp % 100));
        // Digits of an impossible day or time, such as month 13, give an invalid QDateTime, which
        // is not kept and falls through to the parsers below.
        if (dt.isValid()) {
            memo_.keep(stamp, dt);
            return dt;
        }
    }
    const QString text = QString::fromUtf8(p, n);
    QDateTime dt = QDateTime::fromString(text, kDateFormat);
    if (!dt.isValid()) dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid()) dt = QDate::fromString(text, Qt::ISODate).startOfDay();
    return dt.isValid() ? QVariant(dt) : QVariant(text);
}

}  // namespace tolvane
