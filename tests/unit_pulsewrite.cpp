// What a counter pulse write leaves in the thread's last-error record: the
// argument position of each NULL array, the negative count, and the source.
#include <gtest/gtest.h>

#include "last_error.h"
#include "main.h"
#include "statusprobe.h"
#include "vqcbind.h"
#include "vqsim.h"

using namespace nVQCBIND100;

namespace {

class PulseWriteFailures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mkMain(2), 0);
        ASSERT_EQ(OrvelCreateTask("", &task_), 0);
        ASSERT_EQ(OrvelCreateCOPulseChanTicks(task_, "Dev1/ctr0", "", "", Orvel_Val_Low, 0, 100, 100), 0);
    }
    void TearDown() override {
        OrvelClearTask(task_);
        mkMain(5);
        mkMain(3);
    }
    TaskHandle task_ = nullptr;
};

TEST_F(PulseWriteFailures, ReportTheArgumentOrTheCount) {
    const uInt32 ticks[2] = {100, 50};
    struct tCase {
        const char* what;
        const uInt32* first;
        const uInt32* second;
        int32 count;
        int32 code;
        uInt32 key;
        int32 item;
    };
    const tCase cases[] = {
        {"both arrays NULL: the first one counts", nullptr, nullptr, 2, OrvelErrorNullArray, 101, 6},
        {"the second array NULL", ticks, nullptr, 2, OrvelErrorNullArray, 101, 7},
        {"a negative count", ticks, ticks, -3, OrvelErrorNegativeSampsToWrite, 210, -3},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OrvelWriteCtrTicks(task_, c.count, 0, 1.0, 0, c.first, c.second, nullptr, nullptr), c.code);
        tLastErrorRecord* record = lastErrorRecord();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->status.getCode(), c.code);
        EXPECT_EQ(nVQTEST::sourceOf(record->status), "cwrite");
        int32 item = 0;
        EXPECT_TRUE(nVQTEST::reportItem(record->status, c.key, item));
        EXPECT_EQ(item, c.item);
    }
}

}  // namespace
