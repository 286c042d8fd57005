// Watchdog timer tasks: creation with a first list of digital expiration
// states (the variadic export and its twin, which walks the further pairs),
// the expiration states of analog, counter and digital outputs, and control.
// None of these take the task's lock.
#include "argumentSlots.h"
#include "ctask.h"
#include "cutility.h"
#include "frame.h"
#include "vqattribute_ids.h"
#include "vqcbind.h"
#include "vqframe_devops.h"
#include "vqframe_strings.h"

#include <stdarg.h>

using namespace nVQCBIND100;

namespace {

// The lines and states of the creation, element i of one belonging to element i of the other.
struct tExpirationPairs {
    tWideStringVector lines;
    tVector<int32> states;
};

// Adds one element to both vectors or raises a code. A fatal status, whether from the conversion
// or from an earlier step, leaves the pairs as they are.
void appendPair(tExpirationPairs& pairs, const char* lines, int32 state, tStatus2& status) {
    tCaseInsensitiveBasicString wide;
    toFilteredWide(lines, wide, status);
    if (status.isFatal()) return;
    // Three things can fail: growing lines, copying the string into its new element, and growing
    // states. The element is looked at only after its push succeeded, so size() - 1 is a valid
    // index.
    if (!pairs.lines.push_back(wide) || pairs.lines[pairs.lines.size() - 1].allocationFailed() ||
        !pairs.states.push_back(state))
        raiseCode(status, kErrorOutOfMemory);
}

// The task and device names as the framework takes them.
struct tCreationNames {
    tCaseInsensitiveBasicString task, device;
    // Takes the task name first, while the exports take the device name first. Both are plain char
    // pointers, so the compiler won't notice a swap.
    tCreationNames(const char* taskName, const char* deviceName, tStatus2& status) {
        toFilteredWide(taskName, task, status);
        toFilteredWide(deviceName, device, status);
    }
};

void createWatchdogTask(const tCreationNames& names, TaskHandle* taskHandle, float64 timeout,
                        const tExpirationPairs& pairs, tStatus2& status) {
    // A TaskHandle is the task pointer itself, so the framework writes the new task straight into
    // the caller's variable.
    nVQTASKSVC100::CreateWatchdogTimerTask1620(reinterpret_cast<tTask**>(taskHandle), names.task, names.device,
                                               nullptr, timeout, pairs.lines, pairs.states, status);
    // The handle is read back only after a creation that didn't fail and only if the caller gave a
    // place for it. Being an address, its value may equal that of an earlier task, whose events
    // must not be taken for this one's.
    if (status.isNotFatal() && taskHandle) forgetEventsOf(*taskHandle);
}

void captureHandleOut(tCapture& capture, TaskHandle* taskHandle) {
    // Belongs after the call, when the framework has had its chance to fill the handle.
    capture.returnValue("*taskHandle", taskHandle, kTapTaskHandleOut, tTapNull::recordNull);
}

// Shared by both creation exports and follows their parameter order. The variadic export adds its
// first pair after it.
void captureCreation(tCapture& capture, const char* deviceName, const char* taskName, TaskHandle* taskHandle,
                     float64 timeout) {
    capture.paramString("deviceName", deviceName);
    capture.paramString("taskName", taskName);
    capture.paramPointer("taskHandle", taskHandle, kTapValue8);
    capture.paramScalar("timeout", timeout, kTapFloat64Arg);
}

// The three expiration-state configurations differ in their framework call,
// their raise sites and whether they take output types.
struct tExpirStatesKind {
    const char* functionName;
    int32 stateCode;              // capture code of expirStateArray
    // Raised for a NULL channelNames or outputTypeArray as well; the position in the report item
    // tells which argument it was.
    const tRaiseSite& nullArray;  // -200230
    // Raised when the channel list doesn't yield exactly arraySize names.
    const tRaiseSite& count;      // -200672
};
// The state code has to fit the element type of the export that uses the entry: float64 states
// here, int32 states for counter and digital outputs.
const tExpirStatesKind kAOExpirStates = {"OrvelCfgWatchdogAOExpirStates", kTapFloat64Array,
                                         nRaiseSite::kAOExpirStatesNullArray, nRaiseSite::kAOExpirStatesCount};
const tExpirStatesKind kCOExpirStates = {"OrvelCfgWatchdogCOExpirStates", kTapInt32Array,
                                         nRaiseSite::kCOExpirStatesNullArray, nRaiseSite::kCOExpirStatesCount};
const tExpirStatesKind kDOExpirStates = {"OrvelCfgWatchdogDOExpirStates", kTapInt32Array,
                                         nRaiseSite::kDOExpirStatesNullArray, nRaiseSite::kDOExpirStatesCount};

// The checks and the copy of the states (and, for analog outputs, the output
// types), then configure(names, states, outputTypes, status).
template <class State, class Configure>
int32 configureExpirStates(const tExpirStatesKind& kind, TaskHandle taskHandle, const char* channelNames,
                           const State* expirStateArray, const int32* outputTypeArray, bool hasOutputTypes,
                           uInt32 arraySize, Configure configure) {
    return exportFrame(
        kind.functionName, tFrameSite::unlocked(taskHandle),
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            capture.paramString("channelNames", channelNames);
            capture.paramPointer("expirStateArray", expirStateArray, kind.stateCode);
            // Counter and digital configurations have no such parameter, so it is neither recorded
            // here nor tested below.
            if (hasOutputTypes) capture.paramPointer("outputTypeArray", outputTypeArray, kTapInt32Array);
            capture.paramScalar("arraySize", arraySize, kTapArraySize);
        },
        [&](tCall& call) {
            // The highest position of a NULL argument is reported.
            int32 position = 0;
            // Positions count from the task handle as 1. Later tests overwrite earlier ones: with
            // channelNames and expirStateArray both NULL the result is 3, and an analog call with
            // a NULL outputTypeArray reports 4.
            if (!channelNames) position = 2;
            if (!expirStateArray) position = 3;
            if (hasOutputTypes && !outputTypeArray) position = 4;
            if (position) {
                const tReportItem item = int32ReportItem(kKeyArgumentPosition, position);
                // An earlier failure keeps its place, but the return below is taken either way, so
                // a NULL array is never read.
                if (call.ok()) raiseWithReportItems(call.status, kind.nullArray, &item, 1);
                return;
            }
            tCaseInsensitiveBasicString wide;
            cStringToWideString(channelNames, wide, call.status);
            if (wide.allocationFailed() && call.ok()) raiseCode(call.status, kErrorOutOfMemory);
            tWideStringVector names;
            nVQTASKSVC100::parseColonSyntaxStringToVectorW(wide, names, call.status);
            if (!call.ok()) return;
            // One state per channel is required. Three names with an arraySize of 2 raise the
            // count error before an element of the caller's arrays is read.
            if (names.size() != arraySize) {
                raise(call.status, kind.count);
                return;
            }
            tVector<State> states;
            tVector<int32> outputTypes;
            callerArrayToVector(expirStateArray, arraySize, states, call.status);
            // For counter and digital outputs the vector stays empty, and their lambdas leave that
            // parameter unnamed.
            if (hasOutputTypes) callerArrayToVector(outputTypeArray, arraySize, outputTypes, call.status);
            // Reached with names and states of equal length, and for analog outputs with as many
            // output types.
            if (call.ok()) configure(call.task(), names, states, outputTypes, call.status);
        });
}

}  // namespace

