// Absolute time: 64.64 fixed-point arithmetic, unit scaling, rounding and
// local calendar conversion.
#include "cabsolutetime.h"

#include <time.h>

namespace nVQCBIND100 {

namespace {

// The absolute time read as one raw 128-bit two's-complement number.
__extension__ typedef unsigned __int128 tRaw;

constexpr tRaw kSignBit = tRaw(1) << 127;

tRaw toRaw(const tMKTimeAbsolute& time) { return (tRaw(uInt64(time.seconds)) << 64) | time.fraction; }
tMKTimeAbsolute fromRaw(tRaw raw) { return tMKTimeAbsolute{uInt64(raw), int64(uInt64(raw >> 64))}; }
bool isNegative(tRaw raw) { return (raw & kSignBit) != 0; }
tRaw magnitude(tRaw raw) { return isNegative(raw) ? tRaw(0) - raw : raw; }
// Signed 128-bit comparison: flipping the sign bit orders the raw values.
bool isLess(const tMKTimeAbsolute& a, const tMKTimeAbsolute& b) { return (toRaw(a) ^ kSignBit) < (toRaw(b) ^ kSignBit); }
tMKTimeAbsolute wholeSeconds(int64 seconds) { return tMKTimeAbsolute{0, seconds}; }

void storeError(int32& code, int32 error) {
    if (code >= 0) code = error;
}

// Bits 64 to 191 of the 256-bit product of two magnitudes, plus 1 when bit 63
// is set (a tie rounds away from zero); higher bits are dropped.
tRaw multiplyMagnitudes(tRaw a, tRaw b) {
    const uInt64 aLow = uInt64(a), aHigh = uInt64(a >> 64), bLow = uInt64(b), bHigh = uInt64(b >> 64);
    const tRaw lowLow = tRaw(aLow) * bLow;
    const tRaw lowHigh = tRaw(aLow) * bHigh;
    const tRaw highLow = tRaw(aHigh) * bLow;
    const tRaw highHigh = tRaw(aHigh) * bHigh;
    const tRaw bits64 = (lowLow >> 64) + uInt64(lowHigh) + uInt64(highLow);
    const tRaw bits128 = (bits64 >> 64) + (lowHigh >> 64) + (highLow >> 64) + uInt64(highHigh);
    tRaw product = (bits128 << 64) | uInt64(bits64);
    if ((uInt64(lowLow) >> 63) != 0) product += 1;
    return product;
}

// floor(a * 2^64 / b) by restoring binary long division; the quotient keeps
// its low 128 bits.
tRaw divideMagnitudes(tRaw a, tRaw b) {
    if (b == 0) return 0;
    // Normalise the divisor so that its top bit is set.
    const uInt64 high = uInt64(b >> 64);
    const int32 shift = high != 0 ? __builtin_clzll(high) : 64 + __builtin_clzll(uInt64(b));
    const tRaw divisor = b << shift;
    tRaw remainder = a, quotient = 0;
    bool carry = false;  // the bit shifted out of the remainder in the round before
    const int32 rounds = shift + 65;
    for (int32 round = 1; round <= rounds; ++round) {
        if (carry || remainder >= divisor) {
            remainder -= divisor;
            quotient |= 1;
        }
        if (round == rounds) break;
        carry = isNegative(remainder);
        remainder <<= 1;
        quotient <<= 1;
    }
    return quotient;
}

// The units of absTimeScaleByUnit with their whole factors. Toward seconds a
// sub-second count is divided and a count of minutes, hours or days
// multiplied; toward the unit the other way round.
struct tTimeUnit {
    int32 code;
    uInt64 factor;
    bool subSecond;
};
constexpr tTimeUnit kTimeUnits[] = {
    {kTimeUnitAttoseconds, 1000000000000000000ull, true},
    {kTimeUnitFemtoseconds, 1000000000000000ull, true},
    {kTimeUnitPicoseconds, 1000000000000ull, true},
    {kTimeUnitNanoseconds, 1000000000ull, true},
    {kTimeUnitTicks100ns, 10000000ull, true},
    {kTimeUnitMicroseconds, 1000000ull, true},
    {kTimeUnitMilliseconds, 1000ull, true},
    {kTimeUnitMinutes, 60ull, false},
    {kTimeUnitHours, 3600ull, false},
    {kTimeUnitDays, 86400ull, false},
};

const tTimeUnit* findTimeUnit(int32 code) {
    for (const tTimeUnit& unit : kTimeUnits)
        if (unit.code == code) return &unit;
    return nullptr;
}

}  // namespace

tMKTimeAbsolute& int128Multiply(tMKTimeAbsolute& a, const tMKTimeAbsolute& b) {
    const tRaw rawA = toRaw(a), rawB = toRaw(b);
    const tRaw product = multiplyMagnitudes(magnitude(rawA), magnitude(rawB));
    a = fromRaw(isNegative(rawA) != isNegative(rawB) ? tRaw(0) - product : product);
    return a;
}

tMKTimeAbsolute& int128Divide(tMKTimeAbsolute& quotient, const tMKTimeAbsolute& a, const tMKTimeAbsolute& b) {
    const tRaw rawA = toRaw(a), rawB = toRaw(b);
    if (rawA == 0) {
        quotient = fromRaw(0);
        return quotient;
    }
    const tRaw result = divideMagnitudes(magnitude(rawA), magnitude(rawB));
    quotient = fromRaw(isNegative(rawA) != isNegative(rawB) ? tRaw(0) - result : result);
    return quotient;
}

tMKTimeAbsolute& int128DivideUnsigned(tMKTimeAbsolute& quotient, const tMKTimeAbsolute& a,
                                      const tMKTimeAbsolute& b) {
    quotient = fromRaw(divideMagnitudes(toRaw(a), toRaw(b)));
    return quotient;
}

void int128Shift(tMKTimeAbsolute& value, int32 bitCount, bool signFill) {
    tRaw raw = toRaw(value);
    const tRaw fill = signFill && isNegative(raw) ? ~tRaw(0) : tRaw(0);
    if (bitCount >= 128)
        raw = fill;
    else if (bitCount > 0)
        raw = (raw >> bitCount) | (fill << (128 - bitCount));
    else if (bitCount <= -128)
        raw = 0;
    else if (bitCount < 0)
        raw <<= -bitCount;
    value = fromRaw(raw);
}

void int128ShiftArith(tMKTimeAbsolute& value, int32 bitCount) { int128Shift(value, bitCount, true); }

void absTimeScaleByUnit(int32 direction, int32 unitCode, tMKTimeAbsolute& value, int32& code) {
    if (unitCode == kTimeUnitSeconds) return;
    const tTimeUnit* unit = findTimeUnit(unitCode);
    if (unit == nullptr) {
        storeError(code, kErrorUnknownTimeUnit);
        return;
    }
    const bool multiply = (direction == kScaleSecondsToUnit) == unit->subSecond;
    const tMKTimeAbsolute factor = wholeSeconds(int64(unit->factor));
    if (!multiply) {
        int128Divide(value, value, factor);
        return;
    }
    // The product of a whole factor is exact; it fits when the magnitude is at
    // most the largest magnitude of its sign divided by the factor. This also
    // catches products that wrap round to the sign they started with.
    const tRaw raw = toRaw(value);
    const tRaw largest = isNegative(raw) ? kSignBit : kSignBit - 1;
    const bool fits = magnitude(raw) <= largest / unit->factor;
    int128Multiply(value, factor);
    if (!fits) storeError(code, kErrorValueDoesNotFit);
}

void absTimeRoundToUnits(const tMKTimeAbsolute& upperBound, const tMKTimeAbsolute& lowerBound, tMKTimeAbsolute& value,
                         int32& code) {
    const bool wasNegative = value.seconds < 0;
    // Truncate toward zero, keeping the discarded magnitude in units of 2^-64.
    uInt64 whole = uInt64(value.seconds);
    uInt64 discarded = value.fraction;
    if (wasNegative && discarded != 0) {
        discarded = 0 - discarded;
        whole += 1;
    }
    constexpr uInt64 kHalf = uInt64(1) << 63;
    if (discarded > kHalf || (discarded == kHalf && (whole & 1) != 0)) whole += wasNegative ? ~uInt64(0) : 1;
    value = wholeSeconds(int64(whole));
    if (!wasNegative && value.seconds < 0) {
        storeError(code, kErrorValueDoesNotFit);
        return;
    }
    if (isLess(upperBound, value) || isLess(value, lowerBound)) storeError(code, kErrorValueDoesNotFit);
}

int32 absTimeToUnitsSinceEpoch(const tMKTimeAbsolute& time, int32* rangeCode) {
    tMKTimeAbsolute sinceEpoch = time;
    sinceEpoch.seconds = int64(uInt64(time.seconds) - uInt64(kSecondsFrom1904To1970));
    int32 code = 0;
    absTimeRoundToUnits(wholeSeconds(2147483647), wholeSeconds(-2147483647 - 1), sinceEpoch, code);
    if (rangeCode != nullptr && code < 0) storeError(*rangeCode, code);
    return int32(uInt32(uInt64(sinceEpoch.seconds)));
}

bool absTimeToLocalCalendar(const tMKTimeAbsolute& time, uInt32* year, uInt32* month, uInt32* day, uInt32* hour,
                            uInt32* minute) {
    // Whole seconds since 1970 in 64 bits, rounded half to even; only a time
    // whose rounding or epoch shift leaves the 64-bit range has none.
    tMKTimeAbsolute rounded = time;
    int32 rangeCode = 0;
    absTimeRoundToUnits(wholeSeconds(INT64_MAX), wholeSeconds(INT64_MIN), rounded, rangeCode);
    const bool representable = rangeCode == 0 && rounded.seconds >= INT64_MIN + kSecondsFrom1904To1970;
    const __time64_t seconds = representable ? rounded.seconds - kSecondsFrom1904To1970 : 0;
    uInt32 fields[5] = {};
    // _localtime64 fills a buffer of the thread: copy the fields out at once.
    const struct tm* local = representable ? _localtime64(&seconds) : nullptr;
    if (local != nullptr) {
        fields[0] = uInt32(local->tm_year + 1900);
        fields[1] = uInt32(local->tm_mon + 1);
        fields[2] = uInt32(local->tm_mday);
        fields[3] = uInt32(local->tm_hour);
        fields[4] = uInt32(local->tm_min);
    }
    uInt32* const outputs[5] = {year, month, day, hour, minute};
    for (int i = 0; i < 5; ++i)
        if (outputs[i] != nullptr) *outputs[i] = fields[i];
    return local != nullptr;
}

bool localCalendarToAbsTime(tMKTimeAbsolute& time, uInt32 year, uInt32 month, uInt32 day, uInt32 hour,
                            uInt32 minute) {
    // The fields are computed in 64 bits and narrowed modulo 2^32, so no
    // caller value overflows; the C run time refuses what it cannot represent.
    struct tm local = {};
    local.tm_sec = 0;
    local.tm_min = int(minute);
    local.tm_hour = int(hour);
    local.tm_mday = int(day);
    local.tm_mon = int(int64(month) - 1);
    local.tm_year = int(int64(year) - 1900);
    local.tm_isdst = 0;  // standard time
    const __time64_t standard = _mktime64(&local);
    if (standard < 0) return false;
    // _mktime64 read the fields as standard time; in daylight-saving time the
    // same wall-clock reading is an hour earlier.
    const int64 seconds = local.tm_isdst > 0 ? standard - 3600 : standard;
    time = wholeSeconds(seconds + kSecondsFrom1904To1970);
    return true;
}

}  // namespace nVQCBIND100
