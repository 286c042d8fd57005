// The raise lines that property rows fix: every scalar get with a line of its
// row records -200604 at that line of "APIImplementation" for a NULL output,
// and an int32 get with the int64 fallback records its -50175 at the row's
// second line. The uInt32 get's -50175 from a uInt64 attribute is a code alone.
#include <gtest/gtest.h>

#include "last_error.h"
#include "main.h"
#include "statusprobe.h"
#include "vqcbind.h"
#include "vqcbind_properties_tests.h"
#include "vqsim.h"

using namespace nVQCBIND100;
using namespace nVQTEST;
using namespace nVQPROPTEST;

namespace {

class PropertyRaiseSites : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mkMain(2), 0);
        ASSERT_EQ(OrvelCreateTask("", &task), 0);
        ASSERT_EQ(OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts,
                                           nullptr),
                  0);
    }
    void TearDown() override {
        OrvelClearTask(task);
        mkMain(5);
        mkMain(3);
    }
    // The get of a row with a NULL output: the NULL test comes before the
    // row's channels, devices or names are looked at.
    int32 getWithNullOutput(const tPropertyRow& row) {
        switch (row.address) {
        case tAddress::kTask:
            return reinterpret_cast<int32 (*)(TaskHandle, void*)>(row.get)(task, nullptr);
        case tAddress::kName:
            return reinterpret_cast<int32 (*)(const char*, void*)>(row.get)("Dev1", nullptr);
        case tAddress::kSys:
            return reinterpret_cast<int32 (*)(void*)>(row.get)(nullptr);
        default:  // a task and a channel, device or line string
            return reinterpret_cast<int32 (*)(TaskHandle, const char*, void*)>(row.get)(task, "", nullptr);
        }
    }
    void expectLastError(int32 code, const char* source, uInt32 line) {
        tLastErrorRecord* record = lastErrorRecord();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->status.getCode(), code);
        EXPECT_EQ(sourceOf(record->status), source);
        EXPECT_EQ(lineOf(record->status), line);
    }
    TaskHandle task = nullptr;
};

TEST_F(PropertyRaiseSites, RowsFixTheirGetsLines) {
    size_t fixed = 0;
    for (const tPropertyRow& row : kPropertyRows) {
        if (!row.line) continue;
        SCOPED_TRACE(row.name);
        ++fixed;
        EXPECT_EQ(getWithNullOutput(row), -200604);
        expectLastError(-200604, "APIImplementation", row.line);
        if (!row.outOfRangeLine) continue;
        // A channel holding the value as int64 (the voltage channel is given one) beyond int32.
        vqsimChannelAttributeRemove(task, 0, row.id);
        ASSERT_EQ(vqsimAttributeAdd(task, 0, row.id, VQSIM_ATTR_I64), 0);
        ASSERT_EQ(vqsimAttributeSetValue(task, 0, row.id, 2147483648.0, nullptr), 0);
        int32 v = 0;
        EXPECT_EQ(reinterpret_cast<int32 (*)(TaskHandle, const char*, int32*)>(row.get)(task, "", &v), -50175);
        expectLastError(-50175, "APIImplementation", row.outOfRangeLine);
        EXPECT_EQ(v, -2147483647 - 1);  // the low 32 bits
    }
    EXPECT_GT(fixed, 0u);
}

// A single-terminal set naming two terminals raises -200098 at its row's line;
// the device list is looked at first, so the task needs a timing object.
TEST_F(PropertyRaiseSites, RowsFixTheirSingleTerminalSetsLines) {
    ASSERT_EQ(OrvelCfgSampClkTiming(task, "", 1000.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 100), 0);
    size_t fixed = 0;
    for (const tPropertyRow& row : kPropertyRows) {
        if (!row.setLine) continue;
        SCOPED_TRACE(row.name);
        ++fixed;
        ASSERT_EQ(row.address, tAddress::kTask);
        EXPECT_EQ(reinterpret_cast<int32 (*)(TaskHandle, const char*)>(row.set)(task, "/Dev1/PFI0, /Dev1/PFI1"),
                  -200098);
        expectLastError(-200098, "APIImplementation", row.setLine);
    }
    EXPECT_GT(fixed, 0u);
}

TEST_F(PropertyRaiseSites, UInt32FromAWiderValueIsACodeAlone) {
    ASSERT_EQ(vqsimAttributeSetValue(task, 0, 0x2A8E, 4294967296.0 + 7, nullptr), 0);  // held as uInt64
    uInt32 size = 0;
    EXPECT_EQ(OrvelGetAIUsbXferReqSize(task, "", &size), -50175);
    EXPECT_EQ(size, 7u);
    expectLastError(-50175, "", 0);
}

}  // namespace
