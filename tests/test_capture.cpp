// The capture library VqTapLog.dll through its record functions and its test
// control: what it keeps of each call, cookies, clearing, and many threads.
#include "tap_records.h"
#include "vqsim.h"
#include "vqtaplog.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using TapLog = tTapCaptureTest;

// One call is taken through its whole life, then read back with tapCall(0). Records come back in
// the order they were made: the three parameters at 0 to 2 and the return value at 3.
TEST_F(TapLog, RecordsKeepACopyOfExactlyTheirBytes) {
    uInt64 cookie = VqTapGetCookie(5, 0, 1, "OrvelWriteAnalogF64");
    ASSERT_NE(cookie, 0u);
    uInt8 source[6] = {1, 2, 3, 4, 0xEE, 0xEE};  // only 4 belong to the record
    // The total size in bytes decides how much is copied, not the size of the array: elements of 2
    // bytes with a total of 4 give two elements, so bytes 1 to 4 are kept.
    VqTapSetParamElementSize_generic(cookie, 0, source, 2, 4, "writeArray", 6);
    source[0] = 99;  // the caller's memory changes after the record
    // A null pointer with a total of 0 counts as kept, with bytesKept 1. The next record also has
    // a null pointer but claims 4 bytes, so bytesKept is 0 while totalSize still reports the
    // claimed 4.
    VqTapSetParamElementSize_generic(cookie, 1, nullptr, 8, 0, "empty", 20);
    VqTapSetParamElementSize_generic(cookie, 2, nullptr, 4, 4, "broken", 1);  // must not be read
    VqTapEndParams(cookie, 3);
    int32 result = -1;
    VqTapSetFuncReturnElementSize_generic(cookie, 0, &result, 4, 4, "retval", 75, 0);
    VqTapEndReturns(&cookie, 1);

    tTapCallCopy call = tapCall(0);
    ASSERT_EQ(call.records.size(), 4u);
    const tTapRecordCopy& copied = call.records[0];
    EXPECT_EQ(copied.fields.dataAddress, uInt64(reinterpret_cast<uintptr_t>(source)));
    EXPECT_EQ(copied.fields.elementSize, 2u);
    EXPECT_EQ(copied.fields.totalSize, 4u);
    // The first byte is still 1 because the copy was taken inside the record call, before
    // source[0] became 99.
    EXPECT_EQ(copied.bytes, (std::vector<uInt8>{1, 2, 3, 4}));
    EXPECT_EQ(call.records[1].fields.bytesKept, 1);
    EXPECT_EQ(call.records[1].fields.totalSize, 0u);
    EXPECT_EQ(call.records[2].fields.bytesKept, 0);
    EXPECT_EQ(call.records[2].fields.totalSize, 4u);
    EXPECT_EQ(call.records[3].fields.kind, VQSIM_TAP_FUNC_RETURN);
    EXPECT_EQ(call.records[3].fields.successFlag, 0);

    // Reading back copies no more than the reader's size.
    uInt8 small[3] = {0, 0, 0x55};
    vqsimTapRecord fields;
    ASSERT_EQ(vqsimTapGetRecord(0, 0, &fields, small, 2), 0);
    EXPECT_EQ(small[0], 1);
    EXPECT_EQ(small[1], 2);
    // The third byte is a guard. The record holds 4 bytes but the reader offered room for 2, so a
    // copy that ran on would turn 0x55 into 3.
    EXPECT_EQ(small[2], 0x55);
}

