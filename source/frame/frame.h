// The frame every exported function runs in: call capture, one call status,
// the last-error recorder, the task lock, the body, the return records, the
// unlock and the last-error recording, in that order.
//
//     return exportFrame(
//         "OrvelSetBufInputBufSize", tFrameSite::locked(taskHandle),
//         [&](tCapture& capture) {                 // parameter records (capture on only)
//             capture.paramTask(taskHandle);
//             capture.paramScalar("data", data, kTapUInt32Value);
//         },
//         [&](tCall& call) {                       // the body
//             set186C(task, data, call.status);
//         });
//
// The body always runs, after the lock: an output preset belongs at its start
// (it is made also when the lock failed), and the framework functions it calls
// return at once while the status holds an error (a lock that failed). Library
// work of its own that must not run then is guarded with call.ok().
//
// A fourth argument records the outputs before the function-return record:
//     [&](tCapture& capture, tCall& call) { capture.returnValue("*data", data, kTapUInt32Value); }
// The outputs are recorded while the task is still locked, or, for a site
// made with afterUnlock(), once the call has unlocked and recorded its
// failure (the reads and writes built on a worker of their own). A body that
// answers a size query (call.answerSize) makes the frame return the size and
// name the function-return record "size", with the success flag 1 (a site
// made with sizeUnrecorded() records nothing more then).
#pragma once
#include "capture.h"
#include "status.h"
#include "vqframe.h"

namespace nVQCBIND100 {

using nVQTASKSVC100::tTask;

// What recordLastError needs of a call: its status and what names its task.
struct tLastErrorRecorder {
    const tStatus2* status;
    tTask* task;             // or NULL
    const char* givenName;   // only the functions that create or load a task by name
};

// Copies a failed call's status and its task's name into the thread's
// last-error record; success and warnings leave the record alone.
void recordLastError(const tLastErrorRecorder& recorder);

// Where a call runs: the task it names (or the name it was given) for the
// last-error record, whether it takes the task's lock, when its outputs are
// recorded and the name of its function-return record.
struct tFrameSite {
    tTask* task;
    const char* givenName;
    bool lockTask;
    bool outputsAfterUnlock = false;
    const char* resultName = "retval";
    bool sizeRecorded = true;

    static tFrameSite none() { return {nullptr, nullptr, false}; }
    static tFrameSite unlocked(void* task) { return {static_cast<tTask*>(task), nullptr, false}; }
    static tFrameSite locked(void* task) { return {static_cast<tTask*>(task), nullptr, true}; }
    static tFrameSite named(const char* taskName) { return {nullptr, taskName, false}; }

    // The same site, its outputs recorded after the unlock.
    tFrameSite afterUnlock() const {
        tFrameSite site = *this;
        site.outputsAfterUnlock = true;
        return site;
    }
    // The same site, its function-return record named name ("error" for some families).
    tFrameSite reportedAs(const char* name) const {
        tFrameSite site = *this;
        site.resultName = name;
        return site;
    }
    // The same site, a size answer closing the call record without output
    // records or a function-return record (the calibration exports).
    tFrameSite sizeUnrecorded() const {
        tFrameSite site = *this;
        site.sizeRecorded = false;
        return site;
    }
};

// The lock count's atomic add (the count before it): the exchanging add on
// the count's field where it is, where the atomic's own add would take the
// field's address into a register first.
inline int32 lockedAdd(std::atomic<int32>& count, int32 n) {
    __asm__ volatile("lock xaddl %0, %1" : "+r"(n), "+m"(count) : : "memory", "cc");
    return n;
}

// One call: its status, recorder and, when the site takes it, the task's
// lock, taken as the call opens. The status is the frame's own object beside
// the call: the framework functions get the status's address, not the call's,
// so that the call's own fields (task, wrapper, size answer) stay in
// registers instead of being stored and read again around every framework call.
class tCall {
public:
    tCall(const tFrameSite& site, tStatus2& callStatus) : status(callStatus), task_(site.task), givenName_(site.givenName) {
        if (site.lockTask) lock();
    }
    ~tCall() { finish(); }
    tCall(const tCall&) = delete;
    tCall& operator=(const tCall&) = delete;

    tStatus2& status;

    tTask* task() const { return task_; }
    // From the sign of the code's top byte (little-endian): one compare on
    // memory, where a look at the whole code loads it into a register first.
    bool ok() const { return __builtin_expect(reinterpret_cast<const signed char*>(&status.code)[sizeof status.code - 1] >= 0, 1); }
    bool holdsLock() const { return wrapper_ != nullptr; }

    // A size query answers with the size instead of the status code.
    void answerSize(int32 size) {
        hasSize_ = true;
        size_ = size;
    }
    bool answeredSize() const { return hasSize_; }
    int32 result() const { return hasSize_ ? size_ : status.getCode(); }

