// Task lifecycle and control: create, load, add saved channels, start, stop
// and the other control actions, wait, ask whether done, clear.
//
// Control and clear take no task lock, so that a stop, an abort or a clear can
// interrupt a read, a write or a wait that holds it. Stop, unreserve, abort
// and clear mark the task in the cleared-task set before the framework acts,
// so that callbacks fired or queued before them are dropped, and post the
// release message behind the queued callbacks afterwards.
#include "ctask.h"

#include <windows.h>

#include "cevents.h"
#include "cutility.h"
#include "eventRegistries.h"
#include "frame.h"
#include "vqcbind.h"
#include "vqframe_strings.h"

using namespace nVQCBIND100;
using nVQTASKSVC100::tTaskSyncManager;

namespace {

const char kFile[] = "ctask";

// Refuses a request from a thread other than the one that owns the task's
// synchronous callbacks; true when refused.
bool refuseForeignOwner(void* task, tStatus2& status, const tRaiseSite& site) {
    uInt32 owner = getCallbackThread(task);
    if (owner == 0 || owner == GetCurrentThreadId()) return false;
    if (status.isNotFatal()) raise(status, site);
    return true;
}

typedef void (*tCreator)(tTask** taskHandle, const tCaseInsensitiveBasicString& name, tStatus2& status);

void createByFramework(tTask** taskHandle, const tCaseInsensitiveBasicString& name, tStatus2& status) {
    tCaseInsensitiveBasicString reserved1, reserved2;
    cStringToWideString(nullptr, reserved1, status);
    cStringToWideString(nullptr, reserved2, status);
    if ((reserved1.allocationFailed() || reserved2.allocationFailed()) && status.isNotFatal())
        raiseCode(status, kErrorOutOfMemory);
    nVQTASKSVC100::MAPICreateTask(taskHandle, name, reserved1, reserved2, nullptr, status);
}

void loadByFramework(tTask** taskHandle, const tCaseInsensitiveBasicString& name, tStatus2& status) {
    nVQTASKSVC100::MAPILoadTask(taskHandle, name, status);
}

int32 createOrLoadTask(const char* functionName, const char* taskName, TaskHandle* taskHandle, tCreator creator) {
    return exportFrame(
        functionName, tFrameSite::named(taskName),
        [&](tCapture& capture) {
            capture.paramString("taskName", taskName);
            capture.paramPointer("taskHandle", taskHandle, kTapValue8);
        },
        [&](tCall& call) {
            // A NULL handle pointer is refused here; otherwise the handle is
            // NULL until the framework writes the new task.
            if (!presetOutput(call, taskHandle, TaskHandle(nullptr), nRaiseSite::kNullTaskHandlePointer)) return;
            tCaseInsensitiveBasicString name;
            cStringToFilteredWideString(taskName, name, call.status);
            creator(reinterpret_cast<tTask**>(taskHandle), name, call.status);
            if (call.ok()) forgetEventsOf(*taskHandle);
        },
        [&](tCapture& capture, const tCall&) {
            capture.returnValue("*taskHandle", taskHandle, kTapTaskHandleOut, tTapNull::recordNull);
        });
}

// One use of a task's lock wrapper, without the lock: while it is held the
// framework keeps the task's memory, so no new task gets its handle.
class tTaskUse {
public:
    explicit tTaskUse(tTask* task) {
        tStatus2 ignored;  // a handle the framework does not know: its destroy reports that
        if (task) wrapper_ = tTaskSyncManager::getInstance().getTaskMutex(task, ignored);
    }
    // Whether the framework knows the handle as a live task.
    bool valid() const { return wrapper_ != nullptr; }
    ~tTaskUse() {
        if (wrapper_) tTaskSyncManager::getInstance().releaseTaskMutex(wrapper_);
    }
    tTaskUse(const tTaskUse&) = delete;
    tTaskUse& operator=(const tTaskUse&) = delete;

private:
    nVQTASKSVC100::tMutexWrapper* wrapper_ = nullptr;
};

// A task that another thread cleared between the check and the framework's
// refusal: no release message will come for its mark, so it goes now.
void releaseMarkOfGoneTask(tTask* task, const tStatus2& status) {
    if (status.getCode() == kVQFrameErrorInvalidTask) releaseClearedTask(task);
}

// A mark that could not be stored: the request fails before the framework acts.
void raiseOutOfMemory(tStatus2& status, uInt32 line) {
    if (status.isNotFatal()) raise(status, kErrorOutOfMemory, kFile, line);
}

bool isEndingAction(int32 action) {
    return action == Orvel_Val_Task_Start || action == Orvel_Val_Task_Stop || action == Orvel_Val_Task_Unreserve ||
           action == Orvel_Val_Task_Abort;
}

void controlTask(tTask* task, int32 action, tStatus2& status) {
    if (isEndingAction(action) && task && refuseForeignOwner(task, status, nRaiseSite::kControlForeignOwner)) return;
    uInt32 detail;  // the framework's; neither set nor read here
    switch (action) {
    case Orvel_Val_Task_Abort:
        abortTaskUnlocked(task, status);
        return;
    case Orvel_Val_Task_Stop:
    case Orvel_Val_Task_Unreserve: {
        // Only a task the framework knows is marked: a handle that names no
        // task would keep its mark for good.
        tTaskUse use(task);
        if (!use.valid()) return nVQTASKSVC100::MAPIControl130(task, action, detail, status);
        // Unmarked, the task's queued callbacks would run after the stop.
        if (!markTaskCleared(task)) return raiseOutOfMemory(status, __LINE__);
        nVQTASKSVC100::MAPIControl130(task, action, detail, status);
        releaseMarkOfGoneTask(task, status);
        // A callback that got past the mark test before the mark still runs:
        // the stop returns once it has ended.
        waitForDeliveriesOfMarkedTask(task);
        postReleaseClearedTask(task);
        return;
    }
    case Orvel_Val_Task_Start:
        // Without synchronous callbacks no release message will come: the
        // start itself lets the task's events through again.
        if (task && syncCallbackOwner(task) == 0) releaseClearedTask(task);
        nVQTASKSVC100::MAPIControl130(task, action, detail, status);
        return;
    default:
        nVQTASKSVC100::MAPIControl130(task, action, detail, status);
        return;
    }
}

void clearTask(tTask* task, tStatus2& status) {
    if (task && refuseForeignOwner(task, status, nRaiseSite::kClearForeignOwner)) return;
    // Held to the end, so that what the clear does by the handle after the
    // destroy (deliveries, mark, callback record) reaches this task only. A
    // handle that names no task is not marked: nothing would release it.
    tTaskUse use(task);
    if (task && use.valid() && !markTaskCleared(task)) return raiseOutOfMemory(status, __LINE__);
    nVQTASKSVC100::MAPIDestroyTask(task, nullptr, status);
    const bool destroyed = status.isNotFatal();
    // The framework fires none of the task's actions any more and has no fire
    // of them in progress on another thread. What it fired before is ended
    // here: events queued in windows, also those of registrations that raced
    // this clear, and callbacks that other threads have begun.
    if (task && destroyed) endDeliveriesOfClearedTask(task);
    const bool releasePosted = postReleaseClearedTask(task);
    if (!task) return;
    eraseSyncCallbackRecord(task);
    // No message will release the mark of a destroyed task: drop it now, so
    // that a task later created at this address is not muted. A task the
    // framework did not destroy is not cleared: its events go on.
    if (!releasePosted) releaseClearedTask(task);
}

}  // namespace

