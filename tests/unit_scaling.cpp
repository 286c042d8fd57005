// The scaling strategies: where each channel's samples land in the caller's
// array in both layouts, and the packing after a short non-interleaved read.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "scalingStrategies.h"

using namespace nVQSCALE100;
using nVQSTATUS100::tStatus2;

namespace {

// Writes channel * 1000 + sample number (from the run's first) at each slot,
// and remembers the distance it was given.
template <class T>
class tNumberingScaler : public iScaler {
public:
    explicit tNumberingScaler(int channel) : channel_(channel) {}
    // Treats argA as the number of the run's first sample. With channel 2 and argA 0 the slots
    // receive 2000, 2001 and so on, whatever position in the array the run starts at.
    void scale(void* destination, uInt32 distance, uInt64 argA, uInt64, uInt32, uInt64 count, tScaledDataFormat,
               tStatus2& status) override {
        // Leaves lastDistance at 0, so a strategy that passes on a fatal status also fails the
        // distance checks.
        if (status.isFatal()) return;
        lastDistance = distance;
        // A byte pointer, because the distance counts bytes and not elements.
        uInt8* at = static_cast<uInt8*>(destination);
        for (uInt64 j = 0; j < count; ++j, at += distance)
            *reinterpret_cast<T*>(at) = T(channel_ * 1000 + int(argA + j));
    }
    uInt32 lastDistance = 0;

private:
    int channel_;
};

template <class T>
struct tRig {
    explicit tRig(int nChans) {
        // All scalers are created before the second loop takes their addresses; growing the vector
        // later could move them and leave the stored pointers dangling.
        for (int k = 0; k < nChans; ++k) scalers.emplace_back(k);
        for (int k = 0; k < nChans; ++k) {
            ids.push_back(uInt32(k));
            vector.push_back(tScaler{&scalers[size_t(k)]});
        }
    }
    template <class Strategy>
    void attach(Strategy& strategy) {
        tStatus2 status;
        // The status is local and not examined; a failed attach shows up as wrong array contents.
        strategy.setChannelIDVtr(ids, status);
        strategy.setScalerVtr(vector, status);
    }
    // The scaler vector holds pointers into this one, so the rig has to outlive every use of the
    // strategy.
    std::vector<tNumberingScaler<T>> scalers;
    tChannelIDVector ids;
    tScalerVector vector;
};

}  // namespace

TEST(ScalingStrategy, InterleavedPutsScansTogetherFromTheFirstSample) {
    // Room for 3 channels of 4 scans; -1 marks slots that were not written.
    std::vector<float64> array(12, -1.0);
    tRig<float64> rig(3);
    tInterleavedInputScalingStrategy<float64> strategy(kScaledFloat64, array.data());
    rig.attach(strategy);
    tStatus2 status;
    uInt64 a = 0, b = 0;
    // Scan s of channel k lands at index s * 3 + k, so scan 2 starts at index 6 and indices 0 to 5
    // keep their -1.
    strategy.scale(4, 2, 2, a, b, status);  // scans 2 and 3
    const std::vector<float64> expected = {-1, -1, -1, -1, -1, -1, 0, 1000, 2000, 1, 1001, 2001};
    EXPECT_EQ(array, expected);
    // One scan of three float64 values: 3 * 8 bytes from a channel's sample to its next.
    EXPECT_EQ(rig.scalers[0].lastDistance, 24u);
}

TEST(ScalingStrategy, NoninterleavedPutsEachChannelInItsBlock) {
    std::vector<int16> array(12, -1);
    tRig<int16> rig(3);
    tNoninterleavedInputScalingStrategy<int16> strategy(kScaledInt16, array.data());
    rig.attach(strategy);
    tStatus2 status;
    uInt64 a = 0, b = 0;
    // Blocks of 4 start at 0, 4 and 8. The run begins at sample 1 and has 2 samples, so channel 1
    // fills indices 5 and 6 and the ends of each block stay -1.
    strategy.scale(4, 1, 2, a, b, status);
    const std::vector<int16> expected = {-1, 0, 1, -1, -1, 1000, 1001, -1, -1, 2000, 2001, -1};
    EXPECT_EQ(array, expected);
    // Samples of one channel are neighbours here, so the distance is just the size of an int16.
    EXPECT_EQ(rig.scalers[2].lastDistance, 2u);
}

