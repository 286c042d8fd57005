// Framework (vqframeu.dll): the scaling-strategy base through which the
// task's reader puts scaled samples into a caller's array (and the writer
// takes them out), and the per-channel scaler it calls.
#pragma once
#include "vqstatus.h"
#include "vqstring.h"

namespace nVQSCALE100 {

// What a strategy's elements are (the number a strategy is built with).
enum tScaledDataFormat : int32 {
    kScaledFloat64 = 2,
    kScaledDigitalBytes = 3,   // uInt8
    kScaledDigitalU32 = 4,     // uInt32 (digital ports)
    kScaledInt16 = 5,
    kScaledInt32 = 6,
    kScaledCounterU32 = 7,
    kScaledDutyCycleFrequency = 8,
    kScaledHighLowTimes = 9,
    kScaledHighLowTicks = 10,
    kScaledUInt16 = 12,
    kScaledDigitalLines = 17,  // one element per line, of the width the framework answers
};

// The counter pulse pairs, two fields each in this order.
struct tCounterDutyCycleAndFrequencyF64 {
    float64 dutyCycle;
    float64 frequency;
};
struct tCounterHighAndLowTimesF64 {
    float64 highTime;
    float64 lowTime;
};
template <class T>
struct tCounterHighAndLowTicks {
    T highTicks;
    T lowTicks;
};

// One channel's scaler: converts count samples between the framework's data
// and the array at destination, distance bytes apart.
class iScaler {
public:
    virtual void scale(void* destination, uInt32 distance, uInt64 argA, uInt64 argB, uInt32 reserved, uInt64 count,
                       tScaledDataFormat format, nVQSTATUS100::tStatus2& status) = 0;

protected:
    ~iScaler() = default;
};

struct tScaler {
    iScaler* scaler;
};
typedef nVQSTRING100::tVector<tScaler> tScalerVector;
typedef nVQSTRING100::tVector<uInt32> tChannelIDVector;

class iScalingStrategy {
public:
    virtual ~iScalingStrategy() = default;
    virtual tScaledDataFormat getScaledDataFormat(nVQSTATUS100::tStatus2& status) const = 0;
    virtual void setChannelIDVtr(const tChannelIDVector& channelIDs, nVQSTATUS100::tStatus2& status) = 0;
    virtual void setScalerVtr(const tScalerVector& scalers, nVQSTATUS100::tStatus2& status) = 0;
    virtual void scale(uInt64 samplesPerChanInArray, uInt64 firstSample, uInt64 count, uInt64& argA, uInt64& argB,
                       nVQSTATUS100::tStatus2& status) = 0;
    virtual void endScaling(uInt64 samplesPerChanInArray, uInt64 samplesDone, nVQSTATUS100::tStatus2& status) = 0;
    virtual uInt32 setMask(uInt32 size, uInt8* mask, nVQSTATUS100::tStatus2& status) = 0;
};

// The base: keeps the format, the count field and references to the vectors
// the framework hands over. Header-only, so the library's strategies need no
// import from the framework to derive from it.
class tScalingStrategy : public iScalingStrategy {
public:
    explicit tScalingStrategy(tScaledDataFormat format) : format_(format) {}
    ~tScalingStrategy() override = default;

    tScaledDataFormat getScaledDataFormat(nVQSTATUS100::tStatus2&) const override { return format_; }
    void setChannelIDVtr(const tChannelIDVector& channelIDs, nVQSTATUS100::tStatus2& status) override {
        if (status.isNotFatal()) channelIDs_ = &channelIDs;
    }
    void setScalerVtr(const tScalerVector& scalers, nVQSTATUS100::tStatus2& status) override {
        if (status.isNotFatal()) scalers_ = &scalers;
    }
    void endScaling(uInt64, uInt64, nVQSTATUS100::tStatus2&) override {}
    uInt32 setMask(uInt32, uInt8*, nVQSTATUS100::tStatus2&) override { return 0; }

    // The width of one element of a format of 16 or more (digital lines).
    uInt32 _getMaximumScaledDataWidth(nVQSTATUS100::tStatus2& status) const {
        return status.isFatal() ? 0 : lineWidth_;
    }
    // The framework sets the width it answers for digital lines.
    void _setMaximumScaledDataWidth(uInt32 width) { lineWidth_ = width; }

    uInt32 count = 0;

protected:
    tScaledDataFormat format_;
    const tChannelIDVector* channelIDs_ = nullptr;
    const tScalerVector* scalers_ = nullptr;
    uInt32 lineWidth_ = 1;
};

}  // namespace nVQSCALE100
