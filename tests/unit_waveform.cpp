// The waveform timing callback: times and intervals into 100-ns ticks (epoch
// shift, half to even), the index check and a status that already failed.
#include <gtest/gtest.h>

#include "case_names.h"
#include "statusprobe.h"
#include "tWaveformAttributesCallback.h"

using namespace nVQCBIND100;

namespace {

// seconds + numerator / 2^exponent as a 64.64 value.
tMKTimeAbsolute timeOf(int64 seconds, uInt64 numerator = 0, int32 exponent = 0) {
    return tMKTimeAbsolute{exponent ? numerator << (64 - exponent) : 0, seconds};
}

struct tTickCase {
    const char* name;
    bool absolute;
    tMKTimeAbsolute value;
    int64 ticks;
};

const tTickCase kTickCases[] = {
    {"1904 start", true, timeOf(0), 600527520000000000},
    {"1970 start", true, timeOf(2082844800), 621355968000000000},
    {"a small part of a tick before 1904 rounds to it", true, tMKTimeAbsolute{~uInt64(0) - (uInt64(1) << 37), -1},
     600527520000000000},
    {"1 ms", false, tMKTimeAbsolute{18446744073709552ull, 0}, 10000},
    {"1/256 s ties to even, down", false, timeOf(0, 1, 8), 39062},
    {"3/256 s ties to even, up", false, timeOf(0, 3, 8), 117188},
    {"whole seconds", false, timeOf(3), 30000000},
    {"a negative interval", false, timeOf(-1, 1, 1), -5000000},
};

class Ticks : public ::testing::TestWithParam<tTickCase> {};

TEST_P(Ticks, ConvertExactly) {
    const tTickCase& c = GetParam();
    int32 code = 0;
    EXPECT_EQ(c.absolute ? absTimeToTicks(c.value, code) : relTimeToTicks(c.value, code), c.ticks);
    EXPECT_EQ(code, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Ticks, ::testing::ValuesIn(kTickCases), caseName<tTickCase>);

TEST(Ticks, OverflowIsReportedOnlyToTheConversionsCode) {
    int32 code = 0;
    absTimeToTicks(timeOf(INT64_MAX - 10), code);
    EXPECT_EQ(code, -50175);
    code = 0;
    relTimeToTicks(timeOf(int64(1) << 40), code);
    EXPECT_EQ(code, -50175);

    int64 t0[1] = {-1}, dt[1] = {-1};
    tWaveformAttributesCallback callback(t0, dt, 1);
    tStatus2 status;
    callback.setT0(0, timeOf(int64(1) << 40), status);
    callback.setDt(0, timeOf(int64(1) << 40), status);
    EXPECT_EQ(status.getCode(), 0);
}

TEST(WaveformCallback, StoresByIndexAndRefusesAnIndexBeyondTheArrays) {
    int64 t0[3] = {-1, -1, -1}, dt[3] = {-1, -1, -1};
    tWaveformAttributesCallback callback(t0, dt, 2);
    tStatus2 status;
    callback.setT0(1, timeOf(0), status);
    callback.setDt(1, timeOf(0, 1, 8), status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(t0[1], 600527520000000000);
    EXPECT_EQ(dt[1], 39062);
    callback.setT0(2, timeOf(0), status);
    EXPECT_EQ(status.getCode(), -200234);
    EXPECT_EQ(nVQTEST::sourceOf(status), "tWaveformAttributesCallback");
    callback.setT0(0, timeOf(0), status);  // the failed status stores nothing more
    callback.setDt(0, timeOf(0), status);
    EXPECT_EQ(t0[0], -1);
    EXPECT_EQ(dt[0], -1);
    EXPECT_EQ(t0[2], -1);
}

TEST(WaveformCallback, AWarningOnEntryStillStores) {
    int64 t0[1] = {-1}, dt[1] = {-1};
    tWaveformAttributesCallback callback(t0, dt, 1);
    tStatus2 status;
    nVQTEST::preset(status, 200026);
    callback.setDt(0, timeOf(1), status);
    EXPECT_EQ(dt[0], 10000000);
    EXPECT_EQ(status.getCode(), 200026);
}

}  // namespace
