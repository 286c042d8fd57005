// The property accessors with a body of their own: the task's name, the
// channels that reads return, a channel's global flag, the calibration enable
// of the signal-conditioning chassis channels, the sample-clock timing
// response mode, the capability bitmasks folded from the device's capability
// lists, and the trigger times and timestamps held as 16-byte absolute times.
// Their declarations and dispatch records come from
// codegen/properties/handwritten.tsv; their frames are those of the
// generated accessors.
#include "propertyAccessors.h"
#include "nATTRDEFEnumMapping.h"
#include "vqattribute_ids.h"
#include "vqframe_taskprops.h"

#include <string.h>

using namespace nVQCBIND100;

namespace {

// Passed with __LINE__ where an error is raised by bare code, as for the failed list copy in
// readCapabilityList. Errors with a prepared raise site do not need it.
const char kFile[] = "chandwrittenattributes";

// The one attribute here without a property row: its accessors are declared
// in the public header itself, and the generic attribute functions do not know it.
constexpr nVQATTRDEF100::tAttributeID kFelkorCalEnable = 0x22EA;

// The concrete type expected behind the channels-to-read attribute. The setter needs it to reach
// the state, the committal strategy and the requested value, which it compares with the new names.
typedef nVQATTR200::tAttribute<tWideStringVector> tNameListAttribute;

// ---- Task, read and channel properties ----

// The string getters: the frame, the copy out and the size answer.
template <class Fill>
int32 taskStringGet(const char* name, TaskHandle taskHandle, char* data, uInt32 bufferSize, Fill&& fill) {
    // fill hands back a pointer, not a copy, so the string must outlive fill itself. Both users
    // meet this with a string that belongs to the task: its name, or its scratch string. The copy
    // out happens inside the same frame body, while the task is still locked.
    return exportFrame(
        name, tFrameSite::locked(taskHandle),
        [&](tCapture& c) {
            c.paramTask(taskHandle);
            c.paramBuffer("data", data);
            c.paramScalar("bufferSize", bufferSize, kTapUInt32Arg);
        },
        [&](tCall& call) {
            // A failed lock leaves no task to ask, so the body ends before fill and the caller's
            // buffer is not written.
            if (!call.ok()) return;
            const tCaseInsensitiveBasicString* text = fill(call.task(), call.status);
            // fill can fail in two ways: it returns null after raising an error, or it returns a
            // string although a step on the way failed. Both are tested, so a half-built string is
            // not copied out.
            if (!text || !call.ok()) return;
            bool sizeQuery = false;
            const int32 size = copyWideToCallerString(*text, data, bufferSize, sizeQuery, call.status);
            nAccessor::answerSize(call, sizeQuery, size);
        },
        [&](tCapture& c, tCall& call) {
            // The buffer is recorded only when text was really copied: neither after an error nor
            // when the call answered with a size.
            c.returnBuffer("data", data, bufferSize, !call.answeredSize() && call.ok());
        });
}

// The reader's channels-to-read attribute; -89000 when it is missing or not a name list.
tNameListAttribute* channelsToReadAttribute(tTask* task, tStatus2& status) {
    nVQATTR200::iAttribute* attribute = nVQTASKSVC100::getReadAttributePtr(task, nVQATTRID::kReadChannelsToRead, status);
    // An error from the lookup is kept as it is. Without this return, the failed cast below would
    // raise a second error on top of it.
    if (status.isFatal()) return nullptr;
    tNameListAttribute* typed = nVQOBJRT100::classCast<tNameListAttribute>(attribute);
    // With this, each null result comes with an error in the status, so the callers just test the
    // pointer and return.
    if (!typed) raiseCode(status, kErrorWrongAttributeType);
    return typed;
}

// The same names in the same order, letter case aside.
bool sameNames(const tWideStringVector& a, const tWideStringVector& b) {
    // The size test comes first because the loop indexes b with a's range. Two empty lists count
    // as the same.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Whole names are compared, position by position. {"Dev1/ai0", "Dev1/ai1"} equals
        // {"dev1/AI0", "dev1/ai1"}, but not the same two names in swapped order.
        if (compareWideCaseInsensitive(a[i].data(), a[i].data() + a[i].size(), b[i].data(),
                                       b[i].data() + b[i].size()) != 0)
            return false;
    }
    return true;
}

