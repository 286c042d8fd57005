// Walking a task's channels, read channels and devices by a 1-based index.
#include <gtest/gtest.h>

#include <string>

#include "tap_records.h"
#include "vqcbind.h"
#include "vqsim.h"

namespace {

// Gives each test a task named "walk" that holds three input channels in this order: Dev1/ai0,
// Dev1/ai1 (the range ai0:1 makes two) and "probe" on Dev2. The tests rely on the resulting
// counts, three channels and two devices, for their index limits, sizes and error texts, so a
// change to these channels changes the expected values below.
class TaskEnumeration : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(OrvelCreateTask("walk", &task_), 0);
        ASSERT_EQ(OrvelCreateAIVoltageChan(task_, "Dev1/ai0:1", "", Orvel_Val_Cfg_Default, -10, 10, Orvel_Val_Volts,
                                           nullptr),
                  0);
        ASSERT_EQ(OrvelCreateAIVoltageChan(task_, "Dev2/ai3", "probe", Orvel_Val_Cfg_Default, -5, 5,
                                           Orvel_Val_Volts, nullptr),
                  0);
    }
    // Google Test calls this even when an assertion in SetUp failed, in which case no task may
    // have been made.
    void TearDown() override {
        OrvelClearTask(task_);
    }
    TaskHandle task_ = nullptr;
};

typedef int32 (*tNth)(TaskHandle, uInt32, char*, int32);

// On a refusal, name is what the buffer held before the call, so one comparison serves both
// outcomes.
struct tCase {
    const char* what;
    tNth function;
    uInt32 index;
    int32 result;
    const char* name;
};

}  // namespace

TEST_F(TaskEnumeration, IndexesFromOneAndRefusesZeroAndBeyond) {
    // The last valid index is the count itself: 3 for channels, 2 for devices. A bad device index
    // has its own code, -201128, while channels and read channels share -200570.
    const tCase cases[] = {
        {"channel 1", OrvelGetNthTaskChannel, 1, 0, "Dev1/ai0"},
        {"channel 3 (the last)", OrvelGetNthTaskChannel, 3, 0, "probe"},
        {"channel 0", OrvelGetNthTaskChannel, 0, -200570, ""},
        {"channel 4", OrvelGetNthTaskChannel, 4, -200570, ""},
        {"read channel 2", OrvelGetNthTaskReadChannel, 2, 0, "Dev1/ai1"},
        {"read channel 4", OrvelGetNthTaskReadChannel, 4, -200570, ""},
        {"device 1", OrvelGetNthTaskDevice, 1, 0, "Dev1"},
        {"device 2", OrvelGetNthTaskDevice, 2, 0, "Dev2"},
        {"device 0", OrvelGetNthTaskDevice, 0, -201128, ""},
        {"device 3", OrvelGetNthTaskDevice, 3, -201128, ""},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, or a name left by the case before would hide whether a refused
        // call wrote anything.
        char buffer[32] = "";
        EXPECT_EQ(c.function(task_, c.index, buffer, sizeof buffer), c.result);
        EXPECT_STREQ(buffer, c.name);  // a failure leaves the buffer as it was
    }
}

TEST_F(TaskEnumeration, SizeQueriesAndSmallBuffers) {
    EXPECT_EQ(OrvelGetNthTaskChannel(task_, 3, nullptr, 0), 6);  // "probe" and its NUL
    char buffer[8] = "keep";
    // A size of 0 makes the call a query even when a buffer is given.
    EXPECT_EQ(OrvelGetNthTaskChannel(task_, 3, buffer, 0), 6);
    // Five bytes would hold the letters of "probe" but not its NUL: the call refuses instead of
    // cutting the name short.
    EXPECT_EQ(OrvelGetNthTaskChannel(task_, 3, buffer, 5), -200228);
    EXPECT_STREQ(buffer, "keep");
    // A negative size is refused as too small, never taken as huge.
    EXPECT_EQ(OrvelGetNthTaskChannel(task_, 3, buffer, -1), -200228);
    EXPECT_STREQ(buffer, "keep");
    EXPECT_EQ(OrvelGetNthTaskChannel(task_, 3, buffer, 6), 0);
    EXPECT_STREQ(buffer, "probe");
}

// Index 0 would give -200570 if the index were checked first, so -200092 proves the order. The
// channel query on the same task then succeeds, which shows that only the read channels are
// affected.
TEST_F(TaskEnumeration, ATaskWithoutAReaderFailsBeforeTheIndexCheck) {
    TaskHandle output = nullptr;
    ASSERT_EQ(OrvelCreateTask("out", &output), 0);
    ASSERT_EQ(OrvelCreateAOVoltageChan(output, "Dev1/ao0", "", -10, 10, Orvel_Val_Volts, nullptr), 0);
    char buffer[16];
    EXPECT_EQ(OrvelGetNthTaskReadChannel(output, 0, buffer, sizeof buffer), -200092);
    EXPECT_EQ(OrvelGetNthTaskChannel(output, 1, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "Dev1/ao0");
    OrvelClearTask(output);
}

TEST_F(TaskEnumeration, CaptureRecordsNameTheSizeOnAQuery) {
    // Cleared first, so that the two calls below are captured calls 0 and 1.
    vqsimTapClear();
    vqsimTapSetCapture(1);
    char buffer[16];
    ASSERT_EQ(OrvelGetNthTaskDevice(task_, 2, buffer, sizeof buffer), 0);
    // "Dev2" and its NUL make 5.
    ASSERT_EQ(OrvelGetNthTaskDevice(task_, 2, nullptr, 0), 5);
    tTapCallCopy copied = tapCall(0);
    ASSERT_EQ(copied.records.size(), 6u);
    const int32 codes[] = {93, 71, 89, 75, 79, 75};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(copied.records[i].fields.typeCode, codes[i]) << i;
    EXPECT_EQ(copied.records[4].text(), "Dev2");
    EXPECT_STREQ(copied.records[5].fields.name, "retval");
    tTapCallCopy query = tapCall(1);
    ASSERT_EQ(query.records.size(), 6u);
    // With a NULL buffer the records keep their number and places, but both buffer records, 2 and
    // 4, change to code 93.
    EXPECT_EQ(query.records[2].fields.typeCode, 93);
    EXPECT_EQ(query.records[4].fields.typeCode, 93);
    EXPECT_STREQ(query.records[5].fields.name, "size");
    // The query returned 5, not 0, and still counts as a success.
    EXPECT_EQ(query.records[5].fields.successFlag, 1);
}

TEST_F(TaskEnumeration, TheRefusalReportsTheIndexAndTheCount) {
    char buffer[16];
    ASSERT_EQ(OrvelGetNthTaskChannel(task_, 4, buffer, sizeof buffer), -200570);
    char text[512];
    ASSERT_EQ(OrvelGetExtendedErrorInfo(text, sizeof text), 0);
    std::string info = text;
    EXPECT_NE(info.find("Index: 4\nChannel Count: 3\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Task Name: walk"), std::string::npos) << info;
    ASSERT_EQ(OrvelGetNthTaskDevice(task_, 0, buffer, sizeof buffer), -201128);
    ASSERT_EQ(OrvelGetExtendedErrorInfo(text, sizeof text), 0);
    EXPECT_NE(std::string(text).find("Index: 0\nDevice Count: 2\n"), std::string::npos) << text;
}
