// The stand-in framework's task core, through its own interface: the task
// registry, lock wrappers and their lifetime, task control, waits on the
// manual clock, the channel-list cache, saved tasks, injection and journal.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "vqattribute_ids.h"
#include "vqframe.h"
#include "vqframe_attr.h"
#include "vqframe_events.h"
#include "vqplat.h"
#include "vqcbind.h"
#include "vqframe_strings.h"
#include "journal.h"
#include "child_process.h"
#include "config_store.h"
#include "vqsim.h"

using namespace nVQTASKSVC100;
using nVQSTATUS100::tStatus2;
using nVQSTRING100::tCaseInsensitiveBasicString;

namespace {

tCaseInsensitiveBasicString wide(const wchar_t* text) { return tCaseInsensitiveBasicString(text); }
std::wstring text(const tCaseInsensitiveBasicString& s) { return std::wstring(s.c_str(), s.size()); }

tTask* create(const wchar_t* name, int32* code = nullptr) {
    tStatus2 status;
    tTask* task = reinterpret_cast<tTask*>(1);
    MAPICreateTask(&task, wide(name), wide(L""), wide(L""), nullptr, status);
    if (code) *code = status.getCode();
    return task;
}

// A task that can start: it has one channel.
tTask* createWithChannel(const wchar_t* name) {
    tTask* task = create(name);
    EXPECT_EQ(vqsimTaskAddChannel(task, "Dev1/ai0"), 0);
    return task;
}

int32 destroy(tTask* task) {
    tStatus2 status;
    MAPIDestroyTask(task, nullptr, status);
    return status.getCode();
}

int32 controlTask(tTask* task, int32 action) {
    tStatus2 status;
    uInt32 detail = 0;
    MAPIControl130(task, action, detail, status);
    return status.getCode();
}

int32 waitDone(tTask* task, float64 timeout) {
    tStatus2 status;
    MAPIWaitUntilDone(task, timeout, status);
    return status.getCode();
}

uInt32 isDone(tTask* task) {
    tStatus2 status;
    uInt32 done = 7;
    MAPIIsTaskDone(task, 0, done, status);
    EXPECT_EQ(status.getCode(), 0);
    return done;
}

std::wstring nameOf(tTask* task) {
    tStatus2 status;
    tCaseInsensitiveBasicString name;
    tTaskSyncManager::getInstance().getTaskName(task, name, status);
    EXPECT_EQ(status.getCode(), 0);
    return text(name);
}

// A task of the library with one analog input channel, as the framework's task.
tTask* createAnalogInputTask() {
    TaskHandle handle = nullptr;
    EXPECT_EQ(OrvelCreateTask("", &handle), 0);
    EXPECT_EQ(OrvelCreateAIVoltageChan(handle, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts,
                                       nullptr),
              0);
    return static_cast<tTask*>(handle);
}

// The library's lock protocol over a wrapper.
void lockWrapper(tMutexWrapper* w) {
    if (w->lockCount.fetch_add(1) + 1 > 1) w->waitObject.acquire(0xFFFFFFFFu, 0);
}
void unlockWrapper(tMutexWrapper* w) {
    if (w->lockCount.fetch_sub(1) - 1 > 0) w->waitObject.release(0);
    w->useCount.fetch_sub(1);
}

// Every test leaves the framework as it found it.
class FrameworkTasks : public ::testing::Test {
protected:
    void SetUp() override {
        liveTasks_ = vqsimLiveTaskCount();
        allocations_ = vqsimLiveAllocations();
    }
    void TearDown() override {
        EXPECT_EQ(vqsimClearedTasksHeld(), 0);
        EXPECT_EQ(vqsimLiveTaskCount(), liveTasks_);
        EXPECT_EQ(vqsimLiveAllocations(), allocations_);
    }
    tTestConfigStore store_;  // saved entries of this test only
    int32 liveTasks_ = 0;
    int64 allocations_ = 0;
};

TEST_F(FrameworkTasks, NamesAreUniqueCaseInsensitiveAndAutomaticNamesTakeTheFirstFreeNumber) {
    int32 code = 0;
    tTask* a = create(L"Voltage", &code);
    ASSERT_EQ(code, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(nameOf(a), L"Voltage");
    EXPECT_EQ(text(a->getName()), L"Voltage");

    EXPECT_EQ(create(L"vOLTAGE", &code), nullptr);
    EXPECT_EQ(code, kVQFrameErrorNameInUse);

    tTask* taken = create(L"_unnamedTask<0>");
    tTask* u1 = create(L"");
    tTask* u2 = create(L"");
    EXPECT_EQ(nameOf(u1), L"_unnamedTask<1>");
    EXPECT_EQ(nameOf(u2), L"_unnamedTask<2>");
    EXPECT_EQ(vqsimLiveTaskCount(), liveTasks_ + 4);

    EXPECT_EQ(destroy(u1), 0);
    tTask* again = create(L"");
    EXPECT_EQ(nameOf(again), L"_unnamedTask<1>");

    for (tTask* t : {a, taken, u2, again}) EXPECT_EQ(destroy(t), 0);
}

// The calls that follow getTaskMutex on a task reuse its lookup; a task
// cleared while its caller still holds the use is refused by each of them
// all the same, and its record is freed once the use is given back.
TEST_F(FrameworkTasks, CallsOnATaskClearedUnderTheCallersUseAreRefused) {
    tTask* task = createAnalogInputTask();
    tStatus2 status;
    tMutexWrapper* wrapper = tTaskSyncManager::getInstance().getTaskMutex(task, status);
    ASSERT_NE(wrapper, nullptr);
    lockWrapper(wrapper);
    {  // still live: every call finds it
        tStatus2 s;
        nVQATTR200::tAttributeList list;
        verifyAttributes(task, s);
        getChannelAttributeList(task, nVQATTRID::kAIMax, tConstCache::emptyListW, list, s);
        setAttributeStateNotVerified(task, s);
        EXPECT_EQ(s.getCode(), 0);
        EXPECT_EQ(list.size(), 1u);
    }
    EXPECT_EQ(destroy(task), 0);
    EXPECT_EQ(vqsimClearedTasksHeld(), 1);
    using tCall = void (*)(tTask*);
    const tCall kCalls[] = {
        [](tTask* t) {
            tStatus2 s;
            verifyAttributes(t, s);
            EXPECT_EQ(s.getCode(), kVQFrameErrorInvalidTask) << "verifyAttributes";
        },
        [](tTask* t) {
            tStatus2 s;
            nVQATTR200::tAttributeList list;
            getChannelAttributeList(t, nVQATTRID::kAIMax, tConstCache::emptyListW, list, s);
            EXPECT_EQ(s.getCode(), kVQFrameErrorInvalidTask) << "getChannelAttributeList";
            EXPECT_TRUE(list.empty());
        },
        [](tTask* t) {
            tStatus2 s;
            setAttributeStateNotVerified(t, s);
            EXPECT_EQ(s.getCode(), kVQFrameErrorInvalidTask) << "setAttributeStateNotVerified";
        },
    };
    for (tCall call : kCalls) call(task);
    unlockWrapper(wrapper);
    tTask* other = create(L"");  // a creation sweeps what no use holds
    EXPECT_EQ(vqsimClearedTasksHeld(), 0);
    EXPECT_EQ(destroy(other), 0);
}

// The calls that follow getTaskMutex take their common way while nothing
// is watched; a switch turned on while the caller still holds its use (the
// journal, a status injected for the call, the empty list once) reaches each
// of them all the same.
TEST_F(FrameworkTasks, SwitchesTurnedOnUnderTheCallersUseReachTheCallsAfterIt) {
    tTask* task = createAnalogInputTask();
    nVQATTR200::tAttributeList list;
    nVQATTR200::tAttributeTransactionList transactions;
    ASSERT_TRUE(list.reserve(4) && transactions.reserve(4));  // room: the lists take the common way
    using tCall = void (*)(tTask*, nVQATTR200::tAttributeList&, nVQATTR200::tAttributeTransactionList&, tStatus2&);
    const struct {
        const char* operation;
        tCall call;
    } kCases[] = {
        {"verifyAttributes", [](tTask* t, auto&, auto&, tStatus2& s) { verifyAttributes(t, s); }},
        {"getChannelAttributeList",
         [](tTask* t, auto& l, auto&, tStatus2& s) {
             getChannelAttributeList(t, nVQATTRID::kAIMax, tConstCache::emptyListW, l, s);
         }},
        {"getChannelAttributeList",
         [](tTask* t, auto& l, auto& x, tStatus2& s) {
             getChannelAttributeList(t, nVQATTRID::kAIMax, tConstCache::emptyListW, l, x, s);
         }},
        {"beginAttributeTransaction", [](tTask*, auto&, auto& x, tStatus2& s) { beginAttributeTransaction(x, nVQATTRID::kAIMax, s); }},
        {"endAttributeTransaction", [](tTask*, auto&, auto& x, tStatus2& s) { endAttributeTransaction(x, nVQATTRID::kAIMax, s); }},
        {"setAttributeStateNotVerified", [](tTask* t, auto&, auto&, tStatus2& s) { setAttributeStateNotVerified(t, s); }},
    };
    const int32 open = vqsimOpenAttributeTransactions();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.operation);
        tStatus2 status;
        tMutexWrapper* wrapper = tTaskSyncManager::getInstance().getTaskMutex(task, status);
        ASSERT_NE(wrapper, nullptr);
        lockWrapper(wrapper);
        list.clear();
        transactions.clear();
        verifyAttributes(task, status);  // marked, so that the next verification has nothing to do
        getChannelAttributeList(task, nVQATTRID::kAIMax, tConstCache::emptyListW, list, transactions, status);
        ASSERT_EQ(status.getCode(), 0);
        vqsimJournalEnable(1);
        c.call(task, list, transactions, status);
        vqsimJournalEnable(0);
        EXPECT_EQ(frameworkJournal(), std::vector<std::string>{c.operation});
        vqsimJournalClear();
        vqsimInjectStatus(c.operation, kVQFrameErrorIllegalStateChange);
        tStatus2 injected;
        c.call(task, list, transactions, injected);
        EXPECT_EQ(injected.getCode(), kVQFrameErrorIllegalStateChange);
        vqsimInjectStatus(c.operation, 0);
        tStatus2 rest;
        endAttributeTransaction(transactions, nVQATTRID::kAIMax, rest);  // what a begin above opened
        unlockWrapper(wrapper);
    }
    EXPECT_EQ(vqsimOpenAttributeTransactions(), open);
    for (bool withTransactions : {false, true}) {
        tStatus2 status;
        tMutexWrapper* wrapper = tTaskSyncManager::getInstance().getTaskMutex(task, status);
        lockWrapper(wrapper);
        vqsimAttributeListEmptyOnce();
        for (size_t expected : {0u, 1u}) {
            list.clear();
            transactions.clear();
            if (withTransactions)
                getChannelAttributeList(task, nVQATTRID::kAIMax, tConstCache::emptyListW, list, transactions, status);
            else
                getChannelAttributeList(task, nVQATTRID::kAIMax, tConstCache::emptyListW, list, status);
            EXPECT_EQ(status.getCode(), 0);
            EXPECT_EQ(list.size(), expected) << withTransactions;
        }
        unlockWrapper(wrapper);
    }
    EXPECT_EQ(destroy(task), 0);
}

