// Inner working of the framework: what each thread keeps of its own calls,
// so that the calls of one library call share one task lookup and nothing
// the calls count is written by more than one thread.
//
// The call context: getTaskMutex opens it with the task, its record and its
// wrapper, and the open context is the caller's use (no count is raised for
// it); the caller's giving back of that use (tUseCount::fetch_sub) closes it.
// A thread whose context is already open (a use not yet given back) has its
// next uses counted in the wrapper's count instead. While it is open the
// record stays (a cleared one is marked dead, never freed meanwhile: the
// sweep looks at every thread's context), and the calls that follow on the same task (the
// attribute lists, the verification marks) take the record from it instead
// of looking the handle up again under the state lock's shared side. What
// they read of the record (its channels and their attribute sets) changes
// only in calls on the task, which the library's task lock keeps out, or
// under the whole state lock in test control.
#pragma once
#include "task_internal.h"
#include "vqthreadslot.h"

#include <windows.h>

#include <atomic>

namespace nVQTASKSVC100 {

// In cache lines of its own: only its thread writes it, at every call.
struct alignas(128) tThreadState {
    // The task of the open call context while its calls may take their
    // common way: the context is the thread's own, the record live, nothing
    // watched (journal, injected statuses) and no empty list asked for; else
    // the state's own address (notQuiet()), which no handle is (a handle is
    // the task inside a record, a state a block of its own), so that a call
    // on a NULL handle needs no test of its own. Set with the context, under
    // the state lock's shared side; cleared with it, and under the whole lock
    // in every thread's state when a task is cleared or a test control switch
    // that changes the framework's calls is turned on (endQuietContexts). So
    // that the calls after getTaskMutex check one field instead of the
    // switches, the use and the record.
    std::atomic<const void*> quiet{this};
    const void* notQuiet() const { return this; }
    // The open call context: its task and record, and use, the wrapper's use
    // count the context holds a use of, NULL while it is closed: the sweep
    // reads it from other threads. The task and record stay as they were when
    // the context closes, so that the thread's next getTaskMutex on the same
    // task opens it again without the lookup; the record's free forgets them
    // in every state (closeContextsOn), the task then notQuiet() as at first
    // (no handle).
    std::atomic<const void*> task{this};
    std::atomic<tTaskRecord*> record{nullptr};
    std::atomic<const tUseCount*> use{nullptr};
    // How often the thread holds the state lock's shared side (tasks.cpp):
    // only the thread writes it; the whole lock waits until every thread's is 0.
    std::atomic<int32> sharing{0};
    void* block = nullptr;  // the heap block the state was placed in
    tThreadState* next = nullptr;
    tThreadState* previous = nullptr;
};

// Raises the thread's own count of the state lock's shared side from held
// by an exchange, a full barrier: whoever takes the whole lock then sees the
// count, or the thread sees that lock wanted. On the field where it is (the
// atomic's exchange would take its address into a register of its own first).
inline void countSharing(tThreadState* s, int32 held) {
    int32 raised = held + 1;
    __asm__ volatile("xchgl %0, %1" : "+r"(raised), "+m"(s->sharing) : : "memory");
}

// The thread-local slot of the states, taken at the first state made
// (TLS_OUT_OF_INDEXES until then, or while none can be had) and given back
// when the framework is unloaded.
inline DWORD gThreadStateSlot = TLS_OUT_OF_INDEXES;

// The calling thread's state when it has one, else NULL (makes nothing).
inline tThreadState* existingThreadState() {
    return static_cast<tThreadState*>(nVQThreadSlot::value(gThreadStateSlot));
}
// The calling thread's state, made at its first call; NULL when it could not
// be made (the calls then take the ways that need none).
tThreadState* makeThreadState();
inline tThreadState* threadState() {
    tThreadState* s = existingThreadState();
    return s ? s : makeThreadState();
}

// The record of the open call context when it is for task and the task is
// not cleared; NULL otherwise (the caller looks the handle up). A NULL task
// needs no test of its own: an open context (a use held) has a task.
inline tTaskRecord* contextRecordOf(tThreadState* s, const tTask* task) {
    if (__builtin_expect(!s || s->task.load(std::memory_order_relaxed) != task || !s->use.load(std::memory_order_relaxed), 0))
        return nullptr;
    tTaskRecord* r = s->record.load(std::memory_order_relaxed);
    return r->dead.load(std::memory_order_acquire) ? nullptr : r;
}
inline tTaskRecord* contextRecord(const tTask* task) { return contextRecordOf(existingThreadState(), task); }
// The calling thread's state when its slot lives in the thread's own block,
// else NULL: the short calls' common way, which then needs no frame (their
// whole way finds the state through the system's lookup).
inline tThreadState* threadStateInOwnBlock() {
    return static_cast<tThreadState*>(nVQThreadSlot::valueInOwnBlock(gThreadStateSlot));
}
// contextRecord on the common way alone (NULL when it is not taken).
inline tTaskRecord* contextRecordInOwnBlock(const tTask* task) {
    return contextRecordOf(threadStateInOwnBlock(), task);
}

// Counts the caller's use of record (getTaskMutex, with the state lock's
// shared side held, so that a sweep under the whole lock sees the use): in
// the thread's call context when it is closed, which opens it, else in the
// wrapper's count.
// Whether the framework's calls may take their common way now (nothing
// watched, no empty list asked for): read under the state lock's shared side.
inline bool callsUnwatched() {
    return !gFrameWatched.load(std::memory_order_relaxed) && !gEmptyListOnce.load(std::memory_order_relaxed);
}
// Opens the thread's context on record (closed, under the shared side),
// quiet when the calls may take their common way.
inline void openContext(tThreadState* s, const tTask* task, tTaskRecord* record, bool quiet) {
    s->task.store(task, std::memory_order_relaxed);
    s->record.store(record, std::memory_order_relaxed);
    s->use.store(&record->wrapper.useCount, std::memory_order_relaxed);
    s->quiet.store(quiet ? static_cast<const void*>(task) : s->notQuiet(), std::memory_order_relaxed);
}
// Opens the thread's context (closed, under the shared side) again on its
// last task and record, quiet.
inline void reopenContext(tThreadState* s, const tTask* task, tTaskRecord* record) {
    s->use.store(&record->wrapper.useCount, std::memory_order_relaxed);
    s->quiet.store(task, std::memory_order_relaxed);
}
inline void takeUse(tThreadState* s, const tTask* task, tTaskRecord* record) {
    if (!s || s->use.load(std::memory_order_relaxed)) {
        record->wrapper.useCount.count.fetch_add(1);
        return;
    }
    openContext(s, task, record, callsUnwatched());
}
// Whether status holds no error, from the sign of its code in the code's top
// byte (little-endian): one compare on memory, where a look at the whole
// code loads it into a register and tests it.
inline bool holdsNoError(const nVQSTATUS100::tStatus2& status) {
    return reinterpret_cast<const signed char*>(&status.code)[sizeof status.code - 1] >= 0;
}
// The record of the calling thread's quiet context when it is for task and
// status holds no error: the common way of the calls after getTaskMutex,
// which then need neither frame nor lookup. NULL otherwise. The record is
// the one the handle lies in (a quiet context is on its record's own task),
// found from the handle without a read, so that what the call reads of the
// record waits only for the handle, not for a load of the context.
inline tTaskRecord* quietRecord(const tTask* task, const nVQSTATUS100::tStatus2& status) {
    tThreadState* s = threadStateInOwnBlock();
    if (__builtin_expect(s && wordHolds(s->quiet, task) && holdsNoError(status), 1)) return recordOfHandle(task);
    return nullptr;
}
// With the whole state lock held: no thread's context stays quiet (its
// next calls take their whole way, which looks at the switches and the
// record again), or, given a task, no context quiet on that task.
void endQuietContexts(const tTask* task = nullptr);

// The uses of count held by call contexts (count's wrapper being swept or
// asked for its uses).
int32 contextUsesOf(const tUseCount* count);
// A use may be given back on another thread than the one whose context holds
// it: it is then taken off the wrapper's count (which may go below 0), and
// the context stays open until its thread gives back a use of the wrapper,
// ends, or the record is freed, which closes every context still open on it
// and makes every state forget it as its last task (under the whole state
// lock, before the record goes).
void closeContextsOn(const tTaskRecord* record);

// With the whole state lock wanted (gWhole set): waits until no thread with a
// state holds the shared side.
void waitUntilNoThreadShares();

// Adds to a count that one writer at a time changes: one add on memory
// without a lock (a reader on another thread sees the count before or after
// it), where a relaxed load and store would take a load, an add and a store.
// Volatile: the count is read on other threads (and test control), which the
// compiler does not see, so the add must never be dropped as unused.
template <class T>
inline void addWithoutLock(std::atomic<T>& count, T n) {
    static_assert(sizeof(T) == 4 || sizeof(T) == 8, "a count of 32 or 64 bits");
    if constexpr (sizeof(T) == 4)
        __asm__ volatile("addl %1, %0" : "+m"(count) : "ir"(n));
    else
        __asm__ volatile("addq %1, %0" : "+m"(count) : "er"(n));
}

// Frees the state of a thread that ends (a use it holds stays counted), and every
// state and the slot when the framework is unloaded.
void threadEnds();
void frameworkUnloads();

}  // namespace nVQTASKSVC100
