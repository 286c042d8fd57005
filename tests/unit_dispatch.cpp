// The dispatch records of the generic attribute functions: one per property
// row, sorted by identifier, an identifier once per group, each accessor with
// its operations and the C signature its address and value give; and a call
// through a record reaches the export a direct call reaches.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <utility>

#include "main.h"
#include "vqcbind.h"
#include "vqcbind_dispatch.h"
#include "vqcbind_properties_tests.h"

using namespace nVQCBIND100::nDispatch;

namespace {

const tDispatchRecord* find(uInt32 id, tGroup group) {
    for (const tDispatchRecord& r : kDispatchRecords)
        if (r.id == id && r.group == group) return &r;
    return nullptr;
}

// What the accessor of an operation takes, by the record's address and value.
template <class Out>
bool takes(const tAccessor& a, tAddress address) {
    switch (address) {
    case tAddress::kChannel:
    case tAddress::kDeviceList:
    case tAddress::kLineList:
        return a.as<int32 (*)(TaskHandle, const char*, Out)>() != nullptr;
    case tAddress::kTask:
        return a.as<int32 (*)(TaskHandle, Out)>() != nullptr;
    case tAddress::kName:
        return a.as<int32 (*)(const char*, Out)>() != nullptr;
    case tAddress::kSystem:
        return a.as<int32 (*)(Out)>() != nullptr;
    }
    return false;
}

TEST(DispatchRecords, EachAccessorHasTheSignatureOfItsAddressAndValue) {
    for (const tDispatchRecord& r : kDispatchRecords) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.get.present(), (r.operations & kGet) != 0);
        EXPECT_EQ(r.set.present(), (r.operations & kSet) != 0);
        EXPECT_EQ(r.reset.present(), (r.operations & kReset) != 0);
        bool get = false;
        switch (r.value) {
        case tValue::kF64: get = takes<float64*>(r.get, r.address); break;
        case tValue::kI32: get = takes<int32*>(r.get, r.address); break;
        case tValue::kB32:
        case tValue::kU32: get = takes<uInt32*>(r.get, r.address); break;
        case tValue::kU64: get = takes<uInt64*>(r.get, r.address); break;
        case tValue::kTime:
            get = takes<OrvelAbsoluteTime*>(r.get, r.address);
            if (r.operations & kSet) {
                EXPECT_TRUE(takes<OrvelAbsoluteTime>(r.set, r.address));  // by value
            }
            break;
        case tValue::kString:
            get = r.get.as<int32 (*)(TaskHandle, const char*, char*, uInt32)>() ||
                  r.get.as<int32 (*)(TaskHandle, char*, uInt32)>() || r.get.as<int32 (*)(const char*, char*, uInt32)>() ||
                  r.get.as<int32 (*)(char*, uInt32)>();
            break;
        case tValue::kF64Array:
        case tValue::kI32Array:
        case tValue::kU32Array:
        case tValue::kU8Array: get = r.get.signature != tAccessor::kNone; break;
        }
        if (r.operations & kGet) {
            EXPECT_TRUE(get);
        }
        if (r.operations & kReset) {
            const bool reset = r.address == tAddress::kTask ? r.reset.as<int32 (*)(TaskHandle)>() != nullptr
                               : r.address == tAddress::kName ? r.reset.as<int32 (*)(const char*)>() != nullptr
                                                               : r.reset.as<int32 (*)(TaskHandle, const char*)>() != nullptr;
            EXPECT_TRUE(reset);
        }
    }
}

const tDispatchRecord* recordNamed(uInt32 id, const char* name) {
    for (const tDispatchRecord& r : kDispatchRecords)
        if (r.id == id && strcmp(r.name, name) == 0) return &r;
    return nullptr;
}

template <class Row>
void expectRecordOf(const Row& row) {
    SCOPED_TRACE(row.name);
    const tDispatchRecord* record = recordNamed(row.id, row.name);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(find(row.id, record->group), record);
    EXPECT_STREQ(kGroupNames[int(record->group)], row.group);
    EXPECT_EQ(record->get.present(), row.get != nullptr);
    EXPECT_EQ(record->set.present(), row.set != nullptr);
    EXPECT_EQ(record->reset.present(), row.reset != nullptr);
}