    // Unlock, then record a failure. Runs once, after the return records
    // (before them for a site whose outputs are recorded after the unlock).
    // Inlined also where an exception unwinds the frame, so that no path
    // hands the call's address on.
    __attribute__((always_inline)) void finish() {
        if (finished_) return;
        finished_ = true;
        // Read before the unlock, which leaves the status alone: the frame
        // has it in a register then.
        const bool failed = status.isFatal();
        if (nVQTASKSVC100::tMutexWrapper* wrapper = wrapper_) {
            wrapper_ = nullptr;
            if (lockedAdd(wrapper->lockCount, -1) - 1 > 0) wrapper->waitObject.release(0);
            // The framework frees a cleared task's wrapper once no use is left.
            wrapper->useCount.fetch_sub(1);
        }
        if (failed) recordLastError({&status, task_, givenName_});  // which looks at the status first
    }

private:
    // One use of the task's wrapper, then the lock count; waits only when
    // another call holds or waits for the lock.
    void lock() {
        wrapper_ = nVQTASKSVC100::tTaskSyncManager::getInstance().getTaskMutex(task_, status);
        if (__builtin_expect(!wrapper_, 0)) return refuseMissingWrapper(status);
        if (lockedAdd(wrapper_->lockCount, 1) + 1 > 1) wrapper_->waitObject.acquire(0xFFFFFFFFu, 0);
    }
    // A wrapper missing without an error would let the call run unlocked
    // (static: the call's address stays in the frame).
    __attribute__((noinline, cold)) static void refuseMissingWrapper(tStatus2& status);

    tTask* task_;
    const char* givenName_;  // for the last-error record of a call that names its task
    nVQTASKSVC100::tMutexWrapper* wrapper_ = nullptr;
    bool hasSize_ = false;
    int32 size_ = 0;
    bool finished_ = false;
};

// Presets a required scalar output, or raises the site's -200604 when it is NULL.
template <class T>
bool presetOutput(tCall& call, T* output, T value, const tRaiseSite& site) {
    if (!output) {
        if (call.ok()) raise(call.status, site);
        return false;
    }
    *output = value;
    return true;
}

struct tNoParams {
    void operator()(tCapture&) const {}
};
struct tNoReturns {
    void operator()(tCapture&, tCall&) const {}
};

// The function name of the few exports that record nothing for the capture tool.
constexpr const char* kNotCaptured = nullptr;

// The site's fields come by value, so that a frame without capture never
// lays its site out in memory. Inlined into the frame: a call handed to a
// function of its own would be laid out in memory on every path.
template <class Returns>
__attribute__((always_inline)) inline void recordReturns(tCapture& capture, bool sizeRecorded, const char* resultName, tCall& call, Returns& returns,
                   int32 result) {
    if (!capture.active()) return;
    if (call.answeredSize() && !sizeRecorded) return;  // the capture ends the record with the count 0
    returns(capture, call);
    if (call.answeredSize())
        capture.functionReturn("size", result, true);
    else
        capture.functionReturn(resultName, result);
    capture.endReturns();
}

// The frame of a call that the capture tool may record (the framework has
// said it may be active): the call's capture around the steps. Out of line,
// so that a call without capture has no capture object at all.
template <class Params, class Body, class Returns>
__attribute__((noinline)) int32 capturedFrame(const char* functionName, const tFrameSite& site, Params& params,
                                              Body& body, Returns& returns) {
    tCapture capture;  // its destructor ends returns that were not ended
    // Whether the call is captured, held in a register: the capture's own
    // fields are read again only on a captured call.
    const bool captured = capture.startPossible(functionName);
    if (captured) {
        params(capture);
        capture.endParams();
    }
    tStatus2 status;
    tCall call(site, status);
    body(call);
    const int32 result = call.result();
    // recordReturns looks at capture.active() first: asked here, a call
    // without capture makes no call for it.
    if (captured && !site.outputsAfterUnlock)
        recordReturns(capture, site.sizeRecorded, site.resultName, call, returns, result);
    call.finish();
    if (captured && site.outputsAfterUnlock)
        recordReturns(capture, site.sizeRecorded, site.resultName, call, returns, result);
    return result;
}

// Inlined into its export (or shape): its closures are then no objects. The
// framework's first answer on the capture is asked here, once: a call it
// rules out runs its steps without a capture.
template <class Params, class Body, class Returns = tNoReturns>
__attribute__((always_inline)) inline int32 exportFrame(const char* functionName, const tFrameSite& site, Params&& params, Body&& body,
                  Returns&& returns = Returns()) {
    if (functionName && __builtin_expect(nVQTASKSVC100::tTapStatusChecker::IsTapPossiblyEnabled(), 0)) {
        // Copies made on this way only: the closures and the site the steps
        // below use are never handed out, so that they stay in registers.
        const tFrameSite capturedSite = site;
        typename std::decay<Params>::type capturedParams = params;
        typename std::decay<Body>::type capturedBody = body;
        typename std::decay<Returns>::type capturedReturns = returns;
        return capturedFrame(functionName, capturedSite, capturedParams, capturedBody, capturedReturns);
    }
    tStatus2 status;
    tCall call(site, status);
    body(call);
    const int32 result = call.result();
    call.finish();
    return result;
}

struct tNoForwardedReturns {
    void operator()(tCapture&) const {}
};

// An export that only forwards to another export: its own capture record
// around the call, and no status, recorder or lock of its own; it returns
// (and records as resultName) the code of the export it calls. A fourth
// argument records outputs before the result: [&](tCapture& capture) { ... }.
template <class Params, class Forward, class Returns = tNoForwardedReturns>
int32 forwardingFrame(const char* functionName, Params&& params, Forward&& forward, Returns&& returns = Returns(),
                      const char* resultName = "retval") {
    tCapture capture;
    if (capture.start(functionName)) {
        params(capture);
        capture.endParams();
    }
    int32 result = forward();
    if (capture.active()) {
        returns(capture);
        capture.functionReturn(resultName, result);
        capture.endReturns();
    }
    return result;
}

}  // namespace nVQCBIND100
