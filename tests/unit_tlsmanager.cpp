// The per-thread storage manager: one record per thread and slot, freed at the
// thread's detach, and at process detach for threads that never detached.
#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

#include "tTlsManager.h"
#include "vqsim.h"

using namespace nVQCBIND100;

namespace {

class TlsManager : public ::testing::Test {
protected:
    void SetUp() override {
        baseline_ = vqsimLiveAllocations();
        manager_ = new tTlsManager();
        tStatus2 status;
        manager_->allocateTlsSlots(status);
        ASSERT_EQ(status.getCode(), 0);
    }
    void TearDown() override {
        tStatus2 status;
        manager_->freeTlsSlots(status);
        EXPECT_EQ(status.getCode(), 0);
        delete manager_;
        EXPECT_EQ(vqsimLiveAllocations(), baseline_);
    }
    int64 baseline_ = 0;
    tTlsManager* manager_ = nullptr;
};

}  // namespace

TEST_F(TlsManager, RecordIsMadeOnceAndKeptPerThread) {
    tStatus2 status;
    tLastErrorRecord* first = manager_->getLastErrorRecord(status);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->status.getCode(), 0);
    EXPECT_EQ(first->taskName.size(), 0u);
    EXPECT_EQ(manager_->getLastErrorRecord(status), first);
    EXPECT_EQ(manager_->lastErrorRecordCount(), 1u);

    tLastErrorRecord* other = nullptr;
    std::thread([&] {
        tStatus2 threadStatus;
        other = manager_->getLastErrorRecord(threadStatus);
        manager_->getSyncConnectionsString(threadStatus);
        manager_->getDisconnectedPortsString(threadStatus);
        EXPECT_EQ(manager_->stringRecordCount(), 2u);
        manager_->releaseThreadRecords(threadStatus);
        EXPECT_EQ(threadStatus.getCode(), 0);
    }).join();
    EXPECT_NE(other, first);
    EXPECT_EQ(manager_->lastErrorRecordCount(), 1u);
    EXPECT_EQ(manager_->stringRecordCount(), 0u);
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(TlsManager, RecordsOfThreadsThatNeverDetachedAreFreedAtProcessDetach) {
    int64 before = vqsimLiveAllocations();
    for (int i = 0; i < 3; ++i)
        std::thread([&] {
            tStatus2 status;
            tLastErrorRecord* record = manager_->getLastErrorRecord(status);
            ASSERT_NE(record, nullptr);
            record->taskName = L"a task name longer than the first buffer";
            manager_->getSyncConnectionsString(status)->text = L"Dev1/PFI0 -> Dev2/PFI1";
        }).join();
    EXPECT_EQ(manager_->lastErrorRecordCount(), 3u);
    EXPECT_GT(vqsimLiveAllocations(), before);
    // TearDown frees the slots and checks that nothing is left.
}

TEST_F(TlsManager, AllocationFailureOfARecordIsReported) {
    vqsimFailAllocation(1);
    tStatus2 status;
    EXPECT_EQ(manager_->getLastErrorRecord(status), nullptr);
    EXPECT_EQ(status.getCode(), -224707);
    EXPECT_EQ(manager_->lastErrorRecordCount(), 0u);
    vqsimFailAllocation(0);

    tStatus2 second;
    vqsimFailAllocation(1);
    EXPECT_EQ(manager_->getDisconnectedPortsString(second), nullptr);
    EXPECT_EQ(second.getCode(), -224707);
    ASSERT_NE(second.impl, nullptr);
    EXPECT_EQ(second.impl->getLine(), 245u);
    EXPECT_STREQ(second.impl->getSourceFile(), "tTlsManager");
    vqsimFailAllocation(0);
}

TEST_F(TlsManager, ANodeThatCannotBeAllocatedLeavesTheRecordUsable) {
    // The record's own allocations come first, then the node's; fail the node.
    tStatus2 status;
    int64 start = vqsimAllocationCount();
    tLastErrorRecord* probe = manager_->getLastErrorRecord(status);
    int64 perRecord = vqsimAllocationCount() - start;  // record, its string, the node
    ASSERT_NE(probe, nullptr);
    std::thread([&] {
        tStatus2 threadStatus;
        vqsimFailAllocation(perRecord);
        tLastErrorRecord* record = manager_->getLastErrorRecord(threadStatus);
        vqsimFailAllocation(0);
        EXPECT_NE(record, nullptr);
        EXPECT_EQ(threadStatus.getCode(), 0);
        EXPECT_EQ(manager_->lastErrorRecordCount(), 1u);
        manager_->releaseThreadRecords(threadStatus);
    }).join();
}