// Every property row has its record, in its group, with its exports (a devs
// row's records hold the Ex exports), the rows of hand-written accessors too.
TEST(DispatchRecords, EveryPropertyRowHasItsRecord) {
    size_t rows = 0;
    for (const nVQPROPTEST::tPropertyRow& row : nVQPROPTEST::kPropertyRows) {
        // A row of no group is an export of its own only: no generic function reaches it.
        if (strcmp(row.group, "none") == 0) {
            EXPECT_EQ(recordNamed(row.id, row.name), nullptr) << row.name;
            continue;
        }
        expectRecordOf(row);
        ++rows;
    }
    for (const nVQPROPTEST::tHandWrittenRow& row : nVQPROPTEST::kHandWrittenRows) {
        expectRecordOf(row);
        ++rows;
    }
    EXPECT_EQ(rows, kDispatchRecordCount);
}

// A hand-written accessor's record holds the export itself: the generic
// functions reach the body of chandwrittenattributes, not a generated copy.
TEST(DispatchRecords, HandWrittenRowsReachTheirExports) {
    const tDispatchRecord* name = find(0x1276, tGroup::kTask);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->get.as<tOfTaskBufU32>(), &OrvelGetTaskName);
    const tDispatchRecord* when = find(0x304D, tGroup::kTrig);
    ASSERT_NE(when, nullptr);
    EXPECT_EQ(when->value, tValue::kTime);
    EXPECT_EQ(when->get.as<tOfTaskTimep>(), &OrvelGetStartTrigTrigWhen);
    EXPECT_EQ(when->set.as<tOfTaskTime>(), &OrvelSetStartTrigTrigWhen);
    EXPECT_EQ(when->reset.as<tOfTask>(), &OrvelResetStartTrigTrigWhen);
    const tDispatchRecord* usage = find(0x2986, tGroup::kDevice);
    ASSERT_NE(usage, nullptr);
    EXPECT_EQ(usage->get.as<tOfStrI32p>(), &OrvelGetDevAITrigUsage);
}

class DispatchCalls : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(mkMain(2), 0); }
    void TearDown() override {
        mkMain(5);
        mkMain(3);
    }
};

// A system get and a task get through their records answer as the exports do.
TEST_F(DispatchCalls, ARecordsAccessorIsTheExport) {
    const tDispatchRecord* major = find(0x1272, tGroup::kSystemInfo);
    ASSERT_NE(major, nullptr);
    auto getMajor = major->get.as<tOfU32p>();
    ASSERT_NE(getMajor, nullptr);
    EXPECT_EQ(getMajor, &OrvelGetSysOrvelMajorVersion);
    uInt32 viaRecord = 0, direct = 1;
    EXPECT_EQ(getMajor(&viaRecord), OrvelGetSysOrvelMajorVersion(&direct));
    EXPECT_EQ(viaRecord, direct);
    EXPECT_EQ(major->set.as<tOfU32p>(), nullptr);  // no set: none, of no signature

    const tDispatchRecord* size = find(0x186C, tGroup::kBuffer);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->get.as<tOfU32p>(), nullptr);  // another signature
    auto getSize = size->get.as<tOfTaskU32p>();
    ASSERT_NE(getSize, nullptr);
    EXPECT_EQ(getSize, &OrvelGetBufInputBufSize);
    TaskHandle task = nullptr;
    ASSERT_EQ(OrvelCreateTask("", &task), 0);
    uInt32 value = 7;
    EXPECT_EQ(getSize(task, &value), 0);
    EXPECT_EQ(size->set.as<tOfTaskU32>()(task, 4321), 0);
    EXPECT_EQ(getSize(task, &value), 0);
    EXPECT_EQ(value, 4321u);
    EXPECT_EQ(size->reset.as<tOfTask>()(task), 0);
    EXPECT_EQ(OrvelClearTask(task), 0);
}

}  // namespace