// With an error in the status the calls after getTaskMutex do nothing, on
// their common way too: nothing listed, no transaction opened or ended, no
// mark counted.
TEST_F(FrameworkTasks, AnErrorOnEntryMakesTheCallsUnderTheCallersUseDoNothing) {
    tTask* task = createAnalogInputTask();
    nVQATTR200::tAttributeList list;
    nVQATTR200::tAttributeTransactionList transactions;
    ASSERT_TRUE(list.reserve(4) && transactions.reserve(4));
    tStatus2 status;
    tMutexWrapper* wrapper = tTaskSyncManager::getInstance().getTaskMutex(task, status);
    ASSERT_NE(wrapper, nullptr);
    lockWrapper(wrapper);
    getChannelAttributeList(task, nVQATTRID::kAIMax, tConstCache::emptyListW, list, transactions, status);
    beginAttributeTransaction(transactions, nVQATTRID::kAIMax, status);
    setAttributeStateNotVerified(task, status);
    ASSERT_EQ(status.getCode(), 0);
    const int32 open = vqsimOpenAttributeTransactions(), marks = vqsimTaskNotVerifiedMarks(task);
    tStatus2 failed;
    failed.setCode(-1);
    getChannelAttributeList(task, nVQATTRID::kAIMax, tConstCache::emptyListW, list, failed);
    getChannelAttributeList(task, nVQATTRID::kAIMax, tConstCache::emptyListW, list, transactions, failed);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(transactions.size(), 1u);
    beginAttributeTransaction(transactions, nVQATTRID::kAIMax, failed);
    EXPECT_EQ(vqsimOpenAttributeTransactions(), open);
    endAttributeTransaction(transactions, nVQATTRID::kAIMax, failed);
    EXPECT_EQ(vqsimOpenAttributeTransactions(), open);
    setAttributeStateNotVerified(task, failed);
    EXPECT_EQ(vqsimTaskNotVerifiedMarks(task), marks);
    EXPECT_EQ(failed.getCode(), -1);
    endAttributeTransaction(transactions, nVQATTRID::kAIMax, status);
    EXPECT_EQ(vqsimOpenAttributeTransactions(), open - 1);
    unlockWrapper(wrapper);
    EXPECT_EQ(destroy(task), 0);
}

// The thread's next getTaskMutex on the task of its last call opens its
// context again without looking the handle up; once that task is cleared and
// freed its handle is refused at the next call and every one after it (the
// free made the thread forget the task), also while the freed memory stays.
TEST_F(FrameworkTasks, TheLastTaskOfAThreadIsRefusedOnceItWasFreed) {
    vqsimKeepTaskAddresses(1);  // a call that still took the freed record would find its memory
    tTask* task = createAnalogInputTask();
    for (int round = 0; round < 2; ++round) {  // the second round opens the same task's context again
        tStatus2 status;
        tMutexWrapper* wrapper = tTaskSyncManager::getInstance().getTaskMutex(task, status);
        ASSERT_NE(wrapper, nullptr);
        lockWrapper(wrapper);
        nVQATTR200::tAttributeList list;
        getChannelAttributeList(task, nVQATTRID::kAIMax, tConstCache::emptyListW, list, status);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(list.size(), 1u);
        unlockWrapper(wrapper);
    }
    EXPECT_EQ(destroy(task), 0);
    EXPECT_EQ(vqsimClearedTasksHeld(), 0);  // freed at once: no use held it
    for (int call = 0; call < 2; ++call) {
        tStatus2 status;
        EXPECT_EQ(tTaskSyncManager::getInstance().getTaskMutex(task, status), nullptr) << call;
        EXPECT_EQ(status.getCode(), kVQFrameErrorInvalidTask) << call;
    }
    vqsimKeepTaskAddresses(0);
}

