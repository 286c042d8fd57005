// Where the stream accessors raise: the int64 fallback's -50175 at the
// accessor's own line of the generated accessors, the uInt64 fallback's
// -50175 as a code alone, and -200092 for a missing reader or writer at the
// task's lines; the lines a site fixes. And the stream families' sets and
// resets that no row of the tables has yet: the uInt32 fallback's and the
// uInt64 set.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "last_error.h"
#include "main.h"
#include "propertyAccessors.h"
#include "statusprobe.h"
#include "vqcbind.h"
#include "vqsim.h"

using namespace nVQCBIND100;
using namespace nVQTEST;

namespace {

class StreamRaiseSites : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mkMain(2), 0);
        ASSERT_EQ(OrvelCreateTask("", &reading), 0);
        ASSERT_EQ(OrvelCreateDIChan(reading, "Dev1/port0/line0:1", "", Orvel_Val_ChanForAllLines), 0);
        ASSERT_EQ(OrvelCreateTask("", &writing), 0);
        ASSERT_EQ(OrvelCreateDOChan(writing, "Dev1/port1/line0:1", "", Orvel_Val_ChanForAllLines), 0);
    }
    void TearDown() override {
        OrvelClearTask(reading);
        OrvelClearTask(writing);
        mkMain(5);
        mkMain(3);
    }
    // Replaces the writer's attribute with one of a wider class holding number.
    void holdWide(uInt32 id, int32 kind, float64 number) {
        ASSERT_EQ(vqsimChannelAttributeRemove(writing, VQSIM_WRITER_OBJECT, id), 0);
        ASSERT_EQ(vqsimAttributeAdd(writing, VQSIM_WRITER_OBJECT, id, kind), 0);
        ASSERT_EQ(vqsimAttributeSetValue(writing, VQSIM_WRITER_OBJECT, id, number, nullptr), 0);
    }
    TaskHandle reading = nullptr;
    TaskHandle writing = nullptr;
};

TEST_F(StreamRaiseSites, OutOfRangeAndMissingSides) {
    holdWide(0x190D, VQSIM_ATTR_I64, -2147483648.0);
    holdWide(0x1460, VQSIM_ATTR_U64, 4294967296.0);
    int32 offset = 0;
    uInt32 v = 0;
    struct tCase {
        const char* name;
        std::function<int32()> call;
        int32 code;
        const char* source;  // "" for a code without raise site
        uInt32 line;         // 0: any line of its own; without raise site none
    } const cases[] = {
        {"int64 fallback", [&] { return OrvelGetWriteOffset(writing, &offset); }, -50175, "APIImplementation", 0},
        {"uInt64 fallback", [&] { return OrvelGetWriteSpaceAvail(writing, &v); }, -50175, "", 0},
        {"no reader", [&] { return OrvelGetReadRawDataWidth(writing, &v); }, -200092, "vqtasksvc/tTask", 32},
        {"no writer", [&] { return OrvelGetWriteDigitalLinesBytesPerChan(reading, &v); }, -200092, "vqtasksvc/tTask", 46},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.code);
        tLastErrorRecord* record = lastErrorRecord();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->status.getCode(), c.code);
        EXPECT_EQ(sourceOf(record->status), c.source);
        if (c.line) {
            EXPECT_EQ(lineOf(record->status), c.line);
        } else {
            EXPECT_EQ(lineOf(record->status) != 0, *c.source != 0);
        }
    }
    EXPECT_EQ(offset, -2147483647 - 1);
}

// The uInt32 set widens without sign onto a uInt64 attribute and the reset
// resets it; the uInt64 set stores the whole value.
TEST_F(StreamRaiseSites, UInt32SetsAndResetsFallBackToUInt64) {
    using namespace nAccessor;
    tTask* task = static_cast<tTask*>(writing);
    holdWide(0x1460, VQSIM_ATTR_U64, 5);
    const tSite site{"test", 0x1460, 1};
    tStatus2 status;
    tStreamU32<tWriteStream>::set(task, site, 4294967295u, status);
    EXPECT_EQ(status.getCode(), 0);
    vqsimAttributeInfo info{};
    ASSERT_EQ(vqsimChannelAttributeInfo(writing, VQSIM_WRITER_OBJECT, 0x1460, &info), 0);
    EXPECT_EQ(info.requestedValue.unsignedInteger, 4294967295ull);
    EXPECT_EQ(info.state, 1);
    tStreamU32<tWriteStream>::reset(task, site, status);
    EXPECT_EQ(status.getCode(), 0);
    ASSERT_EQ(vqsimChannelAttributeInfo(writing, VQSIM_WRITER_OBJECT, 0x1460, &info), 0);
    EXPECT_EQ(info.state, 0);
    EXPECT_EQ(info.requestedValue.unsignedInteger, 0u);

    tStreamU64<tWriteStream>::set(task, {"test", 0x1458, 1}, 0x123456789ull, status);
    EXPECT_EQ(status.getCode(), 0);
    ASSERT_EQ(vqsimChannelAttributeInfo(writing, VQSIM_WRITER_OBJECT, 0x1458, &info), 0);
    EXPECT_EQ(info.requestedValue.unsignedInteger, 0x123456789ull);
}

// A row may fix the lines its get records: -200604 at the first and, for an
// int32 get with the int64 fallback, -50175 at the second; without a second
// line -50175 records the first.
TEST_F(StreamRaiseSites, AGetRecordsTheLinesItsSiteFixes) {
    using namespace nAccessor;
    TaskHandle task = nullptr;
    ASSERT_EQ(OrvelCreateTask("", &task), 0);
    ASSERT_EQ(OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts, nullptr),
              0);
    // A voltage channel carries no bridge potentiometer: it is given one, held as int64.
    ASSERT_EQ(vqsimAttributeAdd(task, 0, 0x17F1, VQSIM_ATTR_I64), 0);
    ASSERT_EQ(vqsimAttributeSetValue(task, 0, 0x17F1, 2147483648.0, nullptr), 0);
    auto get = [&](const tSite& site, int32* data) {
        return scalarGet<tI32, tChanI32I64, tChannelAddress, tPreset::zero>(static_cast<TaskHandle>(task), "Dev1/ai0", data, &site);
    };
    const tSite fixed{"OrvelGetAIBridgeBalanceCoarsePot", 0x17F1, 16271, 16298};
    const tSite own{"OrvelGetAIBridgeBalanceCoarsePot", 0x17F1, 41};
    int32 value = 7;
    struct tCase {
        const tSite& site;
        int32* data;
        int32 code;
        uInt32 line;
    } const cases[] = {{fixed, nullptr, -200604, 16271}, {fixed, &value, -50175, 16298}, {own, &value, -50175, 41}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(get(c.site, c.data), c.code);
        tLastErrorRecord* record = lastErrorRecord();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(sourceOf(record->status), "APIImplementation");
        EXPECT_EQ(lineOf(record->status), c.line);
    }
    EXPECT_EQ(value, -2147483647 - 1);
    OrvelClearTask(task);
}

}  // namespace
