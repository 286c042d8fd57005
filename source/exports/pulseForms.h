// The counter pulse forms shared by the pulse reads and writes: the three pair
// types with their data format, their two members in the functions' order
// (frequency then duty cycle, high then low) and the names of the capture,
// and the temporary pair array both directions join or split through.
#pragma once
#include <stdint.h>

#include "capture.h"
#include "vqframe_scale.h"
#include "vqplat.h"

namespace nVQCBIND100 {

// The argument positions (counted from 1) of the two caller arrays or values
// whose NULL the pulse functions refuse: the first, the second right after it.
constexpr int32 kPulseReadFirstArray = 5;    // readArrayFrequency, readArrayHighTime, readArrayHighTicks
constexpr int32 kPulseReadFirstPointer = 3;  // frequency, highTime, highTicks of the scalar reads
constexpr int32 kPulseWriteFirstArray = 6;   // frequency, highTime, highTicks of the array writes

template <class Pair, class E>
struct tPulseForm {
    using tPair = Pair;
    using tElement = E;
    const char* arrayRead;
    const char* scalarRead;
    const char* arrayWrite;
    const char* scalarWrite;
    nVQSCALE100::tScaledDataFormat format;
    E Pair::*first;
    E Pair::*second;
    const char* firstArray;   // the read arrays
    const char* secondArray;
    const char* firstValue;   // the scalar reads' pointers, the write arrays and the scalar writes' values
    const char* secondValue;
    const char* firstOutput;
    const char* secondOutput;
    int32 arrayCode;
    int32 pointerCode;
    int32 valueCode;
};

using tFreqPair = nVQSCALE100::tCounterDutyCycleAndFrequencyF64;
using tTimePair = nVQSCALE100::tCounterHighAndLowTimesF64;
using tTickPair = nVQSCALE100::tCounterHighAndLowTicks<uInt32>;
const tPulseForm<tFreqPair, float64> kPulseFreq{
    "OrvelReadCtrFreq", "OrvelReadCtrFreqScalar", "OrvelWriteCtrFreq", "OrvelWriteCtrFreqScalar",
    nVQSCALE100::kScaledDutyCycleFrequency, &tFreqPair::frequency, &tFreqPair::dutyCycle, "readArrayFrequency",
    "readArrayDutyCycle", "frequency", "dutyCycle", "*frequency", "*dutyCycle", kTapFloat64Array,
    kTapFloat64ReadPointer, kTapFloat64Arg};
const tPulseForm<tTimePair, float64> kPulseTime{
    "OrvelReadCtrTime", "OrvelReadCtrTimeScalar", "OrvelWriteCtrTime", "OrvelWriteCtrTimeScalar",
    nVQSCALE100::kScaledHighLowTimes, &tTimePair::highTime, &tTimePair::lowTime, "readArrayHighTime",
    "readArrayLowTime", "highTime", "lowTime", "*highTime", "*lowTime", kTapFloat64Array, kTapFloat64ReadPointer,
    kTapFloat64Arg};
const tPulseForm<tTickPair, uInt32> kPulseTicks{
    "OrvelReadCtrTicks", "OrvelReadCtrTicksScalar", "OrvelWriteCtrTicks", "OrvelWriteCtrTicksScalar",
    nVQSCALE100::kScaledHighLowTicks, &tTickPair::highTicks, &tTickPair::lowTicks, "readArrayHighTicks",
    "readArrayLowTicks", "highTicks", "lowTicks", "*highTicks", "*lowTicks", kTapUInt32Array, kTapUInt32Pointer,
    kTapUInt32Arg};

// The temporary pair array, from the platform allocator, freed on every path.
// No pairs allocate nothing; a byte size that does not fit a size_t fails as
// an allocation would.
template <class Pair>
class tPairBuffer {
public:
    explicit tPairBuffer(uInt64 pairs) : pairs_(nullptr), failed_(false) {
        if (pairs == 0) return;
        if (pairs <= SIZE_MAX / sizeof(Pair))
            pairs_ = static_cast<Pair*>(_memNewUsingCRT(size_t(pairs * sizeof(Pair)), 0, nullptr));
        failed_ = !pairs_;
    }
    ~tPairBuffer() {
        if (pairs_) _memDelete(pairs_);
    }
    tPairBuffer(const tPairBuffer&) = delete;
    tPairBuffer& operator=(const tPairBuffer&) = delete;
    Pair* get() const { return pairs_; }
    bool failed() const { return failed_; }  // pairs were asked and none could be had

private:
    Pair* pairs_;
    bool failed_;
};

}  // namespace nVQCBIND100
