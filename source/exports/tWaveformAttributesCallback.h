// The waveform timing callback: receives each channel's start time and sample
// interval from the reader during a waveform read and stores them in the
// caller's arrays as counts of 100-ns ticks.
#pragma once
#include "status.h"
#include "vqframe_read.h"

namespace nVQCBIND100 {

// Whole seconds from 0001-01-01 to 1904-01-01 (695,055 days).
constexpr int64 kSecondsFrom0001To1904 = 60052752000;

// The time as 100-ns ticks since 0001-01-01 00:00:00 UTC, and the interval as
// 100-ns ticks; both rounded half to even. A result that does not fit an int64
// is stored into code (when not already negative) and means nothing.
int64 absTimeToTicks(const tMKTimeAbsolute& time, int32& code);
int64 relTimeToTicks(const tMKTimeAbsolute& interval, int32& code);

class tWaveformAttributesCallback : public virtual nVQSTREAM200::iMultiChannelStreamAttributes2 {
public:
    tWaveformAttributesCallback(int64* t0Array, int64* dtArray, uInt32 size)
        : t0Array_(t0Array), dtArray_(dtArray), size_(size) {}
    ~tWaveformAttributesCallback() override = default;
    tWaveformAttributesCallback(const tWaveformAttributesCallback&) = delete;
    tWaveformAttributesCallback& operator=(const tWaveformAttributesCallback&) = delete;

    // An index at or beyond the arrays' size raises -200234 and stores nothing.
    void setT0(uInt32 channelIndex, tMKTimeAbsolute time, tStatus2& status) override;
    void setDt(uInt32 channelIndex, tMKTimeAbsolute interval, tStatus2& status) override;
    void reserved0() override {}
    void reserved1() override {}
    void reserved2() override {}
    void reserved3() override {}

private:
    int64* t0Array_;
    int64* dtArray_;
    uInt32 size_;
};

}  // namespace nVQCBIND100