// A thread's getTaskMutex on the task of its last call, which needs no
// lookup, still waits while the whole state lock is held: it does not open
// its context on the record under that lock (where a clear and a sweep take
// the record's uses as they find them). The holder of the lock sees either
// the call wait for it or the call return.
TEST_F(FrameworkTasks, TheLastTaskOfAThreadWaitsWhileTheWholeStateLockIsHeld) {
    struct tRun {
        tTask* task;
        std::atomic<int> step{0};  // 1: the task is the caller's last; 2: the caller calls again
        std::atomic<bool> returned{false};
        bool returnedUnderTheLock = false;
        bool wrappers = true;
    } run{createAnalogInputTask()};
    std::thread caller([&run] {
        for (int call = 0; call < 2; ++call) {
            if (call == 1) {
                run.step.store(1);
                while (run.step.load() != 2) std::this_thread::yield();
            }
            tStatus2 status;
            tMutexWrapper* wrapper = tTaskSyncManager::getInstance().getTaskMutex(run.task, status);
            if (call == 1) run.returned.store(true);
            if (!wrapper) {
                run.wrappers = false;
                continue;
            }
            lockWrapper(wrapper);
            unlockWrapper(wrapper);
        }
    });
    while (run.step.load() != 1) std::this_thread::yield();
    vqsimHoldStateLock(
        [](void* context) {
            tRun& r = *static_cast<tRun*>(context);
            const int64 waits = vqsimStateLockWaits();
            r.step.store(2);
            while (!r.returned.load() && vqsimStateLockWaits() == waits) std::this_thread::yield();
            r.returnedUnderTheLock = r.returned.load();
        },
        &run);
    caller.join();
    EXPECT_FALSE(run.returnedUnderTheLock);
    EXPECT_TRUE(run.returned.load());
    EXPECT_TRUE(run.wrappers);
    EXPECT_EQ(destroy(run.task), 0);
}

// The whole state lock waits for every holder of the lock's shared side, a
// thread that never made a call state (counted in a stripe of the lock) too:
// the holder of the whole lock finds that the sharer has left.
TEST_F(FrameworkTasks, TheWholeStateLockWaitsForASharerWithoutACallState) {
    struct tRun {
        std::atomic<bool> sharing{false}, wanted{false}, taken{false}, left{false};
        bool leftBeforeTaken = false;
    } run;
    std::thread sharer([&run] {  // a thread of its own, which made no call state
        vqsimHoldSharedStateLock(
            [](void* context) {
                tRun& r = *static_cast<tRun*>(context);
                r.sharing.store(true);
                while (!r.wanted.load()) std::this_thread::yield();
                // Long enough for a whole lock that does not wait to be taken.
                for (int i = 0; i < 100000 && !r.taken.load(); ++i) std::this_thread::yield();
                r.left.store(true);
            },
            &run);
    });
    while (!run.sharing.load()) std::this_thread::yield();
    run.wanted.store(true);
    vqsimHoldStateLock(
        [](void* context) {
            tRun& r = *static_cast<tRun*>(context);
            r.leftBeforeTaken = r.left.load();
            r.taken.store(true);
        },
        &run);
    sharer.join();
    EXPECT_TRUE(run.leftBeforeTaken);
}

// A call on a NULL handle is refused whatever the thread's calls were before
// it: in a call context opened on a task, and after that context closed.
TEST_F(FrameworkTasks, CallsOnANullHandleAreRefusedInAndAfterACallContext) {
    using tCall = int32 (*)();
    const struct {
        const char* operation;
        tCall call;
    } kCalls[] = {
        {"getTaskMutex",
         [] {
             tStatus2 s;
             return tTaskSyncManager::getInstance().getTaskMutex(nullptr, s) ? 1 : s.getCode();
         }},
        {"verifyAttributes",
         [] {
             tStatus2 s;
             verifyAttributes(nullptr, s);
             return s.getCode();
         }},
        {"getChannelAttributeList",
         [] {
             tStatus2 s;
             nVQATTR200::tAttributeList list;
             getChannelAttributeList(nullptr, nVQATTRID::kAIMax, tConstCache::emptyListW, list, s);
             return list.empty() ? s.getCode() : 1;
         }},
        {"getChannelAttributeList with transactions",
         [] {
             tStatus2 s;
             nVQATTR200::tAttributeList list;
             nVQATTR200::tAttributeTransactionList transactions;
             getChannelAttributeList(nullptr, nVQATTRID::kAIMax, tConstCache::emptyListW, list, transactions, s);
             return list.empty() && transactions.empty() ? s.getCode() : 1;
         }},
        {"setAttributeStateNotVerified",
         [] {
             tStatus2 s;
             setAttributeStateNotVerified(nullptr, s);
             return s.getCode();
         }},
    };
    tTask* task = createAnalogInputTask();
    tStatus2 status;
    tMutexWrapper* wrapper = tTaskSyncManager::getInstance().getTaskMutex(task, status);
    ASSERT_NE(wrapper, nullptr);
    lockWrapper(wrapper);
    for (const auto& c : kCalls) EXPECT_EQ(c.call(), kVQFrameErrorInvalidTask) << c.operation << ", in the context";
    unlockWrapper(wrapper);
    for (const auto& c : kCalls) EXPECT_EQ(c.call(), kVQFrameErrorInvalidTask) << c.operation << ", after it";
    EXPECT_EQ(destroy(task), 0);
}

// In a call context on a task of one channel, then of two (the second added
// later), the list holds every channel's attribute and transaction; a begin
// counts each transaction and an end each one it ends, exactly (a second
// end finds nothing open).
TEST_F(FrameworkTasks, TheListAndTransactionsOfACallContextFollowTheTasksChannels) {
    tTask* task = createAnalogInputTask();
    const int32 open = vqsimOpenAttributeTransactions();
    for (size_t channels : {1u, 2u}) {
        SCOPED_TRACE(channels);
        if (channels == 2) {
            ASSERT_EQ(OrvelCreateAIVoltageChan(static_cast<TaskHandle>(task), "Dev1/ai1", "", Orvel_Val_Cfg_Default,
                                               -5.0, 5.0, Orvel_Val_Volts, nullptr),
                      0);
        }
        tStatus2 status;
        tMutexWrapper* wrapper = tTaskSyncManager::getInstance().getTaskMutex(task, status);
        ASSERT_NE(wrapper, nullptr);
        lockWrapper(wrapper);
        nVQATTR200::tAttributeList list;
        nVQATTR200::tAttributeTransactionList transactions;
        ASSERT_TRUE(list.reserve(4) && transactions.reserve(4));  // room: the lists take the common way
        getChannelAttributeList(task, nVQATTRID::kAIMax, tConstCache::emptyListW, list, transactions, status);
        ASSERT_EQ(list.size(), channels);
        ASSERT_EQ(transactions.size(), channels);
        if (channels == 2) {
            EXPECT_NE(list[0], list[1]);
            EXPECT_NE(transactions[0], transactions[1]);
        }
        beginAttributeTransaction(transactions, nVQATTRID::kAIMax, status);
        EXPECT_EQ(vqsimOpenAttributeTransactions(), open + int32(channels));
        for (int end = 0; end < 2; ++end) {
            endAttributeTransaction(transactions, nVQATTRID::kAIMax, status);
            EXPECT_EQ(vqsimOpenAttributeTransactions(), open) << "end " << end;
        }
        EXPECT_EQ(status.getCode(), 0);
        unlockWrapper(wrapper);
    }
    EXPECT_EQ(destroy(task), 0);
}

