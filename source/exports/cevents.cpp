// Event callbacks: registration of every-N-samples, done and signal events,
// the event actions the framework fires, and the hidden window on which
// synchronous callbacks reach the thread that registered them.
//
// An action is a thin object the framework owns; what it delivers lives in a
// reference-counted delivery record shared with the window messages queued
// for it. The framework may delete an action while messages for it wait in a
// queue: the record then outlives it, marked dead, and its queued events are
// dropped when they are dispatched. A window destroyed with messages still
// queued (unregistration, thread detach, unload) takes them out first and
// gives their references back.
//
// A clear ends its task's deliveries once the framework has destroyed the
// task: every record of the task is flagged, and the clear waits for the
// deliveries of the task that other threads have begun. A stop, unreserve or
// abort marks the task and waits the same way. Each delivery (a callback, or
// the post of its message) runs in a frame for that: the test of the flag and
// of the mark and the frame's start are one step, so a delivery either sees
// the task ended or is waited for.
#include <windows.h>

#include <atomic>
#include <new>

#include "cevents.h"
#include "cutility.h"
#include "eventRegistries.h"
#include "frame.h"
#include "libraryState.h"
#include "vqcbind.h"
#include "vqframe_events.h"

namespace nVQCBIND100 {

const char kEventWindowClassName[] = "ORVELCAPIWNDCLASS";

namespace {

const char kFile[] = "cevents";
const char kEventWindowName[] = "ORVELCAPILIBRARY";
// The callback window's style: an overlapped window with caption, system
// menu, sizing frame, minimize and maximize boxes (0xCF0000), never shown.
constexpr DWORD kEventWindowStyle = WS_OVERLAPPEDWINDOW;
// Bytes the window class keeps with each window (the library stores nothing there).
constexpr int kEventWindowExtraBytes = 4;

// Window messages of the events, posted with wParam = the delivery record.
enum : UINT {
    kDoneMessage = 0xAA4,
    kEveryNSamplesMessage = 0xAA5,
    kSignalMessage = 0xAA9,
};

typedef int32 (*tEveryNSamplesCallback)(TaskHandle, int32, uInt32, void*);
typedef int32 (*tDoneCallback)(TaskHandle, int32, void*);
typedef int32 (*tSignalCallback)(TaskHandle, int32, void*);

bool gClassRegistered = false;

// ---- Delivery records ----
enum tEventKind : uInt8 { kKindDone, kKindEveryNSamples, kKindSignal };

struct tDelivery {
    TaskHandle task;
    tEventKind kind;
    int32 value;  // every N samples: the event type; signal: the signal identifier
    uInt32 nSamples;
    void* callback;
    void* callbackData;
    uInt8 directCall;
    HWND window;  // the registering thread's callback window; used by synchronous delivery only

