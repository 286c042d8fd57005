// The scaling strategies: the caller's array, addressed in place, as the
// framework's reader fills it (input) or its writer empties it (output), in
// the interleaved (by scan) or non-interleaved (by channel) layout.
#pragma once
#include <string.h>

#include "status.h"
#include "vqframe_scale.h"

namespace nVQSCALE100 {

enum class tLayout { interleaved, noninterleaved };
enum class tDirection { input, output };

template <class T, tLayout Layout, tDirection Direction>
class tLayoutScalingStrategy : public tScalingStrategy {
public:
    tLayoutScalingStrategy(tScaledDataFormat format, T* userArray) : tScalingStrategy(format), array_(userArray) {}

    void scale(uInt64 samplesPerChanInArray, uInt64 firstSample, uInt64 count, uInt64& argA, uInt64& argB,
               nVQSTATUS100::tStatus2& status) override {
        uInt64 width = elementWidth(status);
        uInt64 nChans = channelIDs_ ? channelIDs_->size() : 0;
        uInt8* base = reinterpret_cast<uInt8*>(array_);
        for (uInt64 k = 0; k < nChans; ++k) {
            uInt32 id = (*channelIDs_)[size_t(k)];
            iScaler* scaler = scalers_ && id < scalers_->size() ? (*scalers_)[id].scaler : nullptr;
            uInt8* destination;
            uInt32 distance;
            if (Layout == tLayout::interleaved) {
                destination = base + width * nChans * firstSample + width * k;
                distance = uInt32(width * nChans);
            } else {
                destination = base + width * firstSample + width * samplesPerChanInArray * k;
                distance = uInt32(width);
            }
            if (scaler) scaler->scale(destination, distance, argA, argB, 0, count, format_, status);
        }
    }

    void endScaling(uInt64 samplesPerChanInArray, uInt64 samplesDone, nVQSTATUS100::tStatus2& status) override {
        if (Layout != tLayout::noninterleaved || Direction != tDirection::input) return;
        if (samplesDone == 0 || samplesDone >= samplesPerChanInArray) return;
        nVQSTATUS100::tStatus2 widthStatus;
        uInt64 width = elementWidth(widthStatus);
        uInt64 nChans = channelIDs_ ? channelIDs_->size() : 0;
        uInt8* base = reinterpret_cast<uInt8*>(array_);
        // In increasing order no block is overwritten before it moved; the
        // blocks of one channel may overlap, hence memmove.
        for (uInt64 k = 1; k < nChans; ++k)
            memmove(base + width * samplesDone * k, base + width * samplesPerChanInArray * k, width * samplesDone);
        if (widthStatus.getCode() != 0 && status.admits(widthStatus.getCode())) status._assign(widthStatus);
    }

private:
    uInt64 elementWidth(nVQSTATUS100::tStatus2& status) const {
        return format_ >= 16 ? _getMaximumScaledDataWidth(status) : sizeof(T);
    }

    T* array_;
};

template <class T>
using tInterleavedInputScalingStrategy = tLayoutScalingStrategy<T, tLayout::interleaved, tDirection::input>;
template <class T>
using tNoninterleavedInputScalingStrategy = tLayoutScalingStrategy<T, tLayout::noninterleaved, tDirection::input>;
template <class T>
using tInterleavedOutputScalingStrategy = tLayoutScalingStrategy<T, tLayout::interleaved, tDirection::output>;
template <class T>
using tNoninterleavedOutputScalingStrategy = tLayoutScalingStrategy<T, tLayout::noninterleaved, tDirection::output>;

}  // namespace nVQSCALE100