// changed is the result of a commit, and zero means that nothing was altered. The callers put the
// commit in the argument list, so it has already run when this test is made.
void markNotVerified(tTask* task, uInt32 changed, tStatus2& status) {
    if (changed) nVQTASKSVC100::setAttributeStateNotVerified(task, status);
}

// A channel string's list, through the task's scratch string and cache.
const tWideStringList& channelListOf(tTask* task, const char* channel, tStatus2& status) {
    // The conversion's status is not tested here; it goes on to the cache lookup and then back to
    // the accessor, which looks at it after its own read or write. The list is returned by
    // reference, so the accessors use it at once, while the frame holds the task locked.
    const tCaseInsensitiveBasicString& scratch = nAccessor::toScratchString(task, channel, status);
    return task->channelListCache.getChannelList(scratch, status);
}

// The response-mode accessors: the device family they served is gone; each
// refuses without touching the task or data.
template <class Params, class Returns = tNoReturns>
int32 responseModeRefusal(const char* name, const tRaiseSite& site, Params&& params, Returns&& returns = Returns()) {
    // The frame is given no task to lock, so the handle is recorded but never looked up: a bad
    // handle gets the same refusal as a good one. Returns defaults to tNoReturns for the setter
    // and the reset, which have no output to record.
    return exportFrame(
        name, tFrameSite::none(), params,
        [&](tCall& call) { raise(call.status, site); }, returns);
}

// ---- Capability bitmasks ----

struct tBit {
    // One row of a translation table: an entry as it stands in the capability list, and what it
    // adds to the mask. Within each table the bits are distinct powers of two, so an OR cannot mix
    // up two rows.
    int32 value;
    int32 bit;
};
// A device that lists 12488 and 12490 gets 1 | 4 = 5. The order of the rows does not matter.
constexpr tBit kTriggerUsageBits[] = {{12488, 1}, {12489, 2}, {12490, 4}, {12491, 8}, {10389, 16}, {14641, 32}};
constexpr tBit kCouplingBits[] = {{10045, 1}, {10050, 2}, {10066, 4}, {10067, 8}, {10075, 16}, {10229, 32}};
constexpr tBit kAITermCfgBits[] = {{10083, 1}, {10078, 2}, {10106, 4}, {12529, 8}};
// Values found in both termination tables keep the same bit, so 10106 is 4 for AI and AO alike,
// and bit 2 stays unused here. A list of 10083 and 12529 gives 1 | 8 = 9.
constexpr tBit kAOTermCfgBits[] = {{10083, 1}, {10106, 4}, {12529, 8}};  // 10078 has no AO bit

// A capability list; a missing or unsupported capability is an empty list
// and no error.
void readCapabilityList(const tCaseInsensitiveBasicString& name, nVQATTRDEF100::tAttributeID id,
                        tVector<int32>& list, tStatus2& status) {
    // A failed name conversion stops the read here. It also keeps the clear further down from
    // wiping out an error that was raised before this call.
    if (status.isFatal()) return;
    nVQVALUE100::tValue<tVector<int32>> holder(status);
    nVQTASKSVC100::getDeviceCapabilitiesAttribute(name, id, holder, status);
    // These two codes are looked at before the general isFatal test, which would otherwise report
    // a device without the capability as an error. The list is not emptied on this path: it stays
    // as passed in, so callers must hand over a new vector, as both do.
    const int32 code = status.getCode();
    if (code == kErrorAttributeNotFound || code == kErrorAttributeNotSupported) {
        status.clear();
        return;
    }
    if (status.isFatal()) return;
    list = holder.getValue();
    // A failed allocation shows only as a flag on the copied vector, so it has to be asked for
    // after the assignment. Unasked, an incomplete list would pass for the device's real answer.
    if (list.allocationFailed()) raise(status, kErrorOutOfMemory, kFile, __LINE__);
}