namespace nVQCBIND100 {

void forgetEventsOf(void* task) {
    if (!task) return;
    // Release messages still queued for an earlier task at this address are
    // that task's: they must not release a mark of this one.
    forgetReleaseMessagesOf(task);
    releaseClearedTask(task);
    eraseSyncCallbackRecord(task);
}

void toFilteredWide(const char* text, tCaseInsensitiveBasicString& wide, tStatus2& status) {
    cStringToWideString(text, wide, status);
    if (wide.allocationFailed() && status.isNotFatal()) raiseCode(status, kErrorOutOfMemory);
    nVQTASKSVC100::filterWhiteSpaceW(wide, status);
}

void abortTaskUnlocked(tTask* task, tStatus2& status, bool toOwnerWindow) {
    if (status.isFatal()) return;
    tTaskSyncManager& manager = tTaskSyncManager::getInstance();
    // One use keeps the task alive through the abort; the lock is not taken,
    // so a call waiting inside it does not hold the abort up.
    nVQTASKSVC100::tMutexWrapper* wrapper = manager.getTaskMutex(task, status);
    if (!wrapper) {
        if (status.isNotFatal()) raise(status, kVQFrameErrorInvalidTask, kFile, __LINE__);
        return;
    }
    if (status.isFatal()) {
        manager.releaseTaskMutex(wrapper);
        return;
    }
    if (!markTaskCleared(task)) {
        raiseOutOfMemory(status, __LINE__);
        manager.releaseTaskMutex(wrapper);
        return;
    }
    nVQTASKSVC100::MAPIAbort(task, status);
    releaseMarkOfGoneTask(task, status);
    waitForDeliveriesOfMarkedTask(task);
    manager.releaseTaskMutex(wrapper);
    if (toOwnerWindow)
        postReleaseClearedTaskToOwner(task);
    else
        postReleaseClearedTask(task);
}

}  // namespace nVQCBIND100

