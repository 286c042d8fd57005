// Internals of the timing and trigger configuration: what the single-terminal
// rule of the digital-edge triggers reports, and the allocation failure of a
// string the export makes.
#include <gtest/gtest.h>

#include <string>

#include "last_error.h"
#include "main.h"
#include "statusprobe.h"
#include "vqcbind.h"
#include "vqsim.h"

using namespace nVQCBIND100;

namespace {

class TimingInternals : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mkMain(2), 0);
        task_ = vqsimCreateTask("timed", nullptr);
        ASSERT_NE(task_, nullptr);
    }
    void TearDown() override {
        vqsimFailAllocation(0);
        OrvelClearTask(task_);
        mkMain(5);
        mkMain(3);
    }
    void* task_ = nullptr;
};

std::string items(const tStatus2& status) {
    char buffer[256] = {0};
    if (status.impl && status.impl->getDescription()) status.impl->getDescription()->toString(buffer, sizeof(buffer));
    return buffer;
}

}  // namespace

// The refusal names the trigger's source property and the number of entries,
// and is recorded with the task's name.
TEST_F(TimingInternals, SingleTerminalRefusalReportsThePropertyAndTheCount) {
    struct tCase {
        bool reference;
        const char* source;
        const char* property;
        const char* count;
    };
    const tCase cases[] = {
        {false, "/Dev1/PFI0, /Dev1/PFI1", "43=0x1407", "49=2"},
        {true, "/Dev1/PFI0:2", "43=0x1434", "49=3"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.source);
        int32 result = c.reference ? OrvelCfgDigEdgeRefTrig(task_, c.source, Orvel_Val_Rising, 1)
                                   : OrvelCfgDigEdgeStartTrig(task_, c.source, Orvel_Val_Rising);
        EXPECT_EQ(result, -200098);
        tLastErrorRecord* record = lastErrorRecord();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->status.getCode(), -200098);
        EXPECT_EQ(nVQTEST::sourceOf(record->status), "cutility");
        EXPECT_NE(items(record->status).find(c.property), std::string::npos) << items(record->status);
        EXPECT_NE(items(record->status).find(c.count), std::string::npos) << items(record->status);
        EXPECT_EQ(lastErrorTaskName(), L"timed");
    }
}

// The string the export makes for the source cannot be allocated: -50352, and
// the framework, called with the error held, stores nothing.
TEST_F(TimingInternals, AStringThatCannotBeAllocatedFailsWithOutOfMemory) {
    vqsimFailAllocation(1);
    EXPECT_EQ(OrvelCfgSampClkTiming(task_, "/Dev1/PFI0", 10.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 5), -50352);
    vqsimFailAllocation(1);
    EXPECT_EQ(OrvelCfgDigEdgeStartTrig(task_, "/Dev1/PFI0", Orvel_Val_Rising), -50352);
    vqsimFailAllocation(0);
    vqsimTimingInfo info{};
    ASSERT_EQ(vqsimTaskTimingInfo(task_, VQSIM_GROUP_SAMPLE_TIMING, &info), 0);
    EXPECT_EQ(info.type, Orvel_Val_OnDemand);
    ASSERT_EQ(vqsimTaskTimingInfo(task_, VQSIM_GROUP_START_TRIGGER, &info), 0);
    EXPECT_EQ(info.type, Orvel_Val_None);
}