// N is deduced from the table, so a row can be added to a table without a length to keep in step.
template <size_t N>
int32 maskGet(const char* function, const char* nameParameter, const char* name, nVQATTRDEF100::tAttributeID id,
              const tBit (&bits)[N], int32* data) {
    return exportFrame(
        function, tFrameSite::none(),
        [&](tCapture& c) {
            c.paramString(nameParameter, name);
            c.paramPointer("data", data, kTapInt32Pointer);
        },
        [&](tCall& call) {
            // A null pointer raises no error here, unlike in getTimingTimeAttribute, which refuses
            // it.
            if (!data) return;  // nothing asked, nothing called
            tCaseInsensitiveBasicString wide;
            // No test is needed after the conversion, because readCapabilityList returns at once
            // on a failed status and the list stays empty.
            cStringToFilteredWideString(name, wide, call.status);
            tVector<int32> list;
            readCapabilityList(wide, id, list, call.status);
            // Zero stands for an empty list, for a list without known values and for a failed
            // call, so only the returned status tells a failure from a device that has nothing to
            // report.
            int32 mask = 0;
            // Duplicates do no harm because the bits are OR-ed, and a value without a row in the
            // table is passed over silently.
            for (int32 value : list)
                for (const tBit& b : bits)
                    if (b.value == value) mask |= b.bit;
            *data = call.ok() ? mask : 0;
        },
        [&](tCapture& c, tCall&) { c.returnValue("*data", data, kTapInt32Arg, tTapNull::recordNull); });
}

// ---- Trigger times and timestamps ----

// The framework's time of the caller's: the same 16 bytes.
tMKTimeAbsolute toFrameworkTime(const OrvelAbsoluteTime& time) {
    // The memcpy below is only right while both types have the same size; a change to either one
    // then stops the build instead of cutting off or overreading a time.
    static_assert(sizeof(OrvelAbsoluteTime) == sizeof(tMKTimeAbsolute), "an absolute time is 16 bytes");
    tMKTimeAbsolute out;
    // The bytes are copied rather than read through a cast pointer, which the aliasing rules of
    // C++ forbid for two unrelated types.
    memcpy(&out, &time, sizeof out);
    return out;
}

int32 getTimingTimeAttribute(const char* function, TaskHandle taskHandle, nVQATTRDEF100::tAttributeID id,
                             OrvelAbsoluteTime* data) {
    return exportFrame(
        function, tFrameSite::locked(taskHandle), [&](tCapture& c) { c.paramTask(taskHandle); },
        [&](tCall& call) {
            if (!data) {
                // Raised only when the status is still good, so a failed lock is reported in
                // preference to the null pointer.
                if (call.ok()) raise(call.status, nRaiseSite::kTimingTimeNullData);
                return;
            }
            if (!call.ok()) return;  // the task could not be locked: data stays as it was
            tMKTimeAbsolute value{0, 0};
            getTimingAttributeAbsTime(call.task(), nVQTASKSVC100::tConstCache::emptyListW, id, value, call.status);
            // This runs without a test of the status. A failed read therefore overwrites the
            // caller's time, while a failed lock returned earlier and left it alone.
            memcpy(data, &value, sizeof value);  // all zero after a failure
        },
        [&](tCapture& c, tCall&) {
            // A null pointer was refused in the body, but this step must still guard against it
            // before reading 16 bytes from it.
            if (data) c.returnArray("timestamp", data, sizeof(OrvelAbsoluteTime), 1, kTapTimestamp);
        });
}

int32 setTimingTimeAttribute(const char* function, TaskHandle taskHandle, nVQATTRDEF100::tAttributeID id,
                             const OrvelAbsoluteTime& data) {
    return exportFrame(
        function, tFrameSite::locked(taskHandle),
        [&](tCapture& c) {
            c.paramTask(taskHandle);
            // The reference leads to the exported setter's own by-value parameter, which lives
            // until the call returns, so its bytes can be recorded here and converted later in the
            // body.
            c.paramBytes("timestamp", &data, sizeof data, kTapTimestamp);
        },
        [&](tCall& call) {
            if (!call.ok()) return;
            const tMKTimeAbsolute value = toFrameworkTime(data);
            setTimingAttributeAbsTime(call.task(), nVQTASKSVC100::tConstCache::emptyListW, id, value, call.status);
        });
}

// Uses the same empty list as the getter and the setter, so all three address the attribute in the
// same way.
int32 resetTimingTimeAttribute(const char* function, TaskHandle taskHandle, nVQATTRDEF100::tAttributeID id) {
    return exportFrame(
        function, tFrameSite::locked(taskHandle), [&](tCapture& c) { c.paramTask(taskHandle); },
        [&](tCall& call) {
            if (!call.ok()) return;
            resetTimingAttributeAbsTime(call.task(), nVQTASKSVC100::tConstCache::emptyListW, id, call.status);
        });
}

}  // namespace