TEST(ScalingStrategy, OneChannelIsContiguousInBothLayouts) {
    // Layout 0 is interleaved and layout 1 is not. With one channel a scan is a single element, so
    // both give the same array and a distance of 4 bytes.
    for (int layout = 0; layout < 2; ++layout) {
        std::vector<uInt32> array(4, 0);
        tRig<uInt32> rig(1);
        tStatus2 status;
        uInt64 a = 0, b = 0;
        if (layout == 0) {
            tInterleavedOutputScalingStrategy<uInt32> strategy(kScaledCounterU32, array.data());
            rig.attach(strategy);
            strategy.scale(4, 0, 4, a, b, status);
        } else {
            tNoninterleavedOutputScalingStrategy<uInt32> strategy(kScaledCounterU32, array.data());
            rig.attach(strategy);
            strategy.scale(4, 0, 4, a, b, status);
        }
        EXPECT_EQ(array, (std::vector<uInt32>{0, 1, 2, 3}));
        EXPECT_EQ(rig.scalers[0].lastDistance, 4u);
    }
}

TEST(ScalingStrategy, ShortNoninterleavedReadIsPackedWithoutGaps) {
    // 0 and 10 are the ends where packing has nothing to do. With 4, old and new places of a
    // channel are apart; with 7 they overlap, as channel 1 moves from 10..16 to 7..13.
    for (uInt64 done : {0u, 4u, 7u, 10u}) {
        SCOPED_TRACE(done);
        const uInt64 perChan = 10;
        std::vector<int32> array(30, -1);
        tRig<int32> rig(3);
        tNoninterleavedInputScalingStrategy<int32> strategy(kScaledInt32, array.data());
        rig.attach(strategy);
        tStatus2 status;
        uInt64 a = 0, b = 0;
        strategy.scale(perChan, 0, done, a, b, status);
        // Taken between scaling and packing, so that the two effects can be told apart.
        std::vector<int32> before = array;
        strategy.endScaling(perChan, done, status);
        if (done == 0 || done == perChan) {
            EXPECT_EQ(array, before);  // nothing moves
            continue;
        }
        // After packing, channel k starts at k * done instead of k * 10: for 4 samples channel 2
        // moves from index 20 to index 8.
        for (uInt64 k = 0; k < 3; ++k)
            for (uInt64 j = 0; j < done; ++j) EXPECT_EQ(array[k * done + j], int32(k * 1000 + j)) << k << "," << j;
        for (uInt64 i = 3 * done; i < 30; ++i) EXPECT_EQ(array[i], before[i]) << i;  // the rest keeps its contents
    }
}

TEST(ScalingStrategy, DigitalLinesTakeTheirWidthFromTheFramework) {
    std::vector<uInt8> array(32, 0xEE);
    tRig<uInt8> rig(2);
    tInterleavedInputScalingStrategy<uInt8> strategy(kScaledDigitalLines, array.data());
    // Set before scaling, since the element type is one byte and cannot tell how many bytes a
    // sample takes. Two channels of 8 bytes give the distance of 16 expected below.
    strategy._setMaximumScaledDataWidth(8);
    rig.attach(strategy);
    tStatus2 status;
    uInt64 a = 0, b = 0;
    strategy.scale(2, 0, 2, a, b, status);
    EXPECT_EQ(rig.scalers[0].lastDistance, 16u);
    EXPECT_EQ(array[0], 0);        // channel 0, scan 0 at byte 0
    // The scaler narrows 1000 to a uInt8, which leaves 232.
    EXPECT_EQ(array[8], 1000 & 0xFF);  // channel 1, scan 0 at byte 8
    EXPECT_EQ(array[16], 1);       // channel 0, scan 1 at byte 16
}

