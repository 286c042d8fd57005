// Absolute time: 64.64 fixed-point arithmetic, scaling into time units,
// rounding to whole units and local calendar fields.
#include <gtest/gtest.h>

#include "cabsolutetime.h"

#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>

using namespace nVQCBIND100;

namespace {

constexpr uInt64 kHalf = uInt64(1) << 63;
constexpr uInt64 kQuarter = uInt64(1) << 62;
constexpr int64 kInt64Max = 0x7FFFFFFFFFFFFFFFll;
constexpr int64 kInt64Min = -kInt64Max - 1;

tMKTimeAbsolute at(int64 seconds, uInt64 fraction = 0) { return tMKTimeAbsolute{fraction, seconds}; }
// A raw 128-bit value given as its high and low halves.
tMKTimeAbsolute raw(uInt64 high, uInt64 low) { return tMKTimeAbsolute{low, int64(high)}; }

::testing::AssertionResult sameTime(const tMKTimeAbsolute& expected, const tMKTimeAbsolute& actual) {
    if (expected.seconds == actual.seconds && expected.fraction == actual.fraction)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected seconds " << expected.seconds << " fraction 0x" << std::hex
                                         << expected.fraction << ", got seconds " << std::dec << actual.seconds
                                         << " fraction 0x" << std::hex << actual.fraction;
}

TEST(AbsoluteTime, IsSixteenBytesFractionFirst) {
    const tMKTimeAbsolute time = at(-3, 3 * kQuarter);  // -2.25 s
    unsigned char bytes[16];
    memcpy(bytes, &time, sizeof bytes);
    uInt64 first, second;
    memcpy(&first, bytes, 8);
    memcpy(&second, bytes + 8, 8);
    EXPECT_EQ(first, 3 * kQuarter);
    EXPECT_EQ(int64(second), -3);
}

// ---- Rounding ----

struct tRoundCase {
    const char* what;
    tMKTimeAbsolute value;
    tMKTimeAbsolute upper, lower;
    int64 rounded;
    int32 code;
};

TEST(AbsTimeRoundToUnits, RoundsHalfToEvenAndChecksTheBounds) {
    const tMKTimeAbsolute maxWhole = at(kInt64Max), minWhole = at(kInt64Min);
    const tMKTimeAbsolute upper32 = at(2147483647), lower32 = at(-2147483647 - 1);
    const tRoundCase cases[] = {
        {"2.5", at(2, kHalf), maxWhole, minWhole, 2, 0},
        {"3.5", at(3, kHalf), maxWhole, minWhole, 4, 0},
        {"-2.5", at(-3, kHalf), maxWhole, minWhole, -2, 0},
        {"-3.5", at(-4, kHalf), maxWhole, minWhole, -4, 0},
        {"2.25", at(2, kQuarter), maxWhole, minWhole, 2, 0},
        {"2.75", at(2, 3 * kQuarter), maxWhole, minWhole, 3, 0},
        {"-2.75", at(-3, kQuarter), maxWhole, minWhole, -3, 0},
        {"-2.25", at(-3, 3 * kQuarter), maxWhole, minWhole, -2, 0},
        {"-0.25", at(-1, 3 * kQuarter), maxWhole, minWhole, 0, 0},
        {"-0.75", at(-1, kQuarter), maxWhole, minWhole, -1, 0},
        {"0.5", at(0, kHalf), maxWhole, minWhole, 0, 0},
        {"-0.5", at(-1, kHalf), maxWhole, minWhole, 0, 0},
        {"just above one half", at(0, kHalf + 1), maxWhole, minWhole, 1, 0},
        {"just below minus one half", at(-1, kHalf - 1), maxWhole, minWhole, -1, 0},
        {"the smallest fraction", at(0, 1), maxWhole, minWhole, 0, 0},
        {"a whole negative number", at(-3), maxWhole, minWhole, -3, 0},
        {"largest whole part and a quarter", at(kInt64Max, kQuarter), maxWhole, minWhole, kInt64Max, 0},
        {"largest whole part and one half", at(kInt64Max, kHalf), maxWhole, minWhole, kInt64Min, kErrorValueDoesNotFit},
        {"largest whole part and more", at(kInt64Max, kHalf + 1), maxWhole, minWhole, kInt64Min,
         kErrorValueDoesNotFit},
        {"smallest whole part and a quarter", at(kInt64Min, kQuarter), maxWhole, minWhole, kInt64Min, 0},
        {"2147483647.5 rounds to the even 2147483648", at(2147483647, kHalf), upper32, lower32, 2147483648ll,
         kErrorValueDoesNotFit},
        {"2147483646.5 stays inside", at(2147483646, kHalf), upper32, lower32, 2147483646, 0},
        {"-2147483648.5 rounds to the even -2147483648", at(-2147483649ll, kHalf), upper32, lower32,
         -2147483648ll, 0},
        {"-2147483649.5 rounds below the lower bound", at(-2147483650ll, kHalf), upper32, lower32, -2147483650ll,
         kErrorValueDoesNotFit},
        {"an upper bound with a fraction is compared in 128 bits", at(5, kQuarter), at(4, kHalf), minWhole, 5,
         kErrorValueDoesNotFit},
        {"a lower bound with a fraction is compared in 128 bits", at(4, kQuarter), maxWhole, at(4, kHalf), 4,
         kErrorValueDoesNotFit},
    };
    for (const tRoundCase& c : cases) {
        SCOPED_TRACE(c.what);
        tMKTimeAbsolute value = c.value;
        int32 code = 0;
        absTimeRoundToUnits(c.upper, c.lower, value, code);
        EXPECT_TRUE(sameTime(at(c.rounded), value));  // rounded in every case
        EXPECT_EQ(code, c.code);
    }
}

TEST(AbsTimeRoundToUnits, KeepsAnEarlierErrorAndReplacesAWarning) {
    const tMKTimeAbsolute upper = at(10), lower = at(-10);
    tMKTimeAbsolute value = at(11, kHalf);
    int32 code = -200077;
    absTimeRoundToUnits(upper, lower, value, code);
    EXPECT_EQ(code, -200077);
    EXPECT_TRUE(sameTime(at(12), value));

    value = at(11, kHalf);
    code = 200026;
    absTimeRoundToUnits(upper, lower, value, code);
    EXPECT_EQ(code, kErrorValueDoesNotFit);

    value = at(1, kHalf);
    code = 200026;
    absTimeRoundToUnits(upper, lower, value, code);
    EXPECT_EQ(code, 200026);  // no error, nothing stored
}

// ---- Scaling by unit ----

struct tScaleCase {
    const char* what;
    int32 direction;
    int32 unit;
    tMKTimeAbsolute value;
    tMKTimeAbsolute expected;
    int32 code;
};

TEST(AbsTimeScaleByUnit, ConvertsBetweenSecondsAndEveryUnit) {
    constexpr int32 toUnit = kScaleSecondsToUnit;
    constexpr int32 toSeconds = 1;
    const tScaleCase cases[] = {
        {"1.5 s in nanoseconds", toUnit, kTimeUnitNanoseconds, at(1, kHalf), at(1500000000), 0},
        {"-1.5 s in nanoseconds", toUnit, kTimeUnitNanoseconds, at(-2, kHalf), at(-1500000000), 0},
        {"90 s in minutes", toUnit, kTimeUnitMinutes, at(90), at(1, kHalf), 0},
        {"5400 s in hours", toUnit, kTimeUnitHours, at(5400), at(1, kHalf), 0},
        {"129600 s in days", toUnit, kTimeUnitDays, at(129600), at(1, kHalf), 0},
        {"1 s in attoseconds", toUnit, kTimeUnitAttoseconds, at(1), at(1000000000000000000ll), 0},
        {"1 s in femtoseconds", toUnit, kTimeUnitFemtoseconds, at(1), at(1000000000000000ll), 0},
        {"1 s in picoseconds", toUnit, kTimeUnitPicoseconds, at(1), at(1000000000000ll), 0},
        {"1 s in 100-ns ticks", toUnit, kTimeUnitTicks100ns, at(1), at(10000000), 0},
        {"1 s in microseconds", toUnit, kTimeUnitMicroseconds, at(1), at(1000000), 0},
        {"1 s in milliseconds", toUnit, kTimeUnitMilliseconds, at(1), at(1000), 0},
        {"1,234,567 ns in seconds, truncated", toSeconds, kTimeUnitNanoseconds, at(1234567),
         raw(0, 0x0050E898E3C4BE94ull), 0},
        {"-1,234,567 ns in seconds, truncated toward zero", toSeconds, kTimeUnitNanoseconds, at(-1234567),
         raw(~0ull, 0xFFAF17671C3B416Cull), 0},
        {"1 attosecond in seconds", 0, kTimeUnitAttoseconds, at(1), raw(0, 0x12), 0},
        {"1.5 minutes in seconds", toSeconds, kTimeUnitMinutes, at(1, kHalf), at(90), 0},
        {"-1.5 hours in seconds", -7, kTimeUnitHours, at(-2, kHalf), at(-5400), 0},
        {"2 days in seconds", toSeconds, kTimeUnitDays, at(2), at(172800), 0},
        {"seconds toward the unit", toUnit, kTimeUnitSeconds, at(-7, kQuarter), at(-7, kQuarter), 0},
        {"seconds toward seconds", toSeconds, kTimeUnitSeconds, at(-7, kQuarter), at(-7, kQuarter), 0},
        {"a gap above attoseconds", toUnit, kTimeUnitAttoseconds + 1, at(3, kQuarter), at(3, kQuarter),
         kErrorUnknownTimeUnit},
        {"a gap the other way", toSeconds, kTimeUnitMilliseconds + 1, at(3, kQuarter), at(3, kQuarter),
         kErrorUnknownTimeUnit},
        {"a code after days", toSeconds, kTimeUnitDays + 2, at(3, kQuarter), at(3, kQuarter), kErrorUnknownTimeUnit},
        {"code 0", toUnit, 0, at(3, kQuarter), at(3, kQuarter), kErrorUnknownTimeUnit},
    };
    for (const tScaleCase& c : cases) {
        SCOPED_TRACE(c.what);
        tMKTimeAbsolute value = c.value;
        int32 code = 0;
        absTimeScaleByUnit(c.direction, c.unit, value, code);
        EXPECT_TRUE(sameTime(c.expected, value));
        EXPECT_EQ(code, c.code);
    }
}

TEST(AbsTimeScaleByUnit, ReportsEveryProductThatDoesNotFit) {
    // The largest magnitudes of each sign that still fit in milliseconds.
    const tMKTimeAbsolute largest = raw(0x0020C49BA5E353F7ull, 0xCED916872B020C49ull);
    const tMKTimeAbsolute mostNegative = raw(0xFFDF3B645A1CAC08ull, 0x3126E978D4FDF3B7ull);
    struct tCase {
        const char* what;
        tMKTimeAbsolute value;
        int32 code;
    } const cases[] = {
        {"10^16 s overflows into the sign", at(10000000000000000ll), kErrorValueDoesNotFit},
        {"the largest value that fits", largest, 0},
        {"one step above it", raw(0x0020C49BA5E353F7ull, 0xCED916872B020C4Aull), kErrorValueDoesNotFit},
        {"the most negative value that fits", mostNegative, 0},
        {"one step below it", raw(0xFFDF3B645A1CAC08ull, 0x3126E978D4FDF3B6ull), kErrorValueDoesNotFit},
        // 1000 times this value is 2^128 + 0x220: it wraps round to a small
        // positive number, so its sign alone would not show the overflow.
        {"a product that wraps back to its sign", raw(0x004189374BC6A7EFull, 0x9DB22D0E56041894ull),
         kErrorValueDoesNotFit},
        {"the most negative time", at(kInt64Min), kErrorValueDoesNotFit},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        tMKTimeAbsolute value = c.value;
        int32 code = 0;
        absTimeScaleByUnit(kScaleSecondsToUnit, kTimeUnitMilliseconds, value, code);
        EXPECT_EQ(code, c.code);
        if (c.code == 0) {
            tMKTimeAbsolute back = value;
            absTimeScaleByUnit(1, kTimeUnitMilliseconds, back, code);
            EXPECT_TRUE(sameTime(c.value, back));
        }
    }
}

TEST(AbsTimeScaleByUnit, KeepsAnEarlierError) {
    tMKTimeAbsolute value = at(10000000000000000ll);
    int32 code = -200077;
    absTimeScaleByUnit(kScaleSecondsToUnit, kTimeUnitMilliseconds, value, code);
    EXPECT_EQ(code, -200077);
    value = at(1);
    absTimeScaleByUnit(kScaleSecondsToUnit, kTimeUnitAttoseconds + 1, value, code);
    EXPECT_EQ(code, -200077);
    EXPECT_TRUE(sameTime(at(1), value));
}

// ---- 128-bit arithmetic ----

struct tBinaryCase {
    const char* what;
    tMKTimeAbsolute a, b, expected;
};

TEST(Int128Multiply, RoundsAtTheSmallestFractionAwayFromZero) {
    const tBinaryCase cases[] = {
        {"1.5 * -2.0", at(1, kHalf), at(-2), at(-3)},
        {"-1.5 * -1.5", at(-2, kHalf), at(-2, kHalf), at(2, kQuarter)},
        {"2^-64 * 0.5, a tie", at(0, 1), at(0, kHalf), at(0, 1)},
        {"-2^-64 * 0.5, a tie", at(-1, ~0ull), at(0, kHalf), at(-1, ~0ull)},
        {"2^-64 * 0.25, below one half", at(0, 1), at(0, kQuarter), at(0)},
        {"3 * (1/3) truncated", at(3), at(0, 0x5555555555555555ull), at(0, 0xFFFFFFFFFFFFFFFFull)},
        {"0 * -5", at(0), at(-5), at(0)},
        {"the most negative time * 1", at(kInt64Min), at(1), at(kInt64Min)},
        {"2^62 * 2 wraps into the sign, unreported", at(int64(1) << 62), at(2), at(kInt64Min)},
        {"large * large keeps bits 64 to 191", raw(0x0000000100000000ull, 0), raw(0x0000000100000000ull, 0), at(0)},
    };
    for (const tBinaryCase& c : cases) {
        SCOPED_TRACE(c.what);
        tMKTimeAbsolute a = c.a;
        tMKTimeAbsolute& result = int128Multiply(a, c.b);
        EXPECT_EQ(&result, &a);
        EXPECT_TRUE(sameTime(c.expected, a));
    }
}

TEST(Int128Divide, TruncatesTowardZero) {
    const tBinaryCase cases[] = {
        {"1 / 3", at(1), at(3), at(0, 0x5555555555555555ull)},
        {"-1 / 3", at(-1), at(3), raw(~0ull, 0xAAAAAAAAAAAAAAABull)},
        {"1 / -3", at(1), at(-3), raw(~0ull, 0xAAAAAAAAAAAAAAABull)},
        {"-1 / -3", at(-1), at(-3), at(0, 0x5555555555555555ull)},
        {"7 / 3", at(7), at(3), at(2, 0x5555555555555555ull)},
        {"0 / -3", at(0), at(-3), at(0)},
        {"-3 / 1.5", at(-3), at(1, kHalf), at(-2)},
        {"2^-64 / 2 truncates to 0", at(0, 1), at(2), at(0)},
        {"-2.25 / 0.25", at(-3, 3 * kQuarter), at(0, kQuarter), at(-9)},
        {"a value by itself", raw(0x1234, 0x5678), raw(0x1234, 0x5678), at(1)},
    };
    for (const tBinaryCase& c : cases) {
        SCOPED_TRACE(c.what);
        tMKTimeAbsolute quotient = at(99, 99);
        EXPECT_EQ(&int128Divide(quotient, c.a, c.b), &quotient);
        EXPECT_TRUE(sameTime(c.expected, quotient));
        // The quotient may be either operand.
        tMKTimeAbsolute a = c.a, b = c.b;
        int128Divide(a, a, c.b);
        EXPECT_TRUE(sameTime(c.expected, a));
        int128Divide(b, c.a, b);
        EXPECT_TRUE(sameTime(c.expected, b));
    }
}

TEST(Int128DivideUnsigned, DividesTheRawMagnitudes) {
    const tBinaryCase cases[] = {
        {"top bit alone / 2", raw(kHalf, 0), at(2), raw(0x4000000000000000ull, 0)},
        {"all ones / all ones", raw(~0ull, ~0ull), raw(~0ull, ~0ull), at(1)},
        {"smallest / 1", at(0, 1), at(1), at(0, 1)},
        {"1 / the smallest fraction keeps the low 128 bits", at(1), at(0, 1), at(0)},
        {"a zero divisor gives 0", at(5), at(0), at(0)},
    };
    for (const tBinaryCase& c : cases) {
        SCOPED_TRACE(c.what);
        tMKTimeAbsolute quotient = at(99, 99);
        EXPECT_EQ(&int128DivideUnsigned(quotient, c.a, c.b), &quotient);
        EXPECT_TRUE(sameTime(c.expected, quotient));
    }
}

TEST(Int128Shift, ShiftsTheRawValue) {
    const tMKTimeAbsolute topBit = raw(kHalf, 0);
    const tMKTimeAbsolute minusOne = raw(~0ull, ~0ull);
    struct tCase {
        const char* what;
        tMKTimeAbsolute value;
        int32 bits;
        bool signFill;
        tMKTimeAbsolute expected;
    } const cases[] = {
        {"arithmetic 128 of a negative value", at(-5, 7), 128, true, minusOne},
        {"arithmetic 128 of a positive value", at(5, 7), 128, true, at(0)},
        {"arithmetic 500 of a negative value", at(-5), 500, true, minusOne},
        {"arithmetic -128", at(-5, 7), -128, true, at(0)},
        {"left by the smallest count", at(-5, 7), -2147483647 - 1, true, at(0)},
        {"zero changes nothing", at(-5, 7), 0, true, at(-5, 7)},
        {"logical 1 of the top bit", topBit, 1, false, raw(0x4000000000000000ull, 0)},
        {"arithmetic 1 of the top bit", topBit, 1, true, raw(0xC000000000000000ull, 0)},
        {"logical 127 of the top bit", topBit, 127, false, at(0, 1)},
        {"arithmetic 127 of the top bit", topBit, 127, true, minusOne},
        {"logical 128 of a negative value", at(-5), 128, false, at(0)},
        {"right 64 moves the seconds into the fraction", at(-2, 3), 64, true, raw(~0ull, uInt64(-2))},
        {"right 4 crosses the halves", raw(0x12, 0x3400000000000000ull), 4, false, raw(0x1, 0x2340000000000000ull)},
        {"left 1 drops the top bit", raw(0xC000000000000000ull, 1), -1, false, raw(kHalf, 2)},
        {"left 64", at(0, 0xABCDull), -64, true, at(0xABCD)},
        {"left 127", at(0, 3), -127, false, topBit},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        tMKTimeAbsolute value = c.value;
        int128Shift(value, c.bits, c.signFill);
        EXPECT_TRUE(sameTime(c.expected, value));
        if (c.signFill) {
            value = c.value;
            int128ShiftArith(value, c.bits);
            EXPECT_TRUE(sameTime(c.expected, value));
        }
    }
}

// ---- Seconds since 1970 ----

TEST(AbsTimeToUnitsSinceEpoch, RoundsToSecondsInTheSigned32BitRange) {
    struct tCase {
        const char* what;
        tMKTimeAbsolute time;
        int32 seconds;
        int32 code;
    } const cases[] = {
        {"the 1970 epoch", at(kSecondsFrom1904To1970), 0, 0},
        {"the 1904 epoch", at(0), -2082844800, 0},
        {"half a second after 1970 rounds to even", at(kSecondsFrom1904To1970, kHalf), 0, 0},
        {"1.5 s after 1970 rounds to even", at(kSecondsFrom1904To1970 + 1, kHalf), 2, 0},
        {"0.75 s before 1970", at(kSecondsFrom1904To1970 - 1, kQuarter), -1, 0},
        {"the last second of the range", at(4230328447ll), 2147483647, 0},
        {"the first second of the range", at(-64638848ll), -2147483647 - 1, 0},
        {"one second beyond the range", at(4230328448ll), -2147483647 - 1, kErrorValueDoesNotFit},
        {"one second before the range", at(-64638849ll), 2147483647, kErrorValueDoesNotFit},
        {"half a second beyond the range", at(4230328447ll, kHalf), -2147483647 - 1, kErrorValueDoesNotFit},
        {"the most negative time", at(kInt64Min), int32(uInt32(uInt64(kInt64Min) - 2082844800)),
         kErrorValueDoesNotFit},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        int32 code = 0;
        EXPECT_EQ(absTimeToUnitsSinceEpoch(c.time, &code), c.seconds);
        EXPECT_EQ(absTimeToUnitsSinceEpoch(c.time), c.seconds);
        EXPECT_EQ(code, c.code);
    }
}

// ---- Local calendar ----

void useZone(const char* zone) {
    const std::string setting = std::string("TZ=") + zone;
    ASSERT_EQ(_putenv(setting.c_str()), 0);
    _tzset();
}

// Each calendar test names the C run time's local zone itself, so no test
// depends on the machine's zone. The zone the program started with comes back
// only when all tests are done: once the C run time has fallen back to the
// system's zone settings (no TZ), it may keep their daylight-saving rules for
// a zone named later in the same process.
class tZoneRestorer : public ::testing::Environment {
public:
    void SetUp() override {
        const char* old = getenv("TZ");
        setting_ = std::string("TZ=") + (old ? old : "");
    }
    void TearDown() override {
        _putenv(setting_.c_str());
        _tzset();
    }

private:
    std::string setting_;
};
::testing::Environment* const kZoneRestorer = ::testing::AddGlobalTestEnvironment(new tZoneRestorer);

class LocalCalendar : public ::testing::Test {
protected:
    void SetUp() override { useZone("UTC"); }
};

struct tFields {
    uInt32 year, month, day, hour, minute;
};
constexpr uInt32 kUnwritten = 77;

::testing::AssertionResult fieldsOf(const tMKTimeAbsolute& time, bool expectedResult, const tFields& expected) {
    tFields got = {kUnwritten, kUnwritten, kUnwritten, kUnwritten, kUnwritten};
    const bool result = absTimeToLocalCalendar(time, &got.year, &got.month, &got.day, &got.hour, &got.minute);
    if (result == expectedResult && got.year == expected.year && got.month == expected.month &&
        got.day == expected.day && got.hour == expected.hour && got.minute == expected.minute)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << result << ": " << got.year << "-" << got.month << "-" << got.day
                                         << " " << got.hour << ":" << got.minute;
}

TEST_F(LocalCalendar, DeliversTheFieldsWithoutSeconds) {
    struct tCase {
        const char* what;
        tMKTimeAbsolute time;
        bool result;
        tFields fields;
    } const cases[] = {
        {"the 1970 epoch", at(kSecondsFrom1904To1970), true, {1970, 1, 1, 0, 0}},
        {"10:15:59 drops the seconds", at(kSecondsFrom1904To1970 + 1719828959), true, {2024, 7, 1, 10, 15}},
        {"10:15:59.75 rounds to 10:16", at(kSecondsFrom1904To1970 + 1719828959, 3 * kQuarter), true,
         {2024, 7, 1, 10, 16}},
        {"a leap day", at(kSecondsFrom1904To1970 + 951831900), true, {2000, 2, 29, 13, 45}},
        {"the last second of the 32-bit range", at(4230328447ll), true, {2038, 1, 19, 3, 14}},
        // The count of seconds no longer fits 32 bits; the 64-bit conversion
        // still gives its fields rather than wrapping into 1901.
        {"one second beyond the 32-bit range", at(4230328448ll), true, {2038, 1, 19, 3, 14}},
        {"the first minute of 2100", at(kSecondsFrom1904To1970 + 4102444800ll), true, {2100, 1, 1, 0, 0}},
        {"the year 5000, beyond the C run time", at(kSecondsFrom1904To1970 + 95617584000ll), false, {0, 0, 0, 0, 0}},
        {"far beyond the range", at(kInt64Max), false, {0, 0, 0, 0, 0}},
        {"the most negative time", at(kInt64Min), false, {0, 0, 0, 0, 0}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(fieldsOf(c.time, c.result, c.fields));
    }
}

TEST_F(LocalCalendar, TimesBefore1970FollowTheCRunTime) {
    // The 1904 epoch and the last second before 1970 are inside the 32-bit
    // range; whether the C run time converts negative times is its own affair.
    for (int64 sinceEpoch : {int64(-2082844800), int64(-1), int64(-2147483647 - 1)}) {
        SCOPED_TRACE(sinceEpoch);
        const __time64_t crtTime = sinceEpoch;
        const struct tm* crt = _localtime64(&crtTime);
        const tFields expected = crt ? tFields{uInt32(crt->tm_year + 1900), uInt32(crt->tm_mon + 1),
                                               uInt32(crt->tm_mday), uInt32(crt->tm_hour), uInt32(crt->tm_min)}
                                     : tFields{0, 0, 0, 0, 0};
        EXPECT_TRUE(fieldsOf(at(kSecondsFrom1904To1970 + sinceEpoch), crt != nullptr, expected));
    }
}

TEST_F(LocalCalendar, WritesOnlyTheFieldsAskedFor) {
    uInt32 year = kUnwritten, minute = kUnwritten;
    EXPECT_TRUE(absTimeToLocalCalendar(at(kSecondsFrom1904To1970 + 1719828959), &year, nullptr, nullptr, nullptr,
                                       &minute));
    EXPECT_EQ(year, 2024u);
    EXPECT_EQ(minute, 15u);
    EXPECT_TRUE(absTimeToLocalCalendar(at(kSecondsFrom1904To1970), nullptr, nullptr, nullptr, nullptr, nullptr));

    uInt32 day = kUnwritten;
    EXPECT_FALSE(absTimeToLocalCalendar(at(kInt64Max), nullptr, nullptr, &day, nullptr, nullptr));
    EXPECT_EQ(day, 0u);
}

TEST_F(LocalCalendar, MakesTheTimeOfAReading) {
    struct tCase {
        const char* what;
        tFields fields;
        bool result;
        int64 sinceEpoch;  // when the result is true
    } const cases[] = {
        {"the 1970 epoch", {1970, 1, 1, 0, 0}, true, 0},
        {"noon on 1 July 2024", {2024, 7, 1, 12, 0}, true, 1719835200},
        {"a leap day", {2000, 2, 29, 13, 45}, true, 951831900},
        {"month 13 is the next January", {2000, 13, 1, 0, 0}, true, 978307200},
        {"the last minute of the 32-bit range", {2038, 1, 19, 3, 14}, true, 2147483640},
        {"the next minute, past the 32-bit range", {2038, 1, 19, 3, 15}, true, 2147483700},
        {"the first minute of 2100", {2100, 1, 1, 0, 0}, true, 4102444800},
        {"the year 5000, beyond the C run time", {5000, 1, 1, 0, 0}, false, 0},
        {"the last minute before 1970", {1969, 12, 31, 23, 59}, false, 0},
        {"the 1904 epoch", {1904, 1, 1, 0, 0}, false, 0},
        {"year 0", {0, 1, 1, 0, 0}, false, 0},
        {"the largest fields", {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}, false, 0},
        {"the largest year", {0xFFFFFFFFu, 1, 1, 0, 0}, false, 0},
        {"year 2^31", {0x80000000u, 1, 1, 0, 0}, false, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        tMKTimeAbsolute time = at(123, 456);
        EXPECT_EQ(localCalendarToAbsTime(time, c.fields.year, c.fields.month, c.fields.day, c.fields.hour,
                                         c.fields.minute),
                  c.result);
        EXPECT_TRUE(sameTime(c.result ? at(kSecondsFrom1904To1970 + c.sinceEpoch) : at(123, 456), time));
    }
}

// In a zone with daylight-saving time (US rules of the C run time) a summer
// reading is an hour earlier than the same reading in standard time.
TEST_F(LocalCalendar, TakesDaylightSavingTimeIntoAccount) {
    useZone("EST5EDT");
    tMKTimeAbsolute summer = at(0), winter = at(0);
    ASSERT_TRUE(localCalendarToAbsTime(summer, 2024, 7, 1, 12, 0));
    ASSERT_TRUE(localCalendarToAbsTime(winter, 2024, 1, 15, 12, 0));
    EXPECT_TRUE(sameTime(at(kSecondsFrom1904To1970 + 1719835200 + 4 * 3600), summer));  // 16:00 UTC
    EXPECT_TRUE(sameTime(at(kSecondsFrom1904To1970 + 1705320000 + 5 * 3600), winter));  // 17:00 UTC
    EXPECT_TRUE(fieldsOf(summer, true, {2024, 7, 1, 12, 0}));
    EXPECT_TRUE(fieldsOf(winter, true, {2024, 1, 15, 12, 0}));
}

// Readings away from the changes of daylight-saving time come back as they
// went in, in any zone.
TEST_F(LocalCalendar, ReadingsComeBackUnchanged) {
    const tFields readings[] = {
        {1970, 1, 2, 0, 0}, {1999, 12, 31, 23, 59}, {2000, 2, 29, 13, 45},
        {2024, 7, 1, 12, 0}, {2024, 1, 15, 6, 30}, {2038, 1, 18, 12, 0}, {2099, 6, 15, 12, 0},
    };
    for (const char* zone : {"UTC", "EST5EDT", "CET-1CEST", "JST-9"}) {
        useZone(zone);
        for (const tFields& reading : readings) {
            SCOPED_TRACE(std::string(zone) + " " + std::to_string(reading.year) + "-" +
                         std::to_string(reading.month) + "-" + std::to_string(reading.day));
            tMKTimeAbsolute time = at(0);
            ASSERT_TRUE(localCalendarToAbsTime(time, reading.year, reading.month, reading.day, reading.hour,
                                               reading.minute));
            EXPECT_EQ(time.fraction, 0u);
            EXPECT_TRUE(fieldsOf(time, true, reading));
        }
    }
}

}  // namespace
