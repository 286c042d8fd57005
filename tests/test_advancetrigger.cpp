// The advance-trigger setters and the two advance-trigger configuration
// functions built from them: settings read back from the task's timing
// objects, the single-terminal rule, the partial configuration a failed
// setter leaves, and the capture records.
#include <gtest/gtest.h>

#include <string>

#include "tap_records.h"
#include "vqcbind.h"
#include "vqframe_errors.h"
#include "vqsim.h"

namespace {

// The task needs a channel before the trigger settings can be tried on it, so SetUp makes one
// analog input. Its being the only channel is also what the read count of 1 in the last test rests
// on.
class AdvanceTrigger : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(OrvelCreateTask("adv", &task), 0);
        ASSERT_EQ(OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts,
                                           nullptr),
                  0);
    }
    void TearDown() override { OrvelClearTask(task); }
    // Reads a setting from the first timing object of the task, not through the library's getters,
    // so a test sees what a setter stored there.
    vqsimAttributeInfo info(uInt32 id) {
        vqsimAttributeInfo out;
        EXPECT_EQ(vqsimChannelAttributeInfo(task, VQSIM_TIMING_OBJECT(0), id, &out), 0);
        return out;
    }
    TaskHandle task = nullptr;
};

TEST_F(AdvanceTrigger, ConfigureThenDisable) {
    // The blanks around the terminal name are there on purpose: the value read back below has
    // none.
    EXPECT_EQ(OrvelCfgDigEdgeAdvTrig(task, " /Dev1/PFI0 ", Orvel_Val_Falling), 0);
    EXPECT_EQ(info(0x1365).coercedValue.integer, Orvel_Val_DigEdge);
    EXPECT_EQ(std::string(info(0x1362).coercedValue.text), "/Dev1/PFI0");
    EXPECT_EQ(info(0x1360).coercedValue.integer, Orvel_Val_Falling);
    EXPECT_EQ(OrvelDisableAdvTrig(task), 0);
    EXPECT_EQ(info(0x1365).coercedValue.integer, Orvel_Val_None);
    EXPECT_EQ(std::string(info(0x1362).coercedValue.text), "/Dev1/PFI0");  // the source stays
}

TEST_F(AdvanceTrigger, TwoTerminalsAreRefusedAndTheTypeStays) {
    ASSERT_EQ(OrvelSetDigEdgeAdvTrigSrc(task, "/Dev1/PFI1"), 0);
    // The configuration sets type, source and edge in that order and stops at the first failure.
    // The list of two terminals fails in the second step, so the new type stays while the falling
    // edge is not stored.
    EXPECT_EQ(OrvelCfgDigEdgeAdvTrig(task, "/Dev1/PFI0, /Dev1/PFI2", Orvel_Val_Falling), -200098);
    EXPECT_EQ(info(0x1365).coercedValue.integer, Orvel_Val_DigEdge);     // made before the failure
    EXPECT_EQ(std::string(info(0x1362).coercedValue.text), "/Dev1/PFI1");  // unchanged
    EXPECT_EQ(info(0x1360).coercedValue.integer, Orvel_Val_Rising);      // not reached
}

TEST_F(AdvanceTrigger, InvalidTaskFailsAtTheFirstSetter) {
    EXPECT_EQ(OrvelCfgDigEdgeAdvTrig(reinterpret_cast<TaskHandle>(0x1234), "/Dev1/PFI0", Orvel_Val_Rising),
              kVQFrameErrorInvalidTask);
    EXPECT_EQ(OrvelDisableAdvTrig(nullptr), kVQFrameErrorInvalidTask);
}

TEST_F(AdvanceTrigger, CaptureRecordsOfTheConfigurationAndItsSetters) {
    vqsimTapClear();
    vqsimTapSetCapture(1);
    const int32 code = OrvelCfgDigEdgeAdvTrig(task, "/Dev1/PFI0", Orvel_Val_Rising);
    vqsimTapSetCapture(0);
    ASSERT_EQ(code, 0);
    // The configuration calls the exported setters, so one call leaves four captured calls, the
    // outer one first although it ends last.
    ASSERT_EQ(vqsimTapCallCount(), 4);
    const char* const functions[] = {"OrvelCfgDigEdgeAdvTrig", "OrvelSetAdvTrigType", "OrvelSetDigEdgeAdvTrigSrc",
                                     "OrvelSetDigEdgeAdvTrigEdge"};
    for (int32 i = 0; i < 4; ++i) EXPECT_STREQ(tapCall(i).fields.functionName, functions[i]);
    const int32 P = VQSIM_TAP_PARAM, F = VQSIM_TAP_FUNC_RETURN;
    // The sizes follow from the data: the terminal name has 10 characters and is kept without a
    // terminator, and the edge is a pair of two 4-byte values, 8 bytes in total.
    expectTapRecords(tapCall(0), {
                                     {P, 0, "taskHandle", 93, 8, 8, tapBytes(task), 0},
                                     {P, 1, "triggerSource", 79, 1, 10, tapText("/Dev1/PFI0"), 0},
                                     {P, 2, "triggerEdge", 103, 4, 8, tapEnumPair(0x1360, Orvel_Val_Rising), 0},
                                     {F, 0, "error", 75, 4, 4, tapBytes(int32(0)), 1},
                                 });
    // A setter names its result record "retval", where the configuration function names it
    // "error".
    expectTapRecords(tapCall(1), {
                                     {P, 0, "taskHandle", 93, 8, 8, tapBytes(task), 0},
                                     {P, 1, "data", 103, 4, 8, tapEnumPair(0x1365, Orvel_Val_DigEdge), 0},
                                     {F, 0, "retval", 75, 4, 4, tapBytes(int32(0)), 1},
                                 });
    vqsimTapClear();
}

TEST_F(AdvanceTrigger, ReadAndWriteChannelCounts) {
    // The count starts at 99 so that a written value shows. The write query fails on this input
    // task, yet it still stores 0.
    uInt32 count = 99;
    EXPECT_EQ(OrvelGetReadNumChans(task, &count), 0);
    EXPECT_EQ(count, 1u);
    count = 99;
    EXPECT_EQ(OrvelGetWriteNumChans(task, &count), -200092);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(OrvelGetReadNumChans(task, nullptr), -200604);
    EXPECT_EQ(OrvelResetReadReadAllAvailSamp(task), 0);
}

}  // namespace
