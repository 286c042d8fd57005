// Absolute time of the platform library: a 128-bit signed fixed-point number
// of seconds since 1904-01-01 00:00:00 UTC. Read as one two's-complement
// number N (seconds in the high 64 bits, fraction in the low 64 bits) the time
// is N / 2^64 s: the seconds are the floor of the time and the fraction the
// non-negative remainder in units of 2^-64 s, so -2.25 s is seconds -3 and
// fraction 0.75 * 2^64. The same form serves for durations. Callers exchange
// it byte for byte as a 16-byte value, fraction first.
#pragma once
#include "vqtypes.h"

struct tMKTimeAbsolute {
    uInt64 fraction;  // fraction of a second in units of 2^-64 s
    int64 seconds;    // whole seconds since 1904-01-01 00:00:00 UTC (floor of the time)
};

static_assert(sizeof(tMKTimeAbsolute) == 16, "an absolute time is 16 bytes");