    std::atomic<int32> refs{1};           // the action's, plus one per queued message
    std::atomic<bool> actionAlive{true};  // false once the framework deleted the action
    std::atomic<bool> taskCleared{false}; // its task was destroyed by a clear: nothing more is delivered
    tDelivery* prev = nullptr;            // in the list of live records
    tDelivery* next = nullptr;
};

SRWLOCK gDeliveriesLock = SRWLOCK_INIT;
tDelivery* gDeliveries = nullptr;

void unlinkDelivery(tDelivery* delivery) {
    if (delivery->prev) delivery->prev->next = delivery->next;
    else gDeliveries = delivery->next;
    if (delivery->next) delivery->next->prev = delivery->prev;
}

tDelivery* newDelivery(const tDelivery& fields) {
    void* memory = _memNewUsingCRT(sizeof(tDelivery), 0, nullptr);
    if (!memory) return nullptr;
    tDelivery* delivery = new (memory) tDelivery();
    delivery->task = fields.task;
    delivery->kind = fields.kind;
    delivery->value = fields.value;
    delivery->nSamples = fields.nSamples;
    delivery->callback = fields.callback;
    delivery->callbackData = fields.callbackData;
    delivery->directCall = fields.directCall;
    delivery->window = fields.window;
    AcquireSRWLockExclusive(&gDeliveriesLock);
    delivery->next = gDeliveries;
    if (gDeliveries) gDeliveries->prev = delivery;
    gDeliveries = delivery;
    ReleaseSRWLockExclusive(&gDeliveriesLock);
    return delivery;
}

// Dropped: the task is marked, or was cleared (its mark may be gone by then).
bool dropped(const tDelivery& delivery) { return delivery.taskCleared.load() || isTaskCleared(delivery.task); }

// ---- Deliveries in progress ----
// Each delivery runs in a frame linked here, so that a clear, stop,
// unreserve or abort can wait for the deliveries of its task that other
// threads have begun, as the framework's destroy waits for a fire in
// progress. The lock is held to link, unlink and look only, never while a
// callback runs or a message is posted.
struct tDeliveryFrame {
    const tDelivery* delivery;
    DWORD thread;
    uInt64 number;  // frames are numbered in the order they open
    bool posting;   // posts a message (and runs no callback)
    tDeliveryFrame* next;
};

SRWLOCK gFramesLock = SRWLOCK_INIT;
CONDITION_VARIABLE gFrameEnded = CONDITION_VARIABLE_INIT;
tDeliveryFrame* gFrames = nullptr;
uInt64 gFramesOpened = 0;  // under the frames' lock

// Opens a frame unless the delivery's task was cleared or is marked: the
// test and the link are made under the frames' lock, so that a request that
// flagged or marked the task and then looks at the frames finds every
// delivery that got past the test.
class tDeliveryFrameScope {
public:
    tDeliveryFrameScope(const tDelivery& delivery, bool posting)
        : frame_{&delivery, GetCurrentThreadId(), 0, posting, nullptr} {
        AcquireSRWLockExclusive(&gFramesLock);
        open_ = !dropped(delivery);
        if (open_) {
            frame_.number = ++gFramesOpened;
            frame_.next = gFrames;
            gFrames = &frame_;
        }
        ReleaseSRWLockExclusive(&gFramesLock);
    }
    ~tDeliveryFrameScope() {
        if (!open_) return;
        AcquireSRWLockExclusive(&gFramesLock);
        for (tDeliveryFrame** link = &gFrames; *link; link = &(*link)->next) {
            if (*link == &frame_) {
                *link = frame_.next;
                break;
            }
        }
        ReleaseSRWLockExclusive(&gFramesLock);
        WakeAllConditionVariable(&gFrameEnded);
    }
    tDeliveryFrameScope(const tDeliveryFrameScope&) = delete;
    tDeliveryFrameScope& operator=(const tDeliveryFrameScope&) = delete;
    bool open() const { return open_; }

private:
    tDeliveryFrame frame_;
    bool open_;
};

// Under the frames' lock.
bool threadInFrame(DWORD thread) {
    for (const tDeliveryFrame* frame = gFrames; frame; frame = frame->next)
        if (frame->thread == thread) return true;
    return false;
}

// Under the frames' lock: whether a frame of the task (a posting one, when
// postsOnly) that opened at or before number is open on another thread.
bool taskInFrameElsewhere(void* task, DWORD thread, uInt64 number, bool postsOnly) {
    for (const tDeliveryFrame* frame = gFrames; frame; frame = frame->next)
        if (frame->delivery->task == task && frame->thread != thread && frame->number <= number &&
            (frame->posting || !postsOnly))
            return true;
    return false;
}

// Under the frames' lock: waits until the frames of the task that other
// threads had open when it was called have closed. From inside a callback
// only for the posts: the callback may be the task's own, and two callbacks
// ending each other's tasks would wait for each other, but a post waits for
// nothing. Frames opened later (after a start let the task's events through
// again) are not waited for.
void waitForFramesOfTaskLocked(void* task) {
    const DWORD self = GetCurrentThreadId();
    const bool postsOnly = threadInFrame(self);
    const uInt64 opened = gFramesOpened;
    while (taskInFrameElsewhere(task, self, opened, postsOnly))
        SleepConditionVariableSRW(&gFrameEnded, &gFramesLock, INFINITE, 0);
}

void releaseDelivery(tDelivery* delivery) {
    if (delivery->refs.fetch_sub(1) != 1) return;
    AcquireSRWLockExclusive(&gDeliveriesLock);
    unlinkDelivery(delivery);
    ReleaseSRWLockExclusive(&gDeliveriesLock);
    delivery->~tDelivery();
    _memDelete(delivery);
}

// Runs a done callback; an error the task ended with goes to the last-error
// record of the running thread first.
void invokeDoneCallback(const tDelivery& delivery, int32 code) {
    tStatus2 status;
    const tRaiseSite& site = nRaiseSite::kDoneEventStatus;  // the site of whatever code the task ended with
    if (code != 0) raise(status, code, site.file, site.line);
    recordLastError(tLastErrorRecorder{&status, static_cast<tTask*>(delivery.task), nullptr});
    if (delivery.callback) reinterpret_cast<tDoneCallback>(delivery.callback)(delivery.task, code, delivery.callbackData);
}

// The application's callback, on the firing thread or on the owning thread.
void deliver(const tDelivery& delivery, int32 value) {
    switch (delivery.kind) {
    case kKindDone:
        invokeDoneCallback(delivery, value);
        break;
    case kKindEveryNSamples:
        if (delivery.callback)
            reinterpret_cast<tEveryNSamplesCallback>(delivery.callback)(delivery.task, value, delivery.nSamples,
                                                                        delivery.callbackData);
        break;
    case kKindSignal:
        if (delivery.callback)
            reinterpret_cast<tSignalCallback>(delivery.callback)(delivery.task, value, delivery.callbackData);
        break;
    }
}

UINT messageOf(tEventKind kind) {
    return kind == kKindDone ? kDoneMessage : kind == kKindEveryNSamples ? kEveryNSamplesMessage : kSignalMessage;
}

// The callback in a frame; false (nothing run) once the task was cleared or marked.
bool deliverInFrame(const tDelivery& delivery, int32 value) {
    tDeliveryFrameScope frame(delivery, false);
    if (!frame.open()) return false;
    deliver(delivery, value);
    return true;
}

// One firing: at once when direct, else a message holding a reference, posted
// in a frame, so that a stop that marked the task after the test finds the
// post and waits until the message is queued ahead of its release message;
// false when the task was cleared or marked.
bool fireOnce(tDelivery* delivery, int32 value) {
    if (delivery->directCall) return deliverInFrame(*delivery, value);
    tDeliveryFrameScope frame(*delivery, true);
    if (!frame.open()) return false;
    delivery->refs.fetch_add(1);
    if (!postToCallbackWindow(delivery->window, messageOf(delivery->kind), reinterpret_cast<uintptr_t>(delivery),
                              intptr_t(value)))
        releaseDelivery(delivery);
    return true;
}

// ---- The action classes ----
// Allocated with the platform allocator; the framework's delete frees them there.
template <class Action>
Action* newAction(tDelivery* delivery) {
    void* memory = _memNewUsingCRT(sizeof(Action), 0, nullptr);
    return memory ? new (memory) Action(delivery) : nullptr;
}

// The every-N-samples and signal actions: count firings, each dropped from
// the first one that finds the task marked.
template <class Base>
class tCountedEventAction : public Base {
public:
    explicit tCountedEventAction(tDelivery* delivery) : delivery_(delivery) {}
    ~tCountedEventAction() override {
        delivery_->actionAlive.store(false);
        releaseDelivery(delivery_);
    }
    void fire(uInt64& count) override {
        for (uInt64 i = 0; i < count; ++i) {
            if (!fireOnce(delivery_, delivery_->value)) return;
        }
    }
    static void operator delete(void* memory) { _memDelete(memory); }

private:
    tDelivery* delivery_;
};

}  // namespace

class CcbindEveryNSamplesEventAction : public tCountedEventAction<nVQTASKSVC100::iEveryNSamplesEventAction> {
public:
    using tCountedEventAction::tCountedEventAction;
};

class CcbindSignalEventAction : public tCountedEventAction<nVQTASKSVC100::iSignalEventAction> {
public:
    using tCountedEventAction::tCountedEventAction;
};

class CcbindDoneEventAction : public nVQTASKSVC100::iDoneEventAction {
public:
    explicit CcbindDoneEventAction(tDelivery* delivery) : delivery_(delivery) {}
    ~CcbindDoneEventAction() override {
        delivery_->actionAlive.store(false);
        releaseDelivery(delivery_);
    }
    void fire() override {
        tStatus2 status;
        fire(status);
    }
    void fire(tStatus2& status) override { fireOnce(delivery_, status.getCode()); }
    static void operator delete(void* memory) { _memDelete(memory); }

private:
    tDelivery* delivery_;
};

namespace {

// ---- Callback windows ----
struct tWindowNode {
    HWND window;
    tWindowNode* next;
    bool closing;  // being destroyed: nothing more is posted to it
};
SRWLOCK gWindowsLock = SRWLOCK_INIT;
tWindowNode* gWindows = nullptr;  // every thread's callback window, for the unload

bool trackWindow(HWND window) {
    void* memory = _memNewUsingCRT(sizeof(tWindowNode), 0, nullptr);
    if (!memory) return false;
    AcquireSRWLockExclusive(&gWindowsLock);
    gWindows = new (memory) tWindowNode{window, gWindows, false};
    ReleaseSRWLockExclusive(&gWindowsLock);
    return true;
}

tWindowNode* windowNode(HWND window) {
    for (tWindowNode* node = gWindows; node; node = node->next)
        if (node->window == window) return node;
    return nullptr;
}

void untrackWindow(HWND window) {
    AcquireSRWLockExclusive(&gWindowsLock);
    for (tWindowNode** link = &gWindows; *link; link = &(*link)->next) {
        if ((*link)->window == window) {
            tWindowNode* node = *link;
            *link = node->next;
            _memDelete(node);
            break;
        }
    }
    ReleaseSRWLockExclusive(&gWindowsLock);
}

bool isEventMessage(UINT message) {
    return message == kDoneMessage || message == kEveryNSamplesMessage || message == kSignalMessage;
}

LRESULT CALLBACK eventWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) return 0;
    if (isEventMessage(message)) {
        tDelivery* delivery = reinterpret_cast<tDelivery*>(wParam);
        // A mark set since the firing still drops the event (the frame tests it).
        if (delivery->actionAlive.load()) deliverInFrame(*delivery, int32(lParam));
        releaseDelivery(delivery);
        return 0;
    }
    if (message == kReleaseClearedTaskMessage) {
        releaseClearedTaskByMessage(window, reinterpret_cast<void*>(wParam));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The calling thread's window, made when its slot is empty; NULL when it
// cannot be made (the slot stays empty, so the next registration tries again).
HWND ensureThreadEventWindow() {
    if (HWND window = static_cast<HWND>(threadCallbackWindow())) return window;
    // Message-only: it needs no display, is never shown and is found by no enumeration.
    HWND window = CreateWindowExA(0, kEventWindowClassName, kEventWindowName, kEventWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, HWND_MESSAGE, nullptr,
                                  static_cast<HINSTANCE>(mainProgramModule()), nullptr);
    if (!window) return nullptr;
    setThreadCallbackWindow(window);
    if (threadCallbackWindow() != window || !trackWindow(window)) {
        setThreadCallbackWindow(nullptr);
        DestroyWindow(window);
        return nullptr;
    }
    return window;
}

// ---- Registration ----
struct tEventRequest {
    tEventKind kind;
    int32 value;  // every N samples: the event type; signal: the signal identifier
    uInt32 nSamples;
    uInt32 options;
    void* callback;
    void* callbackData;
    const tRaiseSite& foreignOwner;
};

// The framework's identifier of the event and the identifier of its
// synchronous-callback record; false for an unknown every-N-samples type.
bool eventIdentifiers(const tEventRequest& request, int32& frameworkEvent, int32& recordEvent) {
    switch (request.kind) {
    case kKindDone:
        frameworkEvent = nVQTASKSVC100::kEventDone;
        recordEvent = 12521;
        return true;
    case kKindSignal:
        frameworkEvent = nVQTASKSVC100::kEventSignal;
        recordEvent = request.value;
        return true;
    case kKindEveryNSamples:
        if (request.value != 1 && request.value != 2) return false;
        frameworkEvent = request.value == 1 ? nVQTASKSVC100::kEventEveryNSamplesAcquired
                                            : nVQTASKSVC100::kEventEveryNSamplesTransferred;
        recordEvent = frameworkEvent;
        return true;
    }
    return false;
}

// Makes the action and hands it to the framework; a refused action is deleted.
void registerAction(tTask* task, const tEventRequest& request, tDelivery* delivery, tStatus2& status) {
    const uInt8 direct = delivery->directCall;
    switch (request.kind) {
    case kKindDone:
        if (auto* action = newAction<CcbindDoneEventAction>(delivery)) {
            nVQTASKSVC100::registerDoneStatusEvent(task, action, direct, status);
            if (status.isFatal()) delete action;
            return;
        }
        break;
    case kKindEveryNSamples:
        if (auto* action = newAction<CcbindEveryNSamplesEventAction>(delivery)) {
            if (request.value == 1)
                nVQTASKSVC100::registerEveryNSamplesAcqIntoBufferEvent(task, request.nSamples, action, direct, status);
            else
                nVQTASKSVC100::registerEveryNSamplesTransferredFromBufferEvent(task, request.nSamples, action, direct,
                                                                               status);
            if (status.isFatal()) delete action;
            return;
        }
        break;
    case kKindSignal:
        if (auto* action = newAction<CcbindSignalEventAction>(delivery)) {
            nVQTASKSVC100::registerSignalEvent(task, request.value, action, direct, status);
            if (status.isFatal()) delete action;
            return;
        }
        break;
    }
    releaseDelivery(delivery);  // no action was made: the framework is not called
    raiseCode(status, kErrorOutOfMemory);
}

void registerOrUnregister(tCall& call, const tEventRequest& request) {
    if (!call.ok()) return;
    tTask* task = call.task();
    tStatus2& status = call.status;
    const bool synchronous = (request.options & 1) != 0;
    if (synchronous && syncCallbackOwner(task) == -1) {
        raise(status, request.foreignOwner);
        return;
    }
    int32 frameworkEvent = 0, recordEvent = 0;
    if (!eventIdentifiers(request, frameworkEvent, recordEvent)) {
        const tReportItem position = int32ReportItem(kKeyArgumentPosition, 2);
        raiseWithReportItems(
            status, request.callback ? nRaiseSite::kEveryNInvalidType : nRaiseSite::kEveryNInvalidTypeUnregister,
            &position, 1);
        return;
    }
    if (!request.callback) {
        nVQTASKSVC100::unregisterEvent(task, frameworkEvent, status);
        removeSyncCallback(task, recordEvent);
        return;
    }
    HWND window = ensureThreadEventWindow();
    if (synchronous && !window) {
        raise(status, kErrorSystemRefused, kFile, __LINE__);
        return;
    }
    tDelivery fields;
    fields.task = task;
    fields.kind = request.kind;
    fields.value = request.value;
    fields.nSamples = request.nSamples;
    fields.callback = request.callback;
    fields.callbackData = request.callbackData;
    fields.directCall = synchronous ? 0 : 1;
    fields.window = window;
    tDelivery* delivery = newDelivery(fields);
    if (!delivery) {
        raiseCode(status, kErrorOutOfMemory);
        return;
    }
    registerAction(task, request, delivery, status);
    if (status.isFatal() || !synchronous) return;
    if (!addSyncCallback(task, recordEvent, request.callback)) {
        // Undo: an event whose owner is not recorded could be stopped from
        // any thread while its messages wait in this thread's queue.
        raiseCode(status, kErrorOutOfMemory);
        tStatus2 undo;
        nVQTASKSVC100::unregisterEvent(task, frameworkEvent, undo);
        removeSyncCallback(task, recordEvent);
    }
}

void captureCallback(tCapture& capture, const void* callback, const void* callbackData) {
    capture.paramPointer("callbackFunction", callback, kTapUInt32Pointer);
    capture.paramPointer("callbackData", callbackData, kTapValue8);
}

// The registration frame of the three exports.
template <class Params>
int32 eventFrame(const char* functionName, TaskHandle task, const tEventRequest& request, Params&& params) {
    return exportFrame(
        functionName, tFrameSite::locked(task),
        [&](tCapture& capture) {
            capture.paramTask(task, "task");
            params(capture);
            capture.paramScalar("options", request.options, kTapUInt32Arg);
            captureCallback(capture, request.callback, request.callbackData);
        },
        [&](tCall& call) { registerOrUnregister(call, request); },
        // The caller's data has no known size: only the pointer itself is logged.
        [&](tCapture& capture, const tCall&) { capture.returnScalar("*callbackData", request.callbackData, kTapValue8); });
}

}  // namespace

int32 registerEventWindowClass() {
    WNDCLASSA windowClass = {};
    windowClass.style = 0;
    windowClass.lpfnWndProc = eventWindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = kEventWindowExtraBytes;
    windowClass.hInstance = static_cast<HINSTANCE>(mainProgramModule());
    windowClass.lpszClassName = kEventWindowClassName;
    if (!RegisterClassA(&windowClass)) return 0;
    gClassRegistered = true;
    return 1;
}

bool eventWindowClassRegistered() { return gClassRegistered; }

void unregisterEventWindowClass() {
    UnregisterClassA(kEventWindowClassName, nullptr);
    gClassRegistered = false;
}

bool postToCallbackWindow(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (!window) return false;
    AcquireSRWLockShared(&gWindowsLock);
    const tWindowNode* node = windowNode(static_cast<HWND>(window));
    const bool posted =
        !(node && node->closing) && PostMessageA(static_cast<HWND>(window), message, WPARAM(wParam), LPARAM(lParam));
    ReleaseSRWLockShared(&gWindowsLock);
    return posted;
}

void destroyEventWindow(void* handle) {
    HWND window = static_cast<HWND>(handle);
    // Closed to posters first: a post between the drain and the destruction
    // would stay queued for no window, its reference never given back.
    AcquireSRWLockExclusive(&gWindowsLock);
    if (tWindowNode* node = windowNode(window)) node->closing = true;
    ReleaseSRWLockExclusive(&gWindowsLock);
    // Messages still queued would reach no one: give their references back
    // and release the marks their release messages were to release.
    MSG message;
    while (PeekMessageA(&message, window, kDoneMessage, kReleaseClearedTaskMessage, PM_REMOVE)) {
        if (isEventMessage(message.message)) releaseDelivery(reinterpret_cast<tDelivery*>(message.wParam));
        else if (message.message == kReleaseClearedTaskMessage)
            releaseClearedTaskByMessage(window, reinterpret_cast<void*>(message.wParam));
    }
    DestroyWindow(window);
    untrackWindow(window);
}

void endDeliveriesOfClearedTask(void* task) {
    AcquireSRWLockExclusive(&gDeliveriesLock);
    AcquireSRWLockExclusive(&gFramesLock);
    for (tDelivery* delivery = gDeliveries; delivery; delivery = delivery->next)
        if (delivery->task == task) delivery->taskCleared.store(true);
    ReleaseSRWLockExclusive(&gDeliveriesLock);
    waitForFramesOfTaskLocked(task);
    ReleaseSRWLockExclusive(&gFramesLock);
}

void waitForDeliveriesOfMarkedTask(void* task) {
    if (!task) return;
    AcquireSRWLockExclusive(&gFramesLock);
    waitForFramesOfTaskLocked(task);
    ReleaseSRWLockExclusive(&gFramesLock);
}

void detachEventWindowsAtUnload() {
    // Windows of threads that still live keep their queues: no message of
    // them may enter this library once it is gone.
    AcquireSRWLockExclusive(&gWindowsLock);
    while (tWindowNode* node = gWindows) {
        SetWindowLongPtrA(node->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcA));
        gWindows = node->next;
        _memDelete(node);
    }
    ReleaseSRWLockExclusive(&gWindowsLock);
    // Their queued events are dropped with them: free the records that only
    // queued messages still hold.
    AcquireSRWLockExclusive(&gDeliveriesLock);
    for (tDelivery* delivery = gDeliveries; delivery;) {
        tDelivery* next = delivery->next;
        if (!delivery->actionAlive.load()) {
            unlinkDelivery(delivery);
            delivery->~tDelivery();
            _memDelete(delivery);
        }
        delivery = next;
    }
    ReleaseSRWLockExclusive(&gDeliveriesLock);
}

}  // namespace nVQCBIND100