// Test control counts the transactions every thread holds open, those a
// thread that ended began too.
TEST_F(FrameworkTasks, OpenTransactionsAreCountedOverEveryThread) {
    tTask* task = createAnalogInputTask();
    const int32 before = vqsimOpenAttributeTransactions();
    nVQATTR200::tAttributeList list;
    nVQATTR200::tAttributeTransactionList transactions;
    std::thread([&] {
        tStatus2 s;
        getChannelAttributeList(task, nVQATTRID::kAIMax, tConstCache::emptyListW, list, transactions, s);
        beginAttributeTransaction(transactions, nVQATTRID::kAIMax, s);
        EXPECT_EQ(s.getCode(), 0);
    }).join();
    EXPECT_EQ(transactions.size(), 1u);
    EXPECT_EQ(vqsimOpenAttributeTransactions(), before + 1);
    tStatus2 s;
    endAttributeTransaction(transactions, nVQATTRID::kAIMax, s);
    endAttributeTransaction(transactions, nVQATTRID::kAIMax, s);  // a second end finds nothing open
    EXPECT_EQ(s.getCode(), 0);
    EXPECT_EQ(vqsimOpenAttributeTransactions(), before);
    EXPECT_EQ(destroy(task), 0);
}

// A mark under the caller's use takes the task back to unverified from every
// state but running, also when the task's attributes are marked already (the
// mark's short way); each mark is counted.
TEST_F(FrameworkTasks, AMarkTakesTheTaskBackToUnverifiedFromEveryStateButRunning) {
    const struct {
        int32 action;  // -1: none
        int32 state;   // after the action
    } kCases[] = {
        {-1, VQSIM_TASK_UNVERIFIED},
        {kTaskControlVerify, VQSIM_TASK_VERIFIED},
        {kTaskControlReserve, VQSIM_TASK_RESERVED},
        {kTaskControlCommit, VQSIM_TASK_COMMITTED},
        {kTaskControlStart, VQSIM_TASK_RUNNING},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.state);
        tTask* task = createAnalogInputTask();
        EXPECT_EQ(vqsimTaskSetTiming(task, VQSIM_TIMING_CONTINUOUS, 1000.0, 0), 0);  // a start keeps it running
        EXPECT_EQ(vqsimTaskManualClock(task, 1), 0);
        const int32 marks = vqsimTaskNotVerifiedMarks(task);
        // First with the attributes verified, then marked already.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            if (c.action >= 0 && vqsimTaskState(task) != c.state) {
                EXPECT_EQ(controlTask(task, c.action), 0);
            }
            EXPECT_EQ(vqsimTaskState(task), c.state);
            tStatus2 status;
            tMutexWrapper* wrapper = tTaskSyncManager::getInstance().getTaskMutex(task, status);
            ASSERT_NE(wrapper, nullptr);
            lockWrapper(wrapper);
            if (round == 0) verifyAttributes(task, status);
            EXPECT_EQ(vqsimTaskAttributesVerified(task), round == 0 ? 1 : 0);
            setAttributeStateNotVerified(task, status);
            unlockWrapper(wrapper);
            EXPECT_EQ(status.getCode(), 0);
            EXPECT_EQ(vqsimTaskAttributesVerified(task), 0);
            EXPECT_EQ(vqsimTaskState(task), c.state == VQSIM_TASK_RUNNING ? VQSIM_TASK_RUNNING : VQSIM_TASK_UNVERIFIED);
            EXPECT_EQ(vqsimTaskNotVerifiedMarks(task), marks + round + 1);
        }
        if (c.state == VQSIM_TASK_RUNNING) {
            EXPECT_EQ(controlTask(task, kTaskControlStop), 0);
        }
        EXPECT_EQ(destroy(task), 0);
    }
}

// A transaction still open when its channel goes stays counted: in a child
// process, as that count then stays for the process's life. A begin and an
// end on the next task count alike, beside it.
constexpr char kWentOpenChild[] = "VQ_TEST_TRANSACTION_WENT_OPEN_CHILD";

VQ_CHILD_TEST(TransactionWentOpenChild, StaysCounted, kWentOpenChild) {
    const int32 before = vqsimOpenAttributeTransactions();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        tTask* task = createAnalogInputTask();
        nVQATTR200::tAttributeList list;
        nVQATTR200::tAttributeTransactionList transactions;
        tStatus2 s;
        getChannelAttributeList(task, nVQATTRID::kAIMax, tConstCache::emptyListW, list, transactions, s);
        beginAttributeTransaction(transactions, nVQATTRID::kAIMax, s);
        beginAttributeTransaction(transactions, nVQATTRID::kAIMax, s);
        endAttributeTransaction(transactions, nVQATTRID::kAIMax, s);
        ASSERT_EQ(s.getCode(), 0);
        EXPECT_EQ(vqsimOpenAttributeTransactions(), before + round + 1);
        EXPECT_EQ(destroy(task), 0);  // its channel's transaction goes, one open
        EXPECT_EQ(vqsimOpenAttributeTransactions(), before + round + 1);
    }
}

TEST_F(FrameworkTasks, ATransactionOpenWhenItsChannelGoesStaysCounted) {
    EXPECT_EQ(runSelfAsChild("TransactionWentOpenChild.*", {{kWentOpenChild, "1"}}), 0u);
}

// A creation that fails for want of memory takes no automatic number: the next
// one still gets the first free number.
TEST_F(FrameworkTasks, ACreationThatRunsOutOfMemoryTakesNoAutomaticNumber) {
    const int64 start = vqsimAllocationCount();
    destroy(create(L""));
    const int64 allocations = vqsimAllocationCount() - start;
    ASSERT_GT(allocations, 0);
    for (int64 n = 1; n <= allocations; ++n) {
        vqsimFailAllocation(n);
        int32 code = 0;
        tTask* failed = create(L"", &code);
        vqsimFailAllocation(0);
        if (failed) {
            destroy(failed);
            continue;
        }
        EXPECT_EQ(code, kVQFrameErrorOutOfMemory) << "allocation " << n;
        tTask* next = create(L"");
        EXPECT_EQ(nameOf(next), L"_unnamedTask<0>") << "after allocation " << n << " failed";
        destroy(next);
    }
}

// Among many live tasks: names clash without regard to case (letters beyond
// ASCII too), a name in the automatic form holds its number in any case, the
// first free number comes back when its task is cleared, and clearing tasks
// in the middle keeps every other one found.
TEST_F(FrameworkTasks, ManyLiveTasksKeepNamesAndNumbersApart) {
    std::vector<tTask*> tasks;
    for (int i = 0; i < 200; ++i) {
        std::wstring name = L"T\u00E2che " + std::to_wstring(i);
        tasks.push_back(create(name.c_str()));
    }
    int32 code = 0;
    EXPECT_EQ(create(L"T\u00C2CHE 137", &code), nullptr);
    EXPECT_EQ(code, kVQFrameErrorNameInUse);
    std::vector<tTask*> unnamed;
    for (int i = 0; i < 7; ++i) unnamed.push_back(create(L""));  // <0> to <6>
    tTask* seven = create(L"_UNNAMEDtask<7>");
    tTask* next = create(L"");
    EXPECT_EQ(nameOf(next), L"_unnamedTask<8>");
    EXPECT_EQ(destroy(seven), 0);
    EXPECT_EQ(destroy(unnamed[3]), 0);
    tTask* third = create(L"");
    tTask* seventh = create(L"");
    EXPECT_EQ(nameOf(third), L"_unnamedTask<3>");
    EXPECT_EQ(nameOf(seventh), L"_unnamedTask<7>");
    for (size_t i = 0; i < tasks.size(); i += 3) EXPECT_EQ(destroy(tasks[i]), 0);
    for (size_t i = 0; i < tasks.size(); ++i) {
        if (i % 3 == 0) continue;
        EXPECT_EQ(nameOf(tasks[i]), L"T\u00E2che " + std::to_wstring(i));
    }
    tTask* reused = create(L"t\u00C2che 0", &code);  // its name is free again
    EXPECT_EQ(code, 0);
    EXPECT_EQ(create(L"T\u00E2che 0", &code), nullptr);
    EXPECT_EQ(code, kVQFrameErrorNameInUse);
    for (size_t i = 0; i < tasks.size(); ++i) {
        if (i % 3 != 0) {
            EXPECT_EQ(destroy(tasks[i]), 0);
        }
    }
    EXPECT_EQ(destroy(reused), 0);
    for (tTask* t : {next, third, seventh}) EXPECT_EQ(destroy(t), 0);
    for (size_t i = 0; i < unnamed.size(); ++i) {
        if (i != 3) {
            EXPECT_EQ(destroy(unnamed[i]), 0);
        }
    }
}