namespace nVQCBIND100 {

// The shared body of the six trigger-usage getters (and of the device group's
// analog-input row): the capture name and the capability are the caller's.
int32 getDevTrigUsageBits(const char* captureName, const char device[], nVQATTRDEF100::tAttributeID id,
                          int32* data) {
    // Stands outside the unnamed namespace so that other source files can link to it, while
    // maskGet and the bit table stay private to this one.
    return maskGet(captureName, "device", device, id, kTriggerUsageBits, data);
}

}  // namespace nVQCBIND100

extern "C" {

// ---- Task, read and channel properties ----

int32 OrvelGetTaskName(TaskHandle taskHandle, char data[], uInt32 bufferSize) {
    return taskStringGet("OrvelGetTaskName", taskHandle, data, bufferSize,
                         [](tTask* task, tStatus2&) { return &task->getName(); });
}

int32 OrvelGetReadChannelsToRead(TaskHandle taskHandle, char data[], uInt32 bufferSize) {
    return taskStringGet("OrvelGetReadChannelsToRead", taskHandle, data, bufferSize,
                         [](tTask* task, tStatus2& status) -> const tCaseInsensitiveBasicString* {
                             // A task without a reader is an error, not an empty list of names.
                             if (!task->reader) {
                                 raise(status, nRaiseSite::kChannelsToReadNoReader);
                                 return nullptr;
                             }
                             tWideStringVector names;
                             // The names come from the reader and not from the attribute that the
                             // setter writes. They are joined in the task's scratch string because
                             // the returned pointer is used after this lambda has ended, when a
                             // local string would be gone.
                             task->reader->getChannelNames(0, names, status);
                             nVQTASKSVC100::cpVectorToStringWc(names, task->scratchChannelString, status);
                             return &task->scratchChannelString;
                         });
}

int32 OrvelSetReadChannelsToRead(TaskHandle taskHandle, const char* data) {
    return exportFrame(
        "OrvelSetReadChannelsToRead", tFrameSite::locked(taskHandle),
        [&](tCapture& c) {
            c.paramTask(taskHandle);
            c.paramString("data", data);
        },
        [&](tCall& call) {
            if (!call.ok()) return;
            tTask* task = call.task();
            const tCaseInsensitiveBasicString& text = nAccessor::toScratchString(task, data, call.status);
            tWideStringVector names;
            nVQTASKSVC100::parseColonSyntaxStringToVectorW(text, names, call.status);
            // The text is parsed in full before the attribute is touched, so a string that cannot
            // be parsed leaves the earlier channel selection in place.
            if (!call.ok()) return;
            tNameListAttribute* attribute = channelsToReadAttribute(task, call.status);
            if (!attribute) return;
            // The same names (letter case aside) on an attribute without
            // committal strategy: nothing changes, the task stays verified.
            if (attribute->state == nVQATTR200::kAttributeStateSet && !attribute->committalStrategy &&
                sameNames(names, attribute->requestedValue))
                return;
            // Reached when the attribute was not set before, has a committal strategy or gets
            // different names. An unset attribute is committed even if its requested value happens
            // to match, since the request itself must be registered.
            markNotVerified(task, commitAttributeValue(*attribute, names, call.status), call.status);
        });
}

int32 OrvelResetReadChannelsToRead(TaskHandle taskHandle) {
    return exportFrame(
        "OrvelResetReadChannelsToRead", tFrameSite::locked(taskHandle), [&](tCapture& c) { c.paramTask(taskHandle); },
        [&](tCall& call) {
            if (!call.ok()) return;
            tTask* task = call.task();
            tNameListAttribute* attribute = channelsToReadAttribute(task, call.status);
            if (!attribute) return;
            // Resetting takes two steps: the result of the first goes into commitAfterReset, and
            // only what that returns decides whether the task loses its verified state.
            const uInt32 reset = resetAttributeValue(*attribute, call.status);
            // A committal strategy that applies nothing leaves the task verified.
            markNotVerified(task, commitAfterReset(*attribute, reset, call.status), call.status);
        });
}

int32 OrvelGetChanIsGlobal(TaskHandle taskHandle, const char channel[], bool32* data) {
    return exportFrame(
        "OrvelGetChanIsGlobal", tFrameSite::locked(taskHandle),
        [&](tCapture& c) {
            c.paramTask(taskHandle);
            c.paramString("channel", channel);
            c.paramPointer("data", data, kTapBool32Pointer);
        },
        [&](tCall& call) {
            if (!call.ok()) return;
            tTask* task = call.task();
            const tWideStringList& list = channelListOf(task, channel, call.status);
            uInt32 value = 0;
            nVQTASKSVC100::get2304(task, list, value, call.status);
            // Any nonzero value becomes 1. A failed read stores 0, whereas a failed lock returned
            // earlier without writing. With a null pointer the read still runs and its errors are
            // still reported.
            if (data) *data = call.ok() && value != 0 ? 1 : 0;
        },
        [&](tCapture& c, tCall&) { c.returnValue("*data", data, kTapBool32Value, tTapNull::recordNull); });
}

int32 OrvelGetFelkorCalEnable(TaskHandle taskHandle, const char channel[], bool32* data) {
    // The calibration accessors run in a frame without a capture name or parameters, so neither
    // the channel nor the value is recorded.
    return exportFrame(kNotCaptured, tFrameSite::locked(taskHandle), tNoParams(), [&](tCall& call) {
        if (!call.ok()) return;
        tTask* task = call.task();
        const tWideStringList& list = channelListOf(task, channel, call.status);
        uInt32 value = 0;
        getChannelAttributeU32(task, list, kFelkorCalEnable, &value, call.status);
        // Unlike OrvelGetChanIsGlobal, this leaves the caller's value alone when the read fails.
        if (call.ok() && data) *data = value != 0 ? 1 : 0;
    });
}

int32 OrvelSetFelkorCalEnable(TaskHandle taskHandle, const char channel[], bool32 data) {
    return exportFrame(kNotCaptured, tFrameSite::locked(taskHandle), tNoParams(), [&](tCall& call) {
        if (!call.ok()) return;
        tTask* task = call.task();
        const tWideStringList& list = channelListOf(task, channel, call.status);
        // The caller's flag is brought down to 0 or 1 before it is stored, so -1 or 2 is written
        // as 1.
        const uInt32 value = data != 0 ? 1 : 0;
        setChannelAttributeU32(task, list, kFelkorCalEnable, &value, call.status);
    });
}

int32 OrvelGetSampClkTimingResponseMode(TaskHandle taskHandle, int32* data) {
    return responseModeRefusal(
        "OrvelGetSampClkTimingResponseMode", nRaiseSite::kGetResponseMode,
        [&](tCapture& c) {
            c.paramTask(taskHandle);
            c.paramPointer("data", data, kTapInt32Pointer);
        },
        [&](tCapture& c, tCall&) { c.returnValue("*data", data, kTapInt32Arg, tTapNull::recordNull); });
}

int32 OrvelSetSampClkTimingResponseMode(TaskHandle taskHandle, int32 data) {
    return responseModeRefusal("OrvelSetSampClkTimingResponseMode", nRaiseSite::kSetResponseMode, [&](tCapture& c) {
        c.paramTask(taskHandle);
        c.paramScalar("data", data, kTapInt32Arg);
    });
}

int32 OrvelResetSampClkTimingResponseMode(TaskHandle taskHandle) {
    return responseModeRefusal("OrvelResetSampClkTimingResponseMode", nRaiseSite::kResetResponseMode,
                               [&](tCapture& c) { c.paramTask(taskHandle); });
}

// ---- Capability bitmasks ----

#define VQ_TRIGGER_USAGE(kind)                                                                               \
    int32 OrvelGetDev##kind##TrigUsage(const char device[], int32* data) {                                   \
        return getDevTrigUsageBits("OrvelGetDev" #kind "TrigUsage", device, nVQATTRID::kDev##kind##TrigUsage, data); \
    }
// kind is pasted into three places: AI makes the function OrvelGetDevAITrigUsage, the same text as
// its capture name, and the attribute kDevAITrigUsage. The recorded name therefore cannot drift
// from the exported one.
VQ_TRIGGER_USAGE(AI)
VQ_TRIGGER_USAGE(AO)
VQ_TRIGGER_USAGE(DI)
VQ_TRIGGER_USAGE(DO)
VQ_TRIGGER_USAGE(CI)
VQ_TRIGGER_USAGE(CO)
#undef VQ_TRIGGER_USAGE

int32 OrvelGetDevAICouplings(const char device[], int32* data) {
    // A device that lists 10045 and 10050 yields 1 | 2 = 3.
    return maskGet("OrvelGetDevAICouplings", "device", device, nVQATTRID::kDevAICouplings, kCouplingBits, data);
}

int32 OrvelGetPhysicalChanAITermCfgs(const char physicalChannel[], int32* data) {
    return maskGet("OrvelGetPhysicalChanAITermCfgs", "physicalChannels", physicalChannel, nVQATTRID::kPhysicalChanAITermCfgs,
                   kAITermCfgBits,
                   data);
}

int32 OrvelGetPhysicalChanAOTermCfgs(const char physicalChannel[], int32* data) {
    return maskGet("OrvelGetPhysicalChanAOTermCfgs", "physicalChannels", physicalChannel, nVQATTRID::kPhysicalChanAOTermCfgs,
                   kAOTermCfgBits,
                   data);
}

int32 OrvelGetPhysicalChanAOSupportedPowerUpOutputTypes(const char physicalChannel[], int32 data[],
                                                         uInt32 arraySizeInElements) {
    // Declared outside the frame because two of its steps share it: the body fills it, and the
    // recording of the returned array takes the element count from it afterwards.
    tVector<int32> types;
    return exportFrame(
        "OrvelGetPhysicalChanAOSupportedPowerUpOutputTypes", tFrameSite::none(),
        [&](tCapture& c) {
            c.paramString("physicalChannel", physicalChannel);
            c.paramPointer("data", data, kTapInt32PropertyArray);
            c.paramScalar("arraySizeInElements", arraySizeInElements, kTapUInt32Arg);
        },
        [&](tCall& call) {
            tCaseInsensitiveBasicString wide;
            cStringToFilteredWideString(physicalChannel, wide, call.status);
            readCapabilityList(wide, nVQATTRID::kPhysicalChanAOSupportedPowerUpOutputTypes, types, call.status);
            // The values are translated in place, and the loop stops at the first one that cannot
            // be mapped. The list is then partly translated, but the test that follows keeps it
            // from being copied out.
            for (size_t i = 0; i < types.size() && call.ok(); ++i)
                types[i] = unmapPowerUpOutputType(types[i], call.status);
            if (!call.ok()) return;
            const uInt32 count = copyI32VectorToCallerArray(types, data, arraySizeInElements, call.status);
            // A null array or a size of 0 asks for the count: with three types, the call answers
            // 3. Otherwise the count is not handed back as the answer.
            if (call.ok() && (!data || arraySizeInElements == 0)) call.answerSize(int32(count));
        },
        [&](tCapture& c, tCall& call) {
            // Nothing is recorded for a size query, and a failed call is recorded with 0 elements,
            // so the contents of an array that was not filled are not taken for results.
            if (!call.answeredSize())
                c.returnArray("data", data, call.ok() ? int64(types.size()) : 0, sizeof(int32),
                              kTapInt32PropertyArray);
        });
}

// ---- Trigger times and timestamps ----

#define VQ_TIME_GET(name)                                                                     \
    int32 OrvelGet##name(TaskHandle taskHandle, OrvelAbsoluteTime* data) {                    \
        return getTimingTimeAttribute("OrvelGet" #name, taskHandle, nVQATTRID::k##name, data); \
    }
// Kept apart from the getter macro because the four timestamps can only be read, while the three
// trigger and sync times can also be set and reset. The setter takes its time by value, so it has
// no null case to handle.
#define VQ_TIME_SET_RESET(name)                                                               \
    int32 OrvelSet##name(TaskHandle taskHandle, OrvelAbsoluteTime data) {                     \
        return setTimingTimeAttribute("OrvelSet" #name, taskHandle, nVQATTRID::k##name, data); \
    }                                                                                         \
    int32 OrvelReset##name(TaskHandle taskHandle) {                                           \
        return resetTimingTimeAttribute("OrvelReset" #name, taskHandle, nVQATTRID::k##name);  \
    }
VQ_TIME_GET(ArmStartTrigTrigWhen)
VQ_TIME_SET_RESET(ArmStartTrigTrigWhen)
VQ_TIME_GET(SyncPulseTimeWhen)
VQ_TIME_SET_RESET(SyncPulseTimeWhen)
VQ_TIME_GET(StartTrigTrigWhen)
VQ_TIME_SET_RESET(StartTrigTrigWhen)
VQ_TIME_GET(StartTrigTimestampVal)
VQ_TIME_GET(RefTrigTimestampVal)
VQ_TIME_GET(FirstSampTimestampVal)
VQ_TIME_GET(ArmStartTrigTimestampVal)
#undef VQ_TIME_GET
#undef VQ_TIME_SET_RESET

}  // extern "C"