// ---- Every element type and every strategy template, from one type list ----
namespace {

// Records where each channel's run begins and the distance it was given.
class tAddressScaler : public iScaler {
public:
    // Touches no sample and ignores the status, so any change in the bytes comes from the strategy
    // itself.
    void scale(void* destination, uInt32 distance, uInt64, uInt64, uInt32, uInt64, tScaledDataFormat,
               tStatus2&) override {
        destinations.push_back(static_cast<uInt8*>(destination));
        distances.push_back(distance);
    }
    std::vector<uInt8*> destinations;
    std::vector<uInt32> distances;
};

template <class T>
class AllElementTypes : public ::testing::Test {
protected:
    // Three channels, a block of 10 samples per channel, a run of 4 samples
    // from sample 2, then a read that ended after 4 samples.
    template <class Strategy>
    void check(bool interleaved, bool packs) {
        constexpr uInt64 kWidth = sizeof(T);
        std::vector<uInt8> bytes(30 * kWidth);
        // A counting pattern instead of one fill value, so that a block moved to a wrong place is
        // noticed.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uInt8(i);
        const std::vector<uInt8> before = bytes;
        // The same format is passed for every element type; the offsets expected below therefore
        // depend on sizeof(T) alone.
        Strategy strategy(kScaledFloat64, reinterpret_cast<T*>(bytes.data()));
        tAddressScaler scalers[3];
        tChannelIDVector ids;
        tScalerVector vector;
        for (uInt32 k = 0; k < 3; ++k) {
            ids.push_back(k);
            vector.push_back(tScaler{&scalers[k]});
        }
        tStatus2 status;
        strategy.setChannelIDVtr(ids, status);
        strategy.setScalerVtr(vector, status);
        uInt64 a = 0, b = 0;
        strategy.scale(10, 2, 4, a, b, status);
        for (uInt64 k = 0; k < 3; ++k) {
            // One call per channel for the whole run; fatal because element 0 is read next.
            ASSERT_EQ(scalers[k].destinations.size(), 1u);
            // For int16 and channel 1 the interleaved offset is 2*3*2 + 2*1 = 14 bytes, the other
            // one 2*2 + 2*10*1 = 24 bytes.
            const uInt64 offset = interleaved ? kWidth * 3 * 2 + kWidth * k : kWidth * 2 + kWidth * 10 * k;
            EXPECT_EQ(scalers[k].destinations[0], bytes.data() + offset) << k;
            EXPECT_EQ(scalers[k].distances[0], interleaved ? 3 * kWidth : kWidth) << k;
        }
        // Packing counts from the start of each block, not from sample 2 where the run above
        // began.
        strategy.endScaling(10, 4, status);
        std::vector<uInt8> expected = before;
        // Channel 0 is already in place. The copy reads from the untouched snapshot, so the
        // expected bytes do not depend on the order of the moves; bytes behind the packed part
        // stay as they were.
        if (packs)
            for (uInt64 k = 1; k < 3; ++k)
                memmove(expected.data() + kWidth * 4 * k, before.data() + kWidth * 10 * k, kWidth * 4);
        EXPECT_EQ(bytes, expected);
        EXPECT_EQ(status.getCode(), 0);
    }
};

using tElementTypes =
    ::testing::Types<float64, int16, uInt16, int32, uInt32, uInt8, tCounterDutyCycleAndFrequencyF64,
                     tCounterHighAndLowTimesF64, tCounterHighAndLowTicks<uInt32>>;
TYPED_TEST_SUITE(AllElementTypes, tElementTypes);

}  // namespace

TYPED_TEST(AllElementTypes, AddressByTheirWidthAndOnlyTheNoninterleavedInputPacks) {
    // The base class depends on TypeParam, so check is reached through this, and the word template
    // is needed for its explicit argument. The flags are interleaved, then packs.
    this->template check<tInterleavedInputScalingStrategy<TypeParam>>(true, false);
    this->template check<tNoninterleavedInputScalingStrategy<TypeParam>>(false, true);
    this->template check<tInterleavedOutputScalingStrategy<TypeParam>>(true, false);
    this->template check<tNoninterleavedOutputScalingStrategy<TypeParam>>(false, false);
}