TEST_F(FrameworkTasks, HandlesAreValidatedByLookupNeverByDereferencing) {
    tTask* cleared = create(L"gone");
    ASSERT_EQ(destroy(cleared), 0);
    int notATask = 0;
    for (tTask* bad : {static_cast<tTask*>(nullptr), cleared, reinterpret_cast<tTask*>(&notATask),
                       reinterpret_cast<tTask*>(uintptr_t(0x10))}) {
        tStatus2 status;
        EXPECT_EQ(tTaskSyncManager::getInstance().getTaskMutex(bad, status), nullptr);
        EXPECT_EQ(status.getCode(), kVQFrameErrorInvalidTask);

        tStatus2 nameStatus;
        tCaseInsensitiveBasicString name(L"kept");
        tTaskSyncManager::getInstance().getTaskName(bad, name, nameStatus);
        EXPECT_EQ(nameStatus.getCode(), kVQFrameErrorInvalidTask);
        EXPECT_EQ(text(name), L"kept");

        EXPECT_EQ(controlTask(bad, kTaskControlStart), kVQFrameErrorInvalidTask);
        EXPECT_EQ(destroy(bad), kVQFrameErrorInvalidTask);
    }
    EXPECT_EQ(notATask, 0);
}

TEST_F(FrameworkTasks, AnErrorOnEntryMakesEveryCallDoNothing) {
    tTask* task = create(L"busy");
    tStatus2 status;
    status.setCode(-1);
    tTask* out = reinterpret_cast<tTask*>(1);
    MAPICreateTask(&out, wide(L"other"), wide(L""), wide(L""), nullptr, status);
    EXPECT_EQ(out, reinterpret_cast<tTask*>(1));
    uInt32 detail = 0;
    MAPIControl130(task, kTaskControlStart, detail, status);
    MAPIDestroyTask(task, nullptr, status);
    EXPECT_EQ(tTaskSyncManager::getInstance().getTaskMutex(task, status), nullptr);
    EXPECT_EQ(status.getCode(), -1);
    EXPECT_EQ(vqsimTaskState(task), VQSIM_TASK_UNVERIFIED);
    EXPECT_EQ(destroy(task), 0);
}

struct ControlStep {
    int32 action;
    int32 code;
    int32 state;
};

TEST_F(FrameworkTasks, ControlActionsFollowTheStateMachine) {
    const ControlStep steps[] = {
        {kTaskControlCommit, 0, VQSIM_TASK_COMMITTED},
        {kTaskControlVerify, 0, VQSIM_TASK_COMMITTED},  // never moves down
        {kTaskControlUnreserve, 0, VQSIM_TASK_VERIFIED},
        {kTaskControlReserve, 0, VQSIM_TASK_RESERVED},
        {kTaskControlStart, 0, VQSIM_TASK_RUNNING},
        {kTaskControlStart, kVQFrameErrorIllegalStateChange, VQSIM_TASK_RUNNING},
        {kTaskControlCommit, kVQFrameErrorIllegalStateChange, VQSIM_TASK_RUNNING},
        {kTaskControlUnreserve, kVQFrameErrorIllegalStateChange, VQSIM_TASK_RUNNING},
        {kTaskControlStop, 0, VQSIM_TASK_RESERVED},  // back to the state before the start
        {kTaskControlStop, 0, VQSIM_TASK_RESERVED},
        {kTaskControlStart, 0, VQSIM_TASK_RUNNING},
        {kTaskControlAbort, 0, VQSIM_TASK_VERIFIED},
        {7, kVQFrameErrorInvalidControlAction, VQSIM_TASK_VERIFIED},
        {-1, kVQFrameErrorInvalidControlAction, VQSIM_TASK_VERIFIED},
    };
    tTask* task = createWithChannel(L"states");
    for (const ControlStep& step : steps) {
        SCOPED_TRACE(step.action);
        if (step.action == kTaskControlAbort) {
            tStatus2 status;
            MAPIAbort(task, status);
            EXPECT_EQ(status.getCode(), step.code);
        } else {
            EXPECT_EQ(controlTask(task, step.action), step.code);
        }
        EXPECT_EQ(vqsimTaskState(task), step.state);
    }
    // A start from an unverified task verifies it: its stop leaves it verified.
    tTask* fresh = createWithChannel(L"fresh");
    EXPECT_EQ(controlTask(fresh, kTaskControlStart), 0);
    EXPECT_EQ(controlTask(fresh, kTaskControlStop), 0);
    EXPECT_EQ(vqsimTaskState(fresh), VQSIM_TASK_VERIFIED);
    EXPECT_EQ(destroy(fresh), 0);
    EXPECT_EQ(destroy(task), 0);
}

TEST_F(FrameworkTasks, FiniteTaskOnTheManualClockIsDoneAfterSamplesOverRate) {
    tTask* task = createWithChannel(L"finite");
    ASSERT_EQ(vqsimTaskManualClock(task, 1), 0);
    ASSERT_EQ(vqsimTaskSetTiming(task, VQSIM_TIMING_FINITE, 3.0, 10), 0);  // 10/3 s
    EXPECT_EQ(isDone(task), 1u);  // not started: nothing pending
    ASSERT_EQ(controlTask(task, kTaskControlStart), 0);
    EXPECT_EQ(isDone(task), 0u);
    EXPECT_EQ(waitDone(task, 0.0), kVQFrameErrorTimeout);
    for (int i = 0; i < 9; ++i) ASSERT_EQ(vqsimTaskStepClock(task, 1.0 / 3.0), 0);
    EXPECT_EQ(isDone(task), 0u);  // 9 of 10 samples
    ASSERT_EQ(vqsimTaskStepClock(task, 1.0 / 3.0), 0);
    EXPECT_EQ(isDone(task), 1u);
    EXPECT_EQ(waitDone(task, 0.0), 0);
    EXPECT_EQ(waitDone(task, -1.0), 0);
    EXPECT_EQ(vqsimTaskState(task), VQSIM_TASK_RUNNING);  // done, not stopped

    // A restart counts from the new start.
    EXPECT_EQ(controlTask(task, kTaskControlStop), 0);
    EXPECT_EQ(controlTask(task, kTaskControlStart), 0);
    EXPECT_EQ(isDone(task), 0u);
    EXPECT_EQ(destroy(task), 0);
}

