// The waveform's samples written many at a time: float64 values and 16-bit
// codes of n channels laid out scan after scan (n = 1: one channel's samples
// side by side), from a table of register lanes made once per read.
//
// In that layout element e is channel e mod n at sample first + e / n. A
// register of L lanes starting at a multiple of L always holds the same
// channels at the same sample offsets once every n / gcd(n, L) registers,
// so a table of those registers (each lane's first code, and for values its
// channel's gain and minimum) gives every register of a period by one add
// to the codes; values are written in spans in which no lane's code wraps,
// a register then one add, one multiply and one add from the table's
// room, which each writeValues fills. A table is made, and written from,
// with one register width: the widest the processor has, unless test
// control chose another (vqsimSampleRegisterBits).
#pragma once
#include <stddef.h>

#include "vqtypes.h"

namespace nVQTASKSVC100 {

// One channel of the waveform: the code of its sample 0 (4096 × (signal + 1)
// in 16 bits) and its scale: value = minVal + gain × (code + 32768).
struct tWaveformChannel {
    uInt32 firstCode;
    float64 minVal;
    float64 gain;
};

// A table of lanes, made by buildWaveformLanes into words the caller keeps.
struct tWaveformLanes {
    const tWaveformChannel* channels = nullptr;  // the n channels, for the samples after the last whole period
    uInt32 count = 0;         // n
    uInt32 registers = 0;     // the registers of one period
    uInt64 periodScans = 0;   // the scans one period covers
    uInt64* words = nullptr;  // a values table's room is written by each writeValues
    uInt32 registerBits = 0;  // the register width the table was made for
};

enum class tWaveformForm { values, codes };  // float64 values, or 16-bit codes

// The words of a table for n channels in the form (at any register width).
size_t waveformLaneWords(uInt32 n, tWaveformForm form);
// Makes the table of the n channels in words (waveformLaneWords of them).
tWaveformLanes buildWaveformLanes(const tWaveformChannel* channels, uInt32 n, tWaveformForm form, uInt64* words);
// Writes scans × n elements at out: channel e mod n at sample first + e / n.
void writeWaveformValues(const tWaveformLanes& lanes, void* out, uInt64 scans, uInt64 first);
void writeWaveformCodes(const tWaveformLanes& lanes, void* out, uInt64 scans, uInt64 first);

}  // namespace nVQTASKSVC100