using namespace nVQCBIND100;

extern "C" {

int32 OrvelRegisterEveryNSamplesEvent(TaskHandle task, int32 everyNsamplesEventType, uInt32 nSamples, uInt32 options,
                                      OrvelEveryNSamplesEventCallbackPtr callbackFunction, void* callbackData) {
    const tEventRequest request = {kKindEveryNSamples, everyNsamplesEventType, nSamples, options,
                                   reinterpret_cast<void*>(callbackFunction), callbackData,
                                   nRaiseSite::kEveryNForeignOwner};
    return eventFrame("OrvelRegisterEveryNSamplesEvent", task, request, [&](tCapture& capture) {
        capture.paramNamed("everyNsamplesEventType", everyNsamplesEventType, kTapEveryNSamplesNames);
        capture.paramScalar("nSamples", nSamples, kTapUInt32Arg);
    });
}

int32 OrvelRegisterDoneEvent(TaskHandle task, uInt32 options, OrvelDoneEventCallbackPtr callbackFunction,
                             void* callbackData) {
    const tEventRequest request = {kKindDone, 0, 0, options, reinterpret_cast<void*>(callbackFunction), callbackData,
                                   nRaiseSite::kDoneForeignOwner};
    return eventFrame("OrvelRegisterDoneEvent", task, request, [](tCapture&) {});
}

int32 OrvelRegisterSignalEvent(TaskHandle task, int32 signalID, uInt32 options,
                               OrvelSignalEventCallbackPtr callbackFunction, void* callbackData) {
    const tEventRequest request = {kKindSignal, signalID, 0, options, reinterpret_cast<void*>(callbackFunction),
                                   callbackData, nRaiseSite::kSignalForeignOwner};
    return eventFrame("OrvelRegisterSignalEvent", task, request,
                      [&](tCapture& capture) { capture.paramNamed("signalID", signalID, kTapSignalNames); });
}
}