TEST_F(FrameworkTasks, WaitsEndOnDoneTimeoutStopAbortAndClear) {
    struct Case {
        const char* what;
        int32 timingMode;
        float64 timeout;
        int32 expected;
    };
    const Case cases[] = {
        {"done", VQSIM_TIMING_FINITE, -1.0, 0},
        {"timeout", VQSIM_TIMING_CONTINUOUS, 0.5, kVQFrameErrorTimeout},
        {"stop", VQSIM_TIMING_CONTINUOUS, -1.0, 0},
        {"abort", VQSIM_TIMING_CONTINUOUS, -1.0, kVQFrameErrorTaskAborted},
        {"clear", VQSIM_TIMING_CONTINUOUS, -1.0, kVQFrameErrorInvalidTask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tTask* task = createWithChannel(L"waited");
        ASSERT_EQ(vqsimTaskManualClock(task, 1), 0);
        ASSERT_EQ(vqsimTaskSetTiming(task, c.timingMode, 10.0, 20), 0);
        ASSERT_EQ(controlTask(task, kTaskControlStart), 0);
        tStatus2 lockStatus;
        tMutexWrapper* wrapper = tTaskSyncManager::getInstance().getTaskMutex(task, lockStatus);
        ASSERT_NE(wrapper, nullptr);

        std::atomic<bool> finished{false};
        int32 result = 1;
        std::thread waiter([&] {
            lockWrapper(wrapper);
            result = waitDone(task, c.timeout);
            unlockWrapper(wrapper);
            finished = true;
        });
        const std::string what = c.what;
        if (what != "done" && what != "timeout") {
            while (vqsimTaskWaiters(task) == 0) std::this_thread::yield();
        }
        if (what == "stop") {
            EXPECT_EQ(controlTask(task, kTaskControlStop), 0);
        } else if (what == "clear") {
            EXPECT_EQ(destroy(task), 0);
        } else if (what == "abort") {
            tStatus2 status;
            MAPIAbort(task, status);
            EXPECT_EQ(status.getCode(), 0);
        } else {
            // Step until the wait ends, whenever it started.
            while (!finished) {
                vqsimTaskStepClock(task, 0.1);
                std::this_thread::yield();
            }
        }
        waiter.join();
        EXPECT_EQ(result, c.expected);
        if (what != "clear") {
            EXPECT_EQ(destroy(task), 0);
        }
    }
}

TEST_F(FrameworkTasks, WaitRefusesNegativeTimeoutsOtherThanMinusOne) {
    tTask* task = create(L"timeouts");
    EXPECT_EQ(waitDone(task, -2.0), kVQFrameErrorInvalidTimeout);
    EXPECT_EQ(waitDone(task, __builtin_nan("")), kVQFrameErrorInvalidTimeout);
    EXPECT_EQ(waitDone(task, -1.0), 0);  // not running: done at once
    EXPECT_EQ(destroy(task), 0);
}

// A registration that replaced an earlier one gives the earlier action back
// after the state lock, on the registering thread; an action may destroy its
// task there, which frees the new registration at once. The registration
// must not look at its record after that. The destroyed record's block is
// taken back here (every thread keeps its freed small blocks and hands the
// latest out first) and made to read as a record that was never linked:
// zeros, with a pattern at its end. A registration that still read its
// record would free this block, and the allocator's watch sees the pattern.
namespace {
struct tDestroyingAction : iEveryNSamplesEventAction {
    tTask* task = nullptr;
    std::vector<void*>* taken = nullptr;
    ~tDestroyingAction() override {
        if (!task) return;
        EXPECT_EQ(destroy(task), 0);
        static const char kPattern[8] = {'r', 'e', 'g', 'f', 'r', 'e', 'e', 'd'};
        vqsimWatchFreedBlocks(kPattern, sizeof kPattern);
        for (size_t size = 16; size <= 512; size += 16)
            for (int32 i = 0; i < 32; ++i) {
                char* block = static_cast<char*>(_memNewUsingCRT(size, 0, nullptr));
                if (!block) {
                    ADD_FAILURE() << "no block of " << size << " bytes";
                    return;
                }
                memset(block, 0, size);
                memcpy(block + size - sizeof kPattern, kPattern, sizeof kPattern);
                taken->push_back(block);
            }
    }
    void fire(uInt64&) override {}
};
struct tQuietAction : iEveryNSamplesEventAction {
    void fire(uInt64&) override {}
};
}  // namespace

TEST_F(FrameworkTasks, ARegistrationWhoseTaskAReplacedActionDestroysNeverTouchesItsRecordAgain) {
    std::vector<void*> taken;
    int64 freedHolding = -1;
    // A thread of its own: its freed blocks are only those of this scenario.
    std::thread([&] {
        tTask* task = create(L"replaced");
        auto* first = new tDestroyingAction;
        tStatus2 status;
        registerEveryNSamplesAcqIntoBufferEvent(task, 10, first, 1, status);
        ASSERT_EQ(status.getCode(), 0);
        first->task = task;
        first->taken = &taken;
        registerEveryNSamplesAcqIntoBufferEvent(task, 20, new tQuietAction, 1, status);
        EXPECT_EQ(status.getCode(), 0);
        freedHolding = vqsimFreedBlocksHolding();
        vqsimWatchFreedBlocks(nullptr, 0);
        // Only when nothing freed them are the blocks still ours to free.
        if (freedHolding == 0)
            for (void* block : taken) _memDelete(block);
    }).join();
    EXPECT_FALSE(taken.empty());
    EXPECT_EQ(freedHolding, 0) << "the registration freed a block it no longer owned";
    if (freedHolding != 0) allocations_ = vqsimLiveAllocations();  // the blocks are lost; the process goes on
}

TEST_F(FrameworkTasks, ClearedTaskLivesUntilTheLastUseIsGivenBack) {
    tTask* task = create(L"held");
    tStatus2 status;
    tMutexWrapper* first = tTaskSyncManager::getInstance().getTaskMutex(task, status);
    tMutexWrapper* second = tTaskSyncManager::getInstance().getTaskMutex(task, status);
    ASSERT_EQ(first, second);
    EXPECT_EQ(first->useCount.load(), 2);

    EXPECT_EQ(destroy(task), 0);
    EXPECT_EQ(vqsimClearedTasksHeld(), 1);
    EXPECT_EQ(vqsimLiveTaskCount(), liveTasks_);
    // The holders may still touch the task and its wrapper; the framework refuses it.
    lockWrapper(first);
    task->scratchChannelString.assign(L"ai0", 3);
    EXPECT_EQ(controlTask(task, kTaskControlStart), kVQFrameErrorInvalidTask);
    unlockWrapper(first);
    EXPECT_EQ(vqsimClearedTasksHeld(), 1);
    tTaskSyncManager::getInstance().releaseTaskMutex(second);  // frees at once
    EXPECT_EQ(vqsimClearedTasksHeld(), 0);
}

// A cleared task whose last use was given back without the manager is freed
// by the next getTaskMutex, also on its common way.
TEST_F(FrameworkTasks, TheNextTaskMutexSweepsAClearedTaskNoUseHolds) {
    tTask* task = create(L"held");
    tTask* other = create(L"other");
    tStatus2 status;
    tMutexWrapper* held = tTaskSyncManager::getInstance().getTaskMutex(task, status);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(destroy(task), 0);
    held->useCount.fetch_sub(1);  // given back: nothing sweeps yet
    const int64 before = vqsimLiveAllocations();
    tMutexWrapper* wrapper = tTaskSyncManager::getInstance().getTaskMutex(other, status);
    EXPECT_LT(vqsimLiveAllocations(), before) << "the cleared task was not freed";
    EXPECT_EQ(status.getCode(), 0);
    tTaskSyncManager::getInstance().releaseTaskMutex(wrapper);
    EXPECT_EQ(vqsimClearedTasksHeld(), 0);
    EXPECT_EQ(destroy(other), 0);
}

TEST_F(FrameworkTasks, LockWaitersAreLetInOneAtATimeAndDrainAfterAClear) {
    tTask* task = createWithChannel(L"contended");
    const int kThreads = 4, kRounds = 500;
    int counter = 0;  // guarded by the task's lock only
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                tStatus2 status;
                tMutexWrapper* w = tTaskSyncManager::getInstance().getTaskMutex(task, status);
                if (!w) return;
                lockWrapper(w);
                int seen = counter;
                std::this_thread::yield();
                counter = seen + 1;
                unlockWrapper(w);
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, kThreads * kRounds);

    // A clear while threads hold uses and queue for the lock: they all get
    // through with the invalid-task error and the task is freed after the last.
    ASSERT_EQ(vqsimTaskManualClock(task, 1), 0);
    ASSERT_EQ(vqsimTaskSetTiming(task, VQSIM_TIMING_CONTINUOUS, 1.0, 0), 0);
    ASSERT_EQ(controlTask(task, kTaskControlStart), 0);
    std::atomic<int> holding{0};
    std::vector<int32> results(kThreads, 1);
    threads.clear();
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            tStatus2 status;
            tMutexWrapper* w = tTaskSyncManager::getInstance().getTaskMutex(task, status);
            ++holding;
            if (!w) return;
            lockWrapper(w);
            results[size_t(t)] = waitDone(task, -1.0);
            unlockWrapper(w);
        });
    }
    while (holding < kThreads) std::this_thread::yield();
    EXPECT_EQ(destroy(task), 0);
    for (auto& t : threads) t.join();
    for (int32 r : results) EXPECT_EQ(r, kVQFrameErrorInvalidTask);
}

