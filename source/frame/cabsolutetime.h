// Absolute time (tMKTimeAbsolute): the 64.64 fixed-point arithmetic, scaling
// into a time unit, rounding to whole units and the conversion to and from
// local calendar fields. Pure computations on the caller's values, on the
// caller's thread; no state.
//
// The scaling and rounding routines report through a signed code by
// reference (the code of the caller's status or one of its own): an error is
// stored only when the code is not already negative, without source or
// description.
#pragma once
#include "statusCodes.h"
#include "vqtime.h"

namespace nVQCBIND100 {

// Whole seconds from 1904-01-01 00:00:00 UTC to 1970-01-01 00:00:00 UTC.
constexpr int64 kSecondsFrom1904To1970 = 2082844800;

// Time-unit codes of absTimeScaleByUnit. Every other code is refused.
constexpr int32 kTimeUnitAttoseconds = 0x36CAD7B7;
constexpr int32 kTimeUnitFemtoseconds = 0x36CAD7BA;
constexpr int32 kTimeUnitPicoseconds = 0x36CAD7BD;
constexpr int32 kTimeUnitNanoseconds = 0x36CAD7C0;
constexpr int32 kTimeUnitTicks100ns = 0x36CAD7C2;
constexpr int32 kTimeUnitMicroseconds = 0x36CAD7C3;
constexpr int32 kTimeUnitMilliseconds = 0x36CAD7C6;
constexpr int32 kTimeUnitSeconds = 0x36CAD7C9;
constexpr int32 kTimeUnitMinutes = 0x36CAD7CB;
constexpr int32 kTimeUnitHours = 0x36CAD7CD;
constexpr int32 kTimeUnitDays = 0x36CAD7CF;

// Direction of absTimeScaleByUnit that converts seconds into the unit; any
// other value converts a count of units into seconds.
constexpr int32 kScaleSecondsToUnit = 2;

// Converts value in place between seconds and the unit of unitCode. Toward a
// sub-second unit (or from minutes, hours, days) it multiplies by the unit's
// factor exactly; a product that does not fit stores -50175 and leaves the
// value unusable. The other way it divides, truncating toward zero at
// 2^-64 s. The seconds code changes nothing; an unknown code stores -50003 and
// leaves the value unchanged.
void absTimeScaleByUnit(int32 direction, int32 unitCode, tMKTimeAbsolute& value, int32& code);

// Rounds value in place to a whole number of seconds (fraction 0), half to
// even. Stores -50175 when rounding up passes the largest whole number or the
// result lies above upperBound or below lowerBound (signed 128-bit
// comparison); the value stays rounded in every case.
void absTimeRoundToUnits(const tMKTimeAbsolute& upperBound, const tMKTimeAbsolute& lowerBound, tMKTimeAbsolute& value,
                         int32& code);

// The time as whole seconds since 1970-01-01 00:00:00 UTC, rounded half to
// even. A time outside the signed 32-bit range stores -50175 into *rangeCode
// (when given and not already negative); the result then holds only the low
// 32 bits of the seconds and means nothing.
int32 absTimeToUnitsSinceEpoch(const tMKTimeAbsolute& time, int32* rangeCode = nullptr);

// Local calendar fields of the time (full year, month 1 to 12, day of the
// month, hour, minute; seconds are not delivered) into each output that is
// not NULL, through the C run time's 64-bit conversion (dates after 2038
// too). When the C run time cannot convert the time (or its whole seconds do
// not fit 64 bits), writes 0 into each given output and returns false.
bool absTimeToLocalCalendar(const tMKTimeAbsolute& time, uInt32* year, uInt32* month, uInt32* day, uInt32* hour,
                            uInt32* minute);

// The time of a local wall-clock reading (second 0; fields out of range are
// normalised by the C run time), through its 64-bit conversion. A reading in
// daylight-saving time comes out one hour earlier than the same reading in
// standard time. Returns false and leaves time untouched when the C run time
// refuses the reading (a time before 1970 among them).
bool localCalendarToAbsTime(tMKTimeAbsolute& time, uInt32 year, uInt32 month, uInt32 day, uInt32 hour,
                            uInt32 minute);

// ---- 128-bit arithmetic on the 64.64 form ----
// a = a * b, rounded at 2^-64 s (ties away from zero); bits above the 128-bit
// result are dropped, so an overflow shows only in the value. Returns a.
tMKTimeAbsolute& int128Multiply(tMKTimeAbsolute& a, const tMKTimeAbsolute& b);
// quotient = a / b, truncated toward zero at 2^-64 s (a zero divisor, which
// no caller passes, gives 0 rather than a fault).
// quotient may be a or b. Returns quotient.
tMKTimeAbsolute& int128Divide(tMKTimeAbsolute& quotient, const tMKTimeAbsolute& a, const tMKTimeAbsolute& b);
// quotient = floor(a * 2^64 / b) of the unsigned magnitudes a and b; b must
// not be zero (0 gives 0). A quotient wider than 128 bits keeps its low 128
// bits.
tMKTimeAbsolute& int128DivideUnsigned(tMKTimeAbsolute& quotient, const tMKTimeAbsolute& a,
                                      const tMKTimeAbsolute& b);
// Shifts the raw 128-bit value: bitCount > 0 right, < 0 left by -bitCount.
// Right shifts fill with the sign bit; from 128 bits on the value is all sign
// bits, a left shift of 128 bits or more gives 0.
void int128ShiftArith(tMKTimeAbsolute& value, int32 bitCount);
// The same shift with the fill of right shifts chosen: the sign bit when
// signFill is set, zeros otherwise.
void int128Shift(tMKTimeAbsolute& value, int32 bitCount, bool signFill);

}  // namespace nVQCBIND100