TEST_F(TapLog, EndReturnsClearsTheCookieAndClosesTheCall) {
    uInt64 first = VqTapGetCookie(5, 0, 1, "OrvelClearTask");
    uInt64 second = VqTapGetCookie(5, 0, 1, "OrvelStopTask");
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    // VqTapEndReturns sets the caller's variable to 0, so the value is saved here to try the old
    // cookie again after its call has ended.
    uInt64 kept = first;
    VqTapEndParams(first, 0);
    VqTapEndReturns(&first, 0);
    EXPECT_EQ(first, 0u);

    int32 late = 5;
    VqTapSetReturnElementSize_generic(kept, 0, &late, 4, 4, "late", 75);  // the call is over: dropped
    VqTapSetParamElementSize_generic(0, 0, &late, 4, 4, "none", 75);      // no call: dropped
    VqTapSetParamElementSize_generic(second + 1000, 0, &late, 4, 4, "unknown", 75);
    // Had this end been accepted, the closed call would report 7 as its endReturnsCount instead of
    // the 0 from the first end.
    VqTapEndReturns(&kept, 7);  // a second end changes nothing
    VqTapEndReturns(nullptr, 1);

    // Records with a stale, zero or unknown cookie are dropped without opening a call of their
    // own, so the count stays at the two cookies taken.
    ASSERT_EQ(vqsimTapCallCount(), 2);
    tTapCallCopy closed = tapCall(0);
    EXPECT_EQ(closed.records.size(), 0u);
    EXPECT_EQ(closed.fields.endParamsCount, 0);
    EXPECT_EQ(closed.fields.endReturnsCount, 0);
    tTapCallCopy open = tapCall(1);
    EXPECT_STREQ(open.fields.functionName, "OrvelStopTask");
    // A count of -1 means that the end has not been seen yet, which keeps an open call apart from
    // one that ended with a count of 0.
    EXPECT_EQ(open.fields.endParamsCount, -1);
    EXPECT_EQ(open.fields.endReturnsCount, -1);
    VqTapEndReturns(&second, 0);
}

// Clearing while a call is still open must leave its cookie harmless: later records go nowhere,
// and the end still zeroes the variable without bringing the call back.
TEST_F(TapLog, ClearForgetsCallsAndDropsRecordsOfOpenOnes) {
    uInt64 open = VqTapGetCookie(5, 0, 1, "OrvelReadAnalogF64");
    vqsimTapClear();
    int32 value = 1;
    VqTapSetParamElementSize_generic(open, 0, &value, 4, 4, "numSampsPerChan", 75);
    VqTapEndReturns(&open, 0);
    EXPECT_EQ(open, 0u);
    EXPECT_EQ(vqsimTapCallCount(), 0);

    uInt64 next = VqTapGetCookie(5, 0, 1, nullptr);
    EXPECT_NE(next, 0u);
    // The list starts again after a clear, so this call is found at index 0. Its null function
    // name reads back as an empty string.
    ASSERT_EQ(vqsimTapCallCount(), 1);
    EXPECT_STREQ(tapCall(0).fields.functionName, "");
    VqTapEndReturns(&next, 0);
}

TEST_F(TapLog, ReadBackRefusesBadIndexesAndCutsLongNames) {
    std::string longName(300, 'f');
    std::string longParam(200, 'p');
    uInt64 cookie = VqTapGetCookie(5, 0, 1, longName.c_str());
    VqTapSetParamElementSize_generic(cookie, 0, nullptr, 0, 0, longParam.c_str(), 93);
    VqTapSetParamElementSize_generic(cookie, 1, nullptr, 0, 0, nullptr, 93);
    VqTapEndReturns(&cookie, 0);

    vqsimTapCall call;
    vqsimTapRecord record;
    ASSERT_EQ(vqsimTapGetCall(0, &call), 0);
    // The expected text is worked out from the size of the field, less one place for the
    // terminating zero, so the test follows the struct if the field grows.
    EXPECT_EQ(std::string(call.functionName), longName.substr(0, sizeof call.functionName - 1));
    ASSERT_EQ(vqsimTapGetRecord(0, 0, &record, nullptr, 0), 0);
    EXPECT_EQ(std::string(record.name), longParam.substr(0, sizeof record.name - 1));
    ASSERT_EQ(vqsimTapGetRecord(0, 1, &record, nullptr, 0), 0);
    EXPECT_STREQ(record.name, "");

    // There is one call, index 0, with records 0 and 1. Each pair therefore steps just below or
    // just above one of the two ranges while the other index stays valid.
    struct {
        int32 call, record;
    } bad[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 2}};
    for (const auto& b : bad) {
        EXPECT_EQ(vqsimTapGetRecord(b.call, b.record, &record, nullptr, 0), -1) << b.call << " " << b.record;
    }
    EXPECT_EQ(vqsimTapGetCall(-1, &call), -1);
    EXPECT_EQ(vqsimTapGetCall(1, &call), -1);
    EXPECT_EQ(vqsimTapGetCall(0, nullptr), -1);
}

