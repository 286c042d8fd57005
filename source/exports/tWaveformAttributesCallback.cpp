#include "tWaveformAttributesCallback.h"

#include <stdint.h>

#include "cabsolutetime.h"
#include "cutility.h"

namespace nVQCBIND100 {
namespace {

const char kFile[] = "tWaveformAttributesCallback";

const tMKTimeAbsolute kLargestTicks = {0, INT64_MAX};
const tMKTimeAbsolute kSmallestTicks = {0, INT64_MIN};

// Seconds into whole ticks: scale to 100 ns, round half to even, whole part.
int64 secondsToTicks(tMKTimeAbsolute value, int32& code) {
    absTimeScaleByUnit(kScaleSecondsToUnit, kTimeUnitTicks100ns, value, code);
    absTimeRoundToUnits(kLargestTicks, kSmallestTicks, value, code);
    return value.seconds;
}

// Stores into one of the arrays; an index beyond them fails the read.
bool admitIndex(uInt32 channelIndex, uInt32 size, tStatus2& status) {
    if (status.isFatal()) return false;
    if (channelIndex >= size) {
        raise(status, kErrorArrayTooSmall, kFile, __LINE__);
        return false;
    }
    return true;
}

}  // namespace

int64 absTimeToTicks(const tMKTimeAbsolute& time, int32& code) {
    tMKTimeAbsolute shifted = time;
    shifted.seconds = int64(uInt64(time.seconds) + uInt64(kSecondsFrom0001To1904));
    if (time.seconds >= 0 && shifted.seconds < 0 && code >= 0) code = kErrorValueDoesNotFit;
    return secondsToTicks(shifted, code);
}

int64 relTimeToTicks(const tMKTimeAbsolute& interval, int32& code) { return secondsToTicks(interval, code); }

// The conversions report overflow to a code of their own, which is dropped.
void tWaveformAttributesCallback::setT0(uInt32 channelIndex, tMKTimeAbsolute time, tStatus2& status) {
    if (!admitIndex(channelIndex, size_, status)) return;
    int32 conversion = 0;
    t0Array_[channelIndex] = absTimeToTicks(time, conversion);
}

void tWaveformAttributesCallback::setDt(uInt32 channelIndex, tMKTimeAbsolute interval, tStatus2& status) {
    if (!admitIndex(channelIndex, size_, status)) return;
    int32 conversion = 0;
    dtArray_[channelIndex] = relTimeToTicks(interval, conversion);
}

}  // namespace nVQCBIND100