extern "C" {

int32 OrvelCreateTask(const char taskName[], TaskHandle* taskHandle) {
    return createOrLoadTask("OrvelCreateTask", taskName, taskHandle, createByFramework);
}

int32 OrvelLoadTask(const char taskName[], TaskHandle* taskHandle) {
    return createOrLoadTask("OrvelLoadTask", taskName, taskHandle, loadByFramework);
}

int32 OrvelAddGlobalChansToTask(TaskHandle taskHandle, const char channelNames[]) {
    return exportFrame(
        "OrvelAddGlobalChansToTask", tFrameSite::locked(taskHandle),
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            capture.paramString("channelNames", channelNames);
        },
        [&](tCall& call) {
            if (!call.ok()) return;
            tCaseInsensitiveBasicString names;
            cStringToFilteredWideString(channelNames, names, call.status);
            nVQTASKSVC100::MAPIAddChannelsToTask(call.task(), names, call.status);
        });
}

int32 OrvelClearTask(TaskHandle taskHandle) {
    return exportFrame(
        "OrvelClearTask", tFrameSite::none(), [&](tCapture& capture) { capture.paramTask(taskHandle); },
        [&](tCall& call) { clearTask(static_cast<tTask*>(taskHandle), call.status); });
}

int32 OrvelTaskControl(TaskHandle taskHandle, int32 action) {
    return exportFrame(
        "OrvelTaskControl", tFrameSite::unlocked(taskHandle),
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            capture.paramNamed("action", action, kTapTaskActionNames);
        },
        [&](tCall& call) { controlTask(call.task(), action, call.status); });
}

int32 OrvelStartTask(TaskHandle taskHandle) {
    return forwardingFrame(
        "OrvelStartTask", [&](tCapture& capture) { capture.paramTask(taskHandle); },
        [&] { return OrvelTaskControl(taskHandle, Orvel_Val_Task_Start); });
}

int32 OrvelStopTask(TaskHandle taskHandle) {
    return forwardingFrame(
        "OrvelStopTask", [&](tCapture& capture) { capture.paramTask(taskHandle); },
        [&] { return OrvelTaskControl(taskHandle, Orvel_Val_Task_Stop); });
}

int32 OrvelWaitUntilTaskDone(TaskHandle taskHandle, float64 timeout) {
    return exportFrame(
        "OrvelWaitUntilTaskDone", tFrameSite::locked(taskHandle),
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            if (timeout == Orvel_Val_WaitInfinitely) {
                capture.paramString("timeout", "Orvel_Val_WaitInfinitely");
            } else {
                capture.paramScalar("timeout", timeout, kTapFloat64Arg);
            }
        },
        // The lock stays held for the whole wait: locked calls on the task
        // queue behind it; control and clear do not.
        [&](tCall& call) { nVQTASKSVC100::MAPIWaitUntilDone(call.task(), timeout, call.status); });
}

int32 OrvelIsTaskDone(TaskHandle taskHandle, bool32* isTaskDone) {
    return exportFrame(
        "OrvelIsTaskDone", tFrameSite::unlocked(taskHandle),
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            capture.paramPointer("isTaskDone", isTaskDone, kTapBool32Pointer);
        },
        [&](tCall& call) {
            if (!isTaskDone) {
                raise(call.status, nRaiseSite::kNullIsTaskDone);
                return;
            }
            uInt32 done = 0;
            nVQTASKSVC100::MAPIIsTaskDone(call.task(), 0, done, call.status);
            *isTaskDone = done != 0 ? 1 : 0;
        },
        [&](tCapture& capture, const tCall&) { capture.returnValue("*isTaskDone", isTaskDone, kTapBool32Value); });
}
}
