// The simulated reader's answers that the library's size checks rely on: the
// digital-lines width it answers to getBytesPerChan(2, 17) is the element
// width the strategy gets, and the raw bits per sample cover a whole scan.
#include <gtest/gtest.h>

#include <vector>

#include "scalingStrategies.h"
#include "vqcbind.h"
#include "vqframe_channels.h"
#include "vqframe_read.h"

namespace {

using nVQSTATUS100::tStatus2;

// Records the element width the framework gave it while scaling.
class tWidthProbe final : public nVQSCALE100::tInterleavedInputScalingStrategy<uInt8> {
public:
    explicit tWidthProbe(uInt8* array)
        : nVQSCALE100::tInterleavedInputScalingStrategy<uInt8>(nVQSCALE100::kScaledDigitalLines, array) {}
    void scale(uInt64 perChan, uInt64 first, uInt64 count, uInt64& a, uInt64& b, tStatus2& status) override {
        width = _getMaximumScaledDataWidth(status);
        nVQSCALE100::tInterleavedInputScalingStrategy<uInt8>::scale(perChan, first, count, a, b, status);
    }
    uInt32 width = 0;
};

TEST(ReaderFormats, LineWidthAgreesWithTheStrategyAndRawBitsCoverAScan) {
    TaskHandle task = nullptr;
    ASSERT_EQ(OrvelCreateTask("", &task), 0);
    ASSERT_EQ(OrvelCreateDIChan(task, "Dev1/port0/line0:2", "", Orvel_Val_ChanForAllLines), 0);
    ASSERT_EQ(OrvelCreateDIChan(task, "Dev1/port1/line4", "", Orvel_Val_ChanPerLine), 0);
    ASSERT_EQ(OrvelStartTask(task), 0);
    nVQTASKSVC100::iReader* reader = static_cast<nVQTASKSVC100::tTask*>(task)->reader;
    ASSERT_NE(reader, nullptr);
    tStatus2 status;
    EXPECT_EQ(reader->getBytesPerChan(2, nVQSCALE100::kScaledDigitalLines, status), 3u);
    EXPECT_EQ(reader->getRawBitsPerSample(status), 32u);  // two channels of 16 bits
    EXPECT_EQ(reader->getRawDataWidth(status), 2u);
    std::vector<uInt8> array(6, 0xFF);
    tWidthProbe probe(array.data());
    uInt64 read = 0;
    reader->read(2, 1, probe, read, nullptr, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(read, 1u);
    EXPECT_EQ(probe.width, 3u);
    // A format the kind cannot give is refused.
    nVQSCALE100::tInterleavedInputScalingStrategy<float64> wrong(nVQSCALE100::kScaledFloat64, nullptr);
    reader->read(2, 1, wrong, read, nullptr, status);
    EXPECT_EQ(status.getCode(), -200499);
    OrvelClearTask(task);
}

}  // namespace
