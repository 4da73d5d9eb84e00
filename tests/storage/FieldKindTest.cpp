/*
 * Checks three storage rules through table-driven cases: which field kind a declared column type
 * gives, how a value is converted to a field's kind or refused with the engine's type-conversion
 * error, and that keeping the local zone loaded sets TZ only when it is unset while leaving local
 * UTC offsets as they were. Each case carries its own label or text into the failure message, so
 * one wrong case does not hide the others.
 */
#include "storage/EngineError.h"
#include "storage/FieldKind.h"
#include "storage/StoredDate.h"

#include <gtest/gtest.h>
#include <QDateTime>

using namespace tolvane;

// An empty declaration must count as text, and the lower-case "long" must still give a number.
TEST(FieldKind, ComesFromTheDeclaredType)
{
    const std::pair<const char*, FieldKind> cases[] = {
        {"", FieldKind::Text},
        {"VARCHAR(50)", FieldKind::Text},
        {"TEXT", FieldKind::Text},
        {"INTEGER", FieldKind::Number},
        {"long", FieldKind::Number},
        {"DOUBLE", FieldKind::Number},
        {"DECIMAL(8,2)", FieldKind::Number},
        {"DATETIME", FieldKind::Date},
        {"BOOLEAN", FieldKind::YesNo},
        {"BIT", FieldKind::YesNo},
        {"BLOB", FieldKind::Binary},
        {"IMAGE", FieldKind::Binary},
    };
    for (const auto& [declared, kind] : cases)
        EXPECT_EQ(fieldKindFromDeclaredType(QString::fromLatin1(declared)), kind) << declared;
}

TEST(FieldKind, ConvertsAValueToWhatTheFieldHoldsOrRefusesIt)
{
    const QDateTime morning(QDate(2001, 2, 3), QTime(4, 5, 6));
    // A date with no time is expected to become this local midnight, so a date field holds a
    // QDateTime rather than a QDate.
    const QDateTime midnight = QDate(2001, 2, 3).startOfDay();
    struct Case {
        const char* what;
        FieldKind kind;
        QVariant value;
        QVariant expected;  // invalid: stored as null
    };
    const Case cases[] = {
        {"null stays null", FieldKind::Number, QVariant(), QVariant()},
        {"whole number from text", FieldKind::Number, QStringLiteral(" 12 "), qlonglong(12)},
        {"fraction from text", FieldKind::Number, QStringLiteral("1.5"), 1.5},
        {"blank number is null", FieldKind::Number, QStringLiteral("  "), QVariant()},
        {"number stays", FieldKind::Number, 7, 7},
        {"date from a date", FieldKind::Date, QDate(2001, 2, 3), midnight},
        {"date and time from text", FieldKind::Date, QStringLiteral("2001-02-03 04:05:06"),
         morning},
        {"date from ISO text", FieldKind::Date, QStringLiteral("2001-02-03"), midnight},
        {"blank date is null", FieldKind::Date, QStringLiteral(""), QVariant()},
        {"yes/no from a number", FieldKind::YesNo, 1, true},
        {"text from a number", FieldKind::Text, 5, QStringLiteral("5")},
        {"binary from bytes", FieldKind::Binary, QByteArray("\x89PNG", 4),
         QByteArray("\x89PNG", 4)},
    };
    for (const Case& c : cases) {
        const QVariant converted = convertToFieldKind(c.kind, c.value);
        // A case with an invalid expected value passes only on a null result; any other case must
        // give a non-null value of the same type, so " 12 " must become a qlonglong, not an int or
        // a double.
        EXPECT_EQ(converted.isNull(), !c.expected.isValid()) << c.what;
        if (c.expected.isValid()) {
            EXPECT_EQ(converted.typeId(), c.expected.typeId()) << c.what;
            EXPECT_EQ(converted, c.expected) << c.what;
        }
    }

    // Text that cannot be read as the field's kind, including a date with month 13 and day 40,
    // must throw EngineError rather than be stored as null.
    const std::pair<FieldKind, const char*> refused[] = {
        {FieldKind::Number, "十二"},
        {FieldKind::Date, "不是日期"},
        {FieldKind::Date, "2001-13-40"},
    };
    for (const auto& [kind, text] : refused) {
        try {
            convertToFieldKind(kind, QString::fromUtf8(text));
            // Reached only when the conversion threw nothing.
            ADD_FAILURE() << text << " was accepted";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.number(), engine_error::kTypeConversion) << text;
        }
    }
}

// Keeping the zone loaded names the zone the C library would read anyway:
// local times of dates either side of a summer time change stay the same.
TEST(StoredDates, KeepingTheZoneLoadedLeavesLocalTimesAsTheyWere)
{
    // Whether TZ was set at all is kept apart from its value, so the end restores either the old
    // value or its absence.
    const QByteArray before = qgetenv("TZ");
    const bool wasSet = qEnvironmentVariableIsSet("TZ");
    qunsetenv("TZ");
    const QDate dates[] = {{1986, 1, 15}, {1986, 7, 15}, {2024, 3, 31}, {2024, 10, 27}};
    std::vector<int> offsets;
    // Offsets are taken at noon for each date before the call; the loop after it compares each one
    // with the same date's offset once TZ has been set.
    for (const QDate& d : dates) offsets.push_back(QDateTime(d, QTime(12, 0)).offsetFromUtc());
    keepLocalTimeZoneLoaded();
    EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    for (size_t i = 0; i < offsets.size(); ++i)
        EXPECT_EQ(QDateTime(dates[i], QTime(12, 0)).offsetFromUtc(), offsets[i]) << i;
    // A zone the user chose is left alone.
    qputenv("TZ", "Asia/Shanghai");
    // With TZ already set, the call must leave it unchanged.
    keepLocalTimeZoneLoaded();
    EXPECT_EQ(qgetenv("TZ"), QByteArray("Asia/Shanghai"));
    if (wasSet)
        qputenv("TZ", before);
    else
        qunsetenv("TZ");
}