// Test control keeps the calls opened while its switch is on, whole.
TEST_F(TapLog, KeepsOnlyCallsOpenedWhileTheSwitchIsOn) {
    int32 value = 3;
    uInt64 kept = VqTapGetCookie(5, 0, 1, "OrvelOpenedWhileOn");
    // The switch is looked at when a cookie is taken, not when a record is made. The call opened
    // before this line therefore still keeps its "afterOff" record.
    vqsimTapSetCapture(0);
    VqTapSetParamElementSize_generic(kept, 0, &value, 4, 4, "afterOff", 75);
    uInt64 dropped = VqTapGetCookie(5, 0, 1, "OrvelOpenedWhileOff");
    // A cookie taken while the switch is off is still nonzero and is zeroed at the end as usual,
    // so a caller need not know whether capture is on.
    EXPECT_NE(dropped, 0u);
    VqTapSetParamElementSize_generic(dropped, 0, &value, 4, 4, "value", 75);
    VqTapEndReturns(&dropped, 0);
    EXPECT_EQ(dropped, 0u);
    VqTapEndReturns(&kept, 0);

    ASSERT_EQ(vqsimTapCallCount(), 1);
    tTapCallCopy call = tapCall(0);
    EXPECT_STREQ(call.fields.functionName, "OrvelOpenedWhileOn");
    ASSERT_EQ(call.records.size(), 1u);
    EXPECT_STREQ(call.records[0].fields.name, "afterOff");
}

// Calls from many threads at once each keep their own records, in order.
TEST_F(TapLog, ThreadsKeepTheirCallsApart) {
    const int threads = 8, callsPerThread = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t] {
            std::string name = "Thread" + std::to_string(t);
            for (int32 i = 0; i < callsPerThread; ++i) {
                uInt64 cookie = VqTapGetCookie(5, 0, 1, name.c_str());
                // The values name the thread and its iteration, so the reading loop can tell from
                // a call's own bytes who made it and when.
                int32 values[2] = {t, i};
                VqTapSetParamElementSize_generic(cookie, 0, &values[0], 4, 4, "thread", 75);
                VqTapSetParamElementSize_generic(cookie, 1, &values[1], 4, 4, "iteration", 75);
                VqTapEndParams(cookie, 2);
                VqTapSetFuncReturnElementSize_generic(cookie, 0, &values[1], 4, 4, "retval", 75, 1);
                VqTapEndReturns(&cookie, 1);
            }
        });
    }
    // Joining first means that no thread is still recording while the calls are counted and read.
    for (std::thread& w : workers) w.join();

    ASSERT_EQ(vqsimTapCallCount(), threads * callsPerThread);
    std::vector<int32> nextIteration(threads, 0);
    // Calls of different threads may be mixed in the list in any order, so only the order within
    // one thread is checked.
    for (int32 c = 0; c < threads * callsPerThread; ++c) {
        tTapCallCopy call = tapCall(c);
        ASSERT_EQ(call.records.size(), 3u);
        int32 thread, iteration;
        memcpy(&thread, call.records[0].bytes.data(), 4);
        memcpy(&iteration, call.records[1].bytes.data(), 4);
        // The thread number is used as an index below, so a value out of range must stop the test
        // here.
        ASSERT_GE(thread, 0);
        ASSERT_LT(thread, threads);
        EXPECT_EQ(std::string(call.fields.functionName), "Thread" + std::to_string(thread));
        // The value is compared before the increment, so each thread's first call must carry
        // iteration 0, its second 1, and so on.
        EXPECT_EQ(iteration, nextIteration[size_t(thread)]++);  // each thread's calls in its order
        EXPECT_EQ(call.fields.endParamsCount, 2);
        EXPECT_EQ(call.fields.endReturnsCount, 1);
    }
}

}  // namespace