extern "C" {

// Receives the variadic export's va_list as parmInfo. It records no parameters itself, since the
// variadic export does that around it.
int32 __OrvelCreateWatchdogTimerTaskFromParmInfo(const char deviceName[], const char taskName[], TaskHandle* taskHandle,
                                                 float64 timeout, const char lines[], int32 expState, const void* parmInfo) {
    return exportFrame(kNotCaptured, tFrameSite::named(taskName), tNoParams(), [&](tCall& call) {
        const tCreationNames names(taskName, deviceName, call.status);
        tExpirationPairs pairs;
        appendPair(pairs, lines, expState, call.status);
        // Each further pair takes two argument slots: the lines pointer, then
        // the state; a NULL lines pointer ends the list.
        tArgumentSlots more(parmInfo);
        // The walk stops at the end of the list and also at the first pair that fails, so no
        // argument is read after an error.
        while (more.present() && call.ok()) {
            const char* moreLines = more.next<const char*>();
            if (!moreLines) break;
            // The lines pointer was read in a statement of its own, which fixes the order of the
            // two reads. For lines "a", state 1 and the further arguments "b", 0, NULL the pairs
            // become a with 1 and b with 0.
            appendPair(pairs, moreLines, more.next<int32>(), call.status);
        }
        // Also called when a pair failed. The failure goes along in call.status, and while it is
        // fatal the new handle is not looked at.
        createWatchdogTask(names, taskHandle, timeout, pairs, call.status);
    });
}

// The caller has to end the argument list with a NULL lines pointer, even when there are no
// further pairs, because that is what stops the walk.
int32 OrvelCreateWatchdogTimerTask(const char deviceName[], const char taskName[], TaskHandle* taskHandle,
                                   float64 timeout, const char lines[], int32 expState, ...) {
    va_list args;
    va_start(args, expState);
    int32 result = forwardingFrame(
        "OrvelCreateWatchdogTimerTask",
        [&](tCapture& capture) {
            captureCreation(capture, deviceName, taskName, taskHandle, timeout);
            capture.paramString("lines", lines);
            capture.paramEnum("expState", nVQATTRID::kWatchdogDOExpirState, expState);
        },
        [&] {
            // The list is consumed by this call, so va_end has to wait until forwardingFrame has
            // returned.
            return __OrvelCreateWatchdogTimerTaskFromParmInfo(deviceName, taskName, taskHandle, timeout, lines,
                                                              expState, args);
        },
        [&](tCapture& capture) { captureHandleOut(capture, taskHandle); });
    va_end(args);
    return result;
}

int32 OrvelCreateWatchdogTimerTaskEx(const char deviceName[], const char taskName[], TaskHandle* taskHandle,
                                     float64 timeout) {
    return exportFrame(
        "OrvelCreateWatchdogTimerTaskEx", tFrameSite::named(taskName),
        [&](tCapture& capture) { captureCreation(capture, deviceName, taskName, taskHandle, timeout); },
        [&](tCall& call) {
            const tCreationNames names(taskName, deviceName, call.status);
            // The empty pairs make a task without digital expiration states. They can be set
            // afterwards through the configuration exports below. The temporary lives until the
            // call returns.
            createWatchdogTask(names, taskHandle, timeout, tExpirationPairs(), call.status);
        },
        [&](tCapture& capture, const tCall&) { captureHandleOut(capture, taskHandle); });
}

int32 OrvelCfgWatchdogAOExpirStates(TaskHandle taskHandle, const char channelNames[], const float64 expirStateArray[],
                                    const int32 outputTypeArray[], uInt32 arraySize) {
    // Passing true makes outputTypeArray mandatory, as the fourth parameter, and has it copied
    // alongside the states.
    return configureExpirStates(
        kAOExpirStates, taskHandle, channelNames, expirStateArray, outputTypeArray, true, arraySize,
        [](tTask* task, const tWideStringVector& names, const tVector<float64>& states,
           const tVector<int32>& outputTypes, tStatus2& status) {
            nVQTASKSVC100::CfgWatchdogAOExpirStates(task, names, states, outputTypes, status);
        });
}

int32 OrvelCfgWatchdogCOExpirStates(TaskHandle taskHandle, const char channelNames[], const int32 expirStateArray[],
                                    uInt32 arraySize) {
    // The nullptr and the false belong together: with true, the missing output types would be
    // reported as a NULL argument at position 4.
    return configureExpirStates(
        kCOExpirStates, taskHandle, channelNames, expirStateArray, nullptr, false, arraySize,
        [](tTask* task, const tWideStringVector& names, const tVector<int32>& states, const tVector<int32>&,
           tStatus2& status) { nVQTASKSVC100::CfgWatchdogCOExpirStates(task, names, states, status); });
}

int32 OrvelCfgWatchdogDOExpirStates(TaskHandle taskHandle, const char channelNames[], const int32 expirStateArray[],
                                    uInt32 arraySize) {
    return configureExpirStates(
        kDOExpirStates, taskHandle, channelNames, expirStateArray, nullptr, false, arraySize,
        [](tTask* task, const tWideStringVector& names, const tVector<int32>& states, const tVector<int32>&,
           tStatus2& status) { nVQTASKSVC100::CfgWatchdogDOExpirStates(task, names, states, status); });
}

// Apart from the abort, the action goes to the framework without being judged here.
int32 OrvelControlWatchdogTask(TaskHandle taskHandle, int32 action) {
    return exportFrame(
        "OrvelControlWatchdogTask", tFrameSite::unlocked(taskHandle),
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            capture.paramScalar("action", action, kTapInt32Arg);
        },
        [&](tCall& call) {
            // The abort makes no ownership test, so its release message goes
            // to the owner's window: only the owner's message loop can pass it.
            if (action == Orvel_Val_Task_Abort)
                abortTaskUnlocked(call.task(), call.status, true);
            else
                nVQTASKSVC100::WatchdogControl1620(call.task(), action, 0, call.status);
        });
}
}