TEST_F(FrameworkTasks, InjectedStatusHitsTheNextCallThatRuns) {
    tTask* task = createWithChannel(L"injected");
    vqsimInjectStatus("MAPIControl130", kVQFrameErrorIllegalStateChange);

    tStatus2 failed;  // a call that returns early does not take the injection
    failed.setCode(-5);
    uInt32 detail = 0;
    MAPIControl130(task, kTaskControlCommit, detail, failed);

    EXPECT_EQ(controlTask(task, kTaskControlCommit), kVQFrameErrorIllegalStateChange);
    EXPECT_EQ(vqsimTaskState(task), VQSIM_TASK_UNVERIFIED);  // the error stopped the call
    EXPECT_EQ(controlTask(task, kTaskControlCommit), 0);

    vqsimInjectStatus("MAPIControl130", 4321);  // a warning: the call goes on
    EXPECT_EQ(controlTask(task, kTaskControlStart), 4321);
    EXPECT_EQ(vqsimTaskState(task), VQSIM_TASK_RUNNING);

    vqsimInjectStatus("set186C", -50352);
    vqsimInjectStatus("set186C", 0);  // cancelled
    tStatus2 status;
    set186C(task, 5, status);
    EXPECT_EQ(status.getCode(), kVQFrameErrorIllegalStateChange);  // the real answer: it runs
    EXPECT_EQ(destroy(task), 0);
}

