/*
 * Checks two decoders of values the database engine stores: decodeJetText turns stored text bytes
 * into a QString, and jetDateTime turns a stored day count into a UTC QDateTime to the second, or
 * into nothing. Each test is a table of stored values and the expected result, run in a loop that
 * names any failing case.
 */
#include "convert/JetValues.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace tolvane;

TEST(JetValues, DecodesPlainAndCompressedText)
{
    // Each case pairs stored bytes with the text expected. Plain text takes two bytes a character,
    // so the lone last byte in the odd case gives no character.
    const struct {
        const char* name;
        QByteArray stored;
        QString text;
    } cases[] = {
        {"empty", {}, {}},
        {"plain", QByteArray("A\0B\0", 4), QStringLiteral("AB")},
        {"plain Chinese", QByteArray("\x2d\x4e\xfd\x56", 4), QStringLiteral("中国")},
        {"plain with an odd last byte", QByteArray("A\0B", 3), QStringLiteral("A")},
        {"compressed", QByteArray("\xff\xfe" "ab", 4), QStringLiteral("ab")},
        {"compressed, then two bytes a character and back",
         QByteArray("\xff\xfe" "A\0\x2d\x4e\x87\x65\0" "B", 10), QStringLiteral("A中文B")},
        {"compressed starting with two-byte characters", QByteArray("\xff\xfe\0\x2d\x4e", 5),
         QStringLiteral("中")},
        {"compressed marker alone", QByteArray("\xff\xfe", 2), QString()},
        {"compressed Latin-1", QByteArray("\xff\xfe\xe4\xfc", 4), QStringLiteral("äü")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeJetText(c.stored.constData(), c.stored.size()), c.text) << c.name;
}

TEST(JetValues, ReadsDatesToTheSecondInTheEngineRange)
{
    auto at = [](int y, int m, int d, int h = 0, int min = 0, int s = 0) {
        return std::optional<QDateTime>(QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::UTC));
    };
    // 22:11:05 on 3 February 2006 as the engine stores it: not exact in binary.
    const double evening = 38751 + (22 * 3600 + 11 * 60 + 5) / 86400.0;
    // The whole part counts days from day zero and the fraction is the time of day. With
    // 38751.999999999 only 1e-9 of a day is left, under a millisecond, so rounding to the second
    // lands on the next midnight. Values past the first or last day the engine takes give nullopt,
    // as do NaN and infinity.
    const struct {
        double stored;
        std::optional<QDateTime> expected;
    } cases[] = {
        {0.0, at(1899, 12, 30)},
        {1.5, at(1899, 12, 31, 12)},
        {27293.0, at(1974, 9, 21)},
        {evening, at(2006, 2, 3, 22, 11, 5)},
        {std::nextafter(evening, 0.0), at(2006, 2, 3, 22, 11, 5)},
        {38751.999999999, at(2006, 2, 4)},  // rounds up into the next day
        // Before day zero the whole part counts back, the time still forward.
        {-1.25, at(1899, 12, 29, 6)},
        {-0.5, at(1899, 12, 30, 12)},
        {-657434.0, at(100, 1, 1)},
        {2958465.5, at(9999, 12, 31, 12)},
        {-657435.0, std::nullopt},
        {2958466.0, std::nullopt},
        {1e300, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(jetDateTime(c.stored), c.expected) << c.stored;
}