TEST_F(FrameworkTasks, JournalListsCallsInOrderOnlyWhileSwitchedOn) {
    tTask* task = create(L"journaled");
    EXPECT_EQ(vqsimJournalCount(), 0);
    vqsimJournalEnable(1);
    tStatus2 status;
    tMutexWrapper* w = tTaskSyncManager::getInstance().getTaskMutex(task, status);
    uInt32 detail = 0;
    MAPIControl130(task, 99, detail, status);  // fails
    MAPIAbort(task, status);                   // journaled, returns early
    vqsimJournalEnable(0);
    uInt32 done = 0;
    MAPIIsTaskDone(task, 0, done, status);
    const std::vector<std::string> expected = {"getTaskMutex", "MAPIControl130", "MAPIAbort"};
    EXPECT_EQ(frameworkJournal(), expected);
    char buffer[4];
    EXPECT_EQ(vqsimJournalGet(0, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "get");
    EXPECT_EQ(vqsimJournalGet(3, buffer, sizeof buffer), -1);
    vqsimJournalClear();
    EXPECT_EQ(vqsimJournalCount(), 0);
    tTaskSyncManager::getInstance().releaseTaskMutex(w);
    EXPECT_EQ(destroy(task), 0);
}

TEST_F(FrameworkTasks, ChannelListCacheSplitsTrimsAndKeepsTheTaskChannels) {
    struct Case {
        const wchar_t* input;
        std::vector<std::wstring> names;
    };
    const Case cases[] = {
        {L"", {}},
        {L"ai0", {L"ai0"}},
        {L" ai0 , ai1 ", {L"ai0", L"ai1"}},
        {L"Dev1/ai0,\tMy Channel ,,", {L"Dev1/ai0", L"My Channel"}},
        {L" , ", {}},
    };
    tTask* task = create(L"channels");
    tChannelListCache& cache = task->channelListCache;
    for (const Case& c : cases) {
        tStatus2 status;
        const nVQSTRING100::tWideStringList& list = cache.getChannelList(wide(c.input), status);
        EXPECT_EQ(status.getCode(), 0);
        std::vector<std::wstring> got;
        for (const auto& n : list) got.push_back(text(n));
        EXPECT_EQ(got, c.names) << "input \"" << std::string(c.input, c.input + wcslen(c.input)) << "\"";
    }
    tStatus2 failed;
    failed.setCode(-1);
    EXPECT_EQ(&cache.getChannelList(wide(L"ai0"), failed), &tConstCache::emptyListW);

    tStatus2 status;
    cache.initializeChannelString(wide(L"ai0, ai1"), status);
    EXPECT_EQ(cache.getChannelListForInitialization().size(), 2u);
    cache.getChannelListForInitialization().push_back(wide(L"ai2"));
    EXPECT_EQ(text(cache.getChannelString()), L"ai0, ai1");
    EXPECT_EQ(destroy(task), 0);
}

TEST_F(FrameworkTasks, GlobalChannelsAreAddedOnceAndOnlyWhenSaved) {
    ASSERT_EQ(vqsimStoreGlobalChannel("Temperature"), 0);
    ASSERT_EQ(vqsimStoreGlobalChannel("Pressure"), 0);
    tTask* task = create(L"globals");
    ASSERT_EQ(controlTask(task, kTaskControlVerify), 0);
    struct Case {
        const wchar_t* names;
        int32 code;
        const wchar_t* channelString;
    };
    const Case cases[] = {
        {L" temperature ", 0, L"temperature"},
        {L"Pressure, Unknown", kVQFrameErrorSavedItemNotFound, L"temperature"},
        {L"TEMPERATURE", kVQFrameErrorNameInUse, L"temperature"},
        {L"Pressure,pressure", kVQFrameErrorNameInUse, L"temperature"},
        {L"Pressure", 0, L"temperature, Pressure"},
    };
    for (const Case& c : cases) {
        tStatus2 status;
        MAPIAddChannelsToTask(task, wide(c.names), status);
        EXPECT_EQ(status.getCode(), c.code);
        EXPECT_EQ(text(task->channelListCache.getChannelString()), c.channelString);
    }
    EXPECT_EQ(vqsimTaskState(task), VQSIM_TASK_UNVERIFIED);
    ASSERT_EQ(controlTask(task, kTaskControlStart), 0);
    tStatus2 running;
    MAPIAddChannelsToTask(task, wide(L"Pressure"), running);
    EXPECT_EQ(running.getCode(), kVQFrameErrorIllegalStateChange);
    EXPECT_EQ(destroy(task), 0);
}

TEST_F(FrameworkTasks, LoadTaskCreatesTheSavedTaskUnderItsSavedName) {
    ASSERT_EQ(vqsimStoreSavedTask("Saved Task", "Dev1/ai0, Dev1/ai1", VQSIM_TIMING_FINITE, 100.0, 100), 0);
    tStatus2 status;
    tTask* task = nullptr;
    MAPILoadTask(&task, wide(L"saved TASK"), status);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_EQ(nameOf(task), L"Saved Task");
    EXPECT_EQ(task->channelListCache.getChannelListForInitialization().size(), 2u);
    ASSERT_EQ(vqsimTaskManualClock(task, 1), 0);
    ASSERT_EQ(controlTask(task, kTaskControlStart), 0);
    ASSERT_EQ(vqsimTaskStepClock(task, 1.0), 0);
    EXPECT_EQ(isDone(task), 1u);

    for (const wchar_t* name : {L"Saved Task", L"Other", L""}) {
        tStatus2 again;
        tTask* second = reinterpret_cast<tTask*>(1);
        MAPILoadTask(&second, wide(name), again);
        EXPECT_EQ(second, nullptr);
        EXPECT_EQ(again.getCode(),
                  std::wstring(name) == L"Saved Task" ? kVQFrameErrorNameInUse : kVQFrameErrorSavedItemNotFound);
    }
    EXPECT_EQ(destroy(task), 0);
}

TEST_F(FrameworkTasks, BufferSizesAreKeptPerTaskAndRefusedWhileRunning) {
    tTask* task = createWithChannel(L"buffers");
    tStatus2 status;
    uInt64 in = 1, out = 1;
    set186C(task, 5000000000ull, status);
    set186D(task, 20, status);
    get186C(task, in, status);
    get186D(task, out, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(in, 5000000000ull);
    EXPECT_EQ(out, 20u);
    reset186C(task, status);
    get186C(task, in, status);
    EXPECT_EQ(in, 0u);

    ASSERT_EQ(controlTask(task, kTaskControlStart), 0);
    tStatus2 running;
    set186D(task, 30, running);
    EXPECT_EQ(running.getCode(), kVQFrameErrorIllegalStateChange);
    tStatus2 read;
    get186D(task, out, read);
    EXPECT_EQ(out, 20u);
    EXPECT_EQ(destroy(task), 0);
}

TEST_F(FrameworkTasks, OutOfMemoryWhileCreatingLeavesNoTask) {
    for (int64 nth = 1; nth <= 3; ++nth) {
        SCOPED_TRACE(nth);
        tCaseInsensitiveBasicString name(L"a longer task name");
        tCaseInsensitiveBasicString empty;
        vqsimFailAllocation(nth);
        tStatus2 status;
        tTask* task = reinterpret_cast<tTask*>(1);
        MAPICreateTask(&task, name, empty, empty, nullptr, status);
        vqsimFailAllocation(0);
        if (status.getCode() == 0) {
            EXPECT_EQ(destroy(task), 0);
        } else {
            EXPECT_EQ(status.getCode(), kVQFrameErrorOutOfMemory);
            EXPECT_EQ(task, nullptr);
        }
    }
}

}  // namespace

namespace {

TEST_F(FrameworkTasks, TaskWithoutChannelsCannotStart) {
    tTask* task = create(L"empty");
    ASSERT_EQ(controlTask(task, kTaskControlVerify), 0);
    EXPECT_EQ(controlTask(task, kTaskControlStart), kVQFrameErrorTaskHasNoChannels);
    EXPECT_EQ(vqsimTaskState(task), VQSIM_TASK_VERIFIED);

    // A channel given by test control makes it startable, and unverified.
    ASSERT_EQ(vqsimTaskAddChannel(task, "Dev1/ai0"), 0);
    EXPECT_EQ(vqsimTaskState(task), VQSIM_TASK_UNVERIFIED);
    EXPECT_EQ(text(task->channelListCache.getChannelString()), L"Dev1/ai0");
    ASSERT_EQ(controlTask(task, kTaskControlStart), 0);
    EXPECT_EQ(vqsimTaskAddChannel(task, "Dev1/ai1"), kVQFrameErrorIllegalStateChange);
    EXPECT_EQ(vqsimTaskAddChannel(task, ""), kVQFrameErrorSavedItemNotFound);
    EXPECT_EQ(vqsimTaskAddChannel(nullptr, "Dev1/ai1"), kVQFrameErrorInvalidTask);
    EXPECT_EQ(destroy(task), 0);
}

struct HookCall {
    std::string operation;
    void* task;
    int32 action;
    int32 stateInside;
};

void recordHook(const char* operation, void* task, int32 action, void* context) {
    auto* calls = static_cast<std::vector<HookCall>*>(context);
    calls->push_back({operation, task, action, vqsimTaskState(task)});
}

TEST_F(FrameworkTasks, ControlHookRunsBeforeTheOperationActs) {
    tTask* task = createWithChannel(L"hooked");
    std::vector<HookCall> calls;
    vqsimSetControlHook(recordHook, &calls);
    EXPECT_EQ(controlTask(task, kTaskControlStart), 0);
    EXPECT_EQ(controlTask(task, kTaskControlStop), 0);
    tStatus2 aborted;
    MAPIAbort(task, aborted);
    tStatus2 failed;  // returns early: no hook
    failed.setCode(-1);
    MAPIAbort(task, failed);
    vqsimInjectStatus("MAPIControl130", -5);  // an injected error fails the call first: no hook
    EXPECT_EQ(controlTask(task, kTaskControlStart), -5);
    EXPECT_EQ(destroy(task), 0);
    vqsimSetControlHook(nullptr, nullptr);
    EXPECT_EQ(controlTask(task, kTaskControlStart), kVQFrameErrorInvalidTask);

    ASSERT_EQ(calls.size(), 4u);
    const HookCall expected[] = {
        {"MAPIControl130", task, kTaskControlStart, VQSIM_TASK_UNVERIFIED},
        {"MAPIControl130", task, kTaskControlStop, VQSIM_TASK_RUNNING},
        {"MAPIAbort", task, kTaskControlAbort, VQSIM_TASK_VERIFIED},
        {"MAPIDestroyTask", task, -1, VQSIM_TASK_VERIFIED},
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].operation, expected[i].operation);
        EXPECT_EQ(calls[i].task, expected[i].task);
        EXPECT_EQ(calls[i].action, expected[i].action);
        EXPECT_EQ(calls[i].stateInside, expected[i].stateInside);
    }
}

TEST(FrameworkStrings, FilterWhiteSpaceTrimsEndsAndListCommasOnly) {
    struct Case {
        const wchar_t* input;
        const wchar_t* filtered;
    };
    const Case cases[] = {
        {L"", L""},
        {L"   ", L""},
        {L" ai0 , ai1 ", L"ai0,ai1"},
        {L" C:\\My Files\\a.ted ", L"C:\\My Files\\a.ted"},
        {L"\tMy Task\r\n", L"My Task"},
        {L"a , , b,", L"a,,b,"},
        {L"Dev1/ai0:3", L"Dev1/ai0:3"},
    };
    for (const Case& c : cases) {
        tCaseInsensitiveBasicString value(c.input);
        tStatus2 status;
        filterWhiteSpaceW(value, status);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(text(value), std::wstring(c.filtered));
    }
    tCaseInsensitiveBasicString failedString(L" x ");
    failedString.setAllocationFailed();
    tStatus2 status;
    filterWhiteSpaceW(failedString, status);
    EXPECT_EQ(status.getCode(), kVQFrameErrorOutOfMemory);
    tStatus2 early;
    early.setCode(-1);
    tCaseInsensitiveBasicString untouched(L" y ");
    filterWhiteSpaceW(untouched, early);
    EXPECT_EQ(text(untouched), L" y ");
}

}  // namespace
