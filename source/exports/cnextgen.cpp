// Attribute introspection: what a channel, timing or trigger attribute of a
// task holds by default, and the range of values it accepts as JSON text,
// without reading or changing the attribute. One body per value type and
// question; the Trig names are second names of the Timing bodies (see
// codegen/handwritten/exports.tsv). Nothing is captured.
#include "cutility.h"
#include "frame.h"
#include "statusCodes.h"
#include "tNullStringResource.h"
#include "timingAttributes.h"
#include "vqcbind.h"
#include "vqframe_errres.h"
#include "vqframe_taskattrs.h"

using namespace nVQCBIND100;
using nVQATTR200::tAttribute;
using nVQATTR200::tAttributeList;
using nVQATTR200::tAttributeSerializationStrategy;
using nVQATTRDEF100::tAttributeID;

namespace {

const char kFile[] = "cnextgen";

typedef nVQSTRING100::tCaseInsensitiveBasicString tWide;

// ---- Reading the attribute objects ----

// Whether two defaults agree: numbers by equality, texts regardless of letter case.
template <class T>
bool defaultsAgree(const T& a, const T& b) {
    return a == b;  // float64: IEEE equality, so a NaN agrees with nothing
}
template <>
bool defaultsAgree<tWide>(const tWide& a, const tWide& b) {
    return compareWideCaseInsensitive(a.data(), a.data() + a.size(), b.data(), b.data() + b.size()) == 0;
}

template <class T>
tAttribute<T>* typedAttribute(nVQATTR200::iAttribute* attribute, tStatus2& status) {
    tAttribute<T>* typed = nVQOBJRT100::classCast<tAttribute<T>>(attribute);
    if (!typed && status.isNotFatal()) raiseCode(status, kErrorWrongAttributeType);
    return typed;
}

// Where a request reaches its attribute objects: the channels of a list, or
// the task's trigger-master or clock-master timing objects.
struct tChannelReach {
    const tWideStringList& channels;
    static constexpr const tRaiseSite& kList = nRaiseSite::kDefaultChannelList;
    static constexpr const tRaiseSite& kRangeList = nRaiseSite::kRangeChannelList;
    static constexpr const tRaiseSite& kNoObject = nRaiseSite::kRangeChannelNoObject;
    static constexpr const tRaiseSite& kSeveralObjects = nRaiseSite::kRangeChannelSeveralObjects;
    static constexpr const tRaiseSite& kNoRange = nRaiseSite::kRangeChannelNoRange;
    void fetch(tTask* task, tAttributeID id, tAttributeList& list, tStatus2& status) const {
        nVQTASKSVC100::getChannelAttributeList(task, id, channels, list, status);
    }
    void raiseDisagreement(tAttributeID id, tStatus2& status) const {
        const size_t names = channels.size();
        raiseWithPropertyId(id,
                            names == 0   ? nRaiseSite::kDefaultChannelDifferNoName
                            : names == 1 ? nRaiseSite::kDefaultChannelDifferOneName
                                         : nRaiseSite::kDefaultChannelDifferSeveralNames,
                            status);
    }
};
struct tTimingReach {
    const tWideStringList& devices;  // always the empty list: every timing object
    static constexpr const tRaiseSite& kList = nRaiseSite::kDefaultTimingList;
    static constexpr const tRaiseSite& kRangeList = nRaiseSite::kRangeTimingList;
    static constexpr const tRaiseSite& kNoObject = nRaiseSite::kRangeTimingNoObject;
    static constexpr const tRaiseSite& kSeveralObjects = nRaiseSite::kRangeTimingSeveralObjects;
    static constexpr const tRaiseSite& kNoRange = nRaiseSite::kRangeTimingNoRange;
    void fetch(tTask* task, tAttributeID id, tAttributeList& list, tStatus2& status) const {
        if (isTriggerTimingAttribute(int32(id)))
            nVQTASKSVC100::getTriggerMasterTimingAttributePtrList(task, devices, id, list, status);
        else
            nVQTASKSVC100::getClockMasterTimingAttributePtrList(task, devices, id, list, status);
    }
    void raiseDisagreement(tAttributeID id, tStatus2& status) const {
        raiseWithPropertyId(id, nRaiseSite::kDefaultTimingDiffer, status);
    }
};

// The default every reached object agrees on, into value; value is left
// alone after any failure. A list that comes back empty without an error is
// never indexed: -89000, as for a missing object.
template <class T, class Reach>
void readDefault(tTask* task, const Reach& reach, tAttributeID id, T& value, tStatus2& status) {
    if (status.isFatal()) return;
    tAttributeList list;
    if (!list.reserve(1)) return raise(status, Reach::kList);
    reach.fetch(task, id, list, status);
    if (status.isFatal()) return;
    if (list.empty()) return raiseCode(status, kErrorWrongAttributeType);
    tAttribute<T>* first = typedAttribute<T>(list[0], status);
    if (!first) return;
    bool agree = true;
    for (size_t i = 1; i < list.size() && agree && status.isNotFatal(); ++i) {
        tAttribute<T>* next = typedAttribute<T>(list[i], status);
        if (!next) return;
        agree = defaultsAgree(next->defaultValue, first->defaultValue);
    }
    if (!agree) reach.raiseDisagreement(id, status);
    if (status.isFatal()) return;
    value = first->defaultValue;
    if constexpr (std::is_same<T, tWide>::value) {
        if (value.allocationFailed()) raise(status, kErrorOutOfMemory, kFile, __LINE__);
    }
}
// The one reached object's range, described into rangeDescription.
template <class T, class Reach>
void describeRangeOf(tTask* task, const Reach& reach, tAttributeID id, tStatus2& rangeDescription,
                     tStatus2& status) {
    if (status.isFatal()) return;
    tAttributeList list;
    if (!list.reserve(1)) return raise(status, Reach::kRangeList);
    reach.fetch(task, id, list, status);
    if (status.isFatal()) return;
    if (list.empty()) return raise(status, Reach::kNoObject);
    if (list.size() > 1) return raise(status, Reach::kSeveralObjects);
    tAttribute<T>* typed = typedAttribute<T>(list[0], status);
    if (!typed) return;
    const nVQATTR200::iRange2<T>* range = nVQOBJRT100::classCast<nVQATTR200::iRange2<T>>(
        static_cast<nVQOBJRT100::tObject*>(typed->range));
    if (!range) return raise(status, Reach::kNoRange);
    range->describeRange(id, typed->rangeContext, rangeDescription, status);
}

// ---- The frame ----

// A locked, uncaptured call recorded with the task's name.
template <class Body>
int32 introspectionFrame(TaskHandle taskHandle, Body&& body) {
    return exportFrame(kNotCaptured, tFrameSite::locked(taskHandle), tNoParams(), body);
}

// The channel list of a channel string, through the task's scratch string.
const tWideStringList& channelsOf(tTask* task, const char* channel, tStatus2& status) {
    tWide& scratch = task->scratchChannelString;
    if (!channel || !*channel) {
        scratch.clear();
    } else {
        cStringToWideString(channel, scratch, status);
    }
    return task->channelListCache.getChannelList(scratch, status);
}

// Destroys an object of the object runtime through its class; NULL does nothing.
template <class Interface>
void deleteFrameworkObject(Interface*& object) {
    if (!object) return;
    nVQOBJRT100::tObject* complete = object->___ORBGetTObject();
    int32 code = 0;
    if (const nVQOBJRT100::tClass* cls = complete->getClass()) cls->deleteInstance(complete, code);
    object = nullptr;
}

// Copies a text out: a size query answers the size.
void copyTextOut(tCall& call, const tWide& text, char* data, uInt32 bufferSize) {
    bool sizeQuery = false;
    const int32 size = copyWideToCallerString(text, data, bufferSize, sizeQuery, call.status);
    if (sizeQuery && call.ok()) call.answerSize(size);
}

// A range request: the description, its JSON text and the copy out.
template <class T, class Reach>
void rangeRequest(tCall& call, const Reach& reach, int32 attribute, char* data, uInt32 bufferSize) {
    tStatus2 rangeDescription;
    describeRangeOf<T>(call.task(), reach, tAttributeID(attribute), rangeDescription, call.status);
    if (!call.ok()) return;
    tWide json;
    if (json.allocationFailed()) return raise(call.status, kErrorOutOfMemory, kFile, __LINE__);
    tNullStringResource* resource = new tNullStringResource();
    nVQERRRES100::iStringResource* texts = resource;  // NULL when it could not be made
    nVQERRRES100::statusDescriptionToJson(rangeDescription, texts, json);
    if (json.allocationFailed()) raise(call.status, kErrorOutOfMemory, kFile, __LINE__);
    copyTextOut(call, json, data, bufferSize);
    deleteFrameworkObject(texts);
}

// The empty device-name list of the trigger and timing requests.
bool makeDeviceList(tWideStringList& devices, tCall& call, const tRaiseSite& site) {
    if (!call.ok()) return false;
    if (devices.allocationFailed()) {
        raise(call.status, site);
        return false;
    }
    return true;
}

template <class T>
T presetOf() {
    if constexpr (std::is_same<T, int32>::value) return -1;
    else return T(0);
}

template <class T>
int32 channelDefault(TaskHandle taskHandle, const char* channel, int32 attribute, T* data) {
    return introspectionFrame(taskHandle, [&](tCall& call) {
        if (!presetOutput(call, data, presetOf<T>(), nRaiseSite::kDefaultChannelNullValue)) return;
        if (!call.ok()) return;
        const tWideStringList& channels = channelsOf(call.task(), channel, call.status);
        T value = presetOf<T>();
        readDefault<T>(call.task(), tChannelReach{channels}, tAttributeID(attribute), value, call.status);
        if (call.ok()) *data = value;
    });
}

template <class T>
int32 timingDefault(TaskHandle taskHandle, int32 attribute, T* data) {
    return introspectionFrame(taskHandle, [&](tCall& call) {
        if (!presetOutput(call, data, presetOf<T>(), nRaiseSite::kDefaultTimingNullValue)) return;
        tWideStringList devices;
        if (!makeDeviceList(devices, call, nRaiseSite::kDefaultTimingDevices)) return;
        T value = presetOf<T>();
        readDefault<T>(call.task(), tTimingReach{devices}, tAttributeID(attribute), value, call.status);
        if (call.ok()) *data = value;
    });
}

int32 channelDefaultString(TaskHandle taskHandle, const char* channel, int32 attribute, char* data,
                           uInt32 bufferSize) {
    return introspectionFrame(taskHandle, [&](tCall& call) {
        if (!call.ok()) return;
        const tWideStringList& channels = channelsOf(call.task(), channel, call.status);
        tWide value;
        if (value.allocationFailed()) return raise(call.status, kErrorOutOfMemory, kFile, __LINE__);
        readDefault<tWide>(call.task(), tChannelReach{channels}, tAttributeID(attribute), value, call.status);
        if (call.ok()) copyTextOut(call, value, data, bufferSize);
    });
}

int32 timingDefaultString(TaskHandle taskHandle, int32 attribute, char* data, uInt32 bufferSize) {
    return introspectionFrame(taskHandle, [&](tCall& call) {
        tWideStringList devices;
        if (!makeDeviceList(devices, call, nRaiseSite::kDefaultTimingStringDevices)) return;
        tWide value;
        if (value.allocationFailed()) return raise(call.status, kErrorOutOfMemory, kFile, __LINE__);
        readDefault<tWide>(call.task(), tTimingReach{devices}, tAttributeID(attribute), value, call.status);
        if (call.ok()) copyTextOut(call, value, data, bufferSize);
    });
}

template <class T>
int32 channelRange(TaskHandle taskHandle, const char* channel, int32 attribute, char* data, uInt32 bufferSize) {
    return introspectionFrame(taskHandle, [&](tCall& call) {
        if (!call.ok()) return;
        const tWideStringList& channels = channelsOf(call.task(), channel, call.status);
        rangeRequest<T>(call, tChannelReach{channels}, attribute, data, bufferSize);
    });
}

template <class T>
int32 timingRange(TaskHandle taskHandle, int32 attribute, char* data, uInt32 bufferSize) {
    return introspectionFrame(taskHandle, [&](tCall& call) {
        tWideStringList devices;
        if (!makeDeviceList(devices, call, nRaiseSite::kRangeTimingDevices)) return;
        rangeRequest<T>(call, tTimingReach{devices}, attribute, data, bufferSize);
    });
}

}  // namespace

extern "C" {

#define VQ_NUMBER_INTROSPECTION(suffix, T)                                                                       \
    int32 OrvelInternalGetChanAttributeDefault##suffix(TaskHandle taskHandle, const char channel[],              \
                                                       int32 attribute, T* data) {                                \
        return channelDefault<T>(taskHandle, channel, attribute, data);                                         \
    }                                                                                                            \
    int32 OrvelInternalGetTimingAttributeDefault##suffix(TaskHandle taskHandle, int32 attribute, T* data) {      \
        return timingDefault<T>(taskHandle, attribute, data);                                                   \
    }
#define VQ_RANGE_INTROSPECTION(suffix, T)                                                                        \
    int32 OrvelInternalGetChanAttributeRange##suffix(TaskHandle taskHandle, const char channel[], int32 attribute, \
                                                     char data[], uInt32 bufferSize) {                            \
        return channelRange<T>(taskHandle, channel, attribute, data, bufferSize);                               \
    }                                                                                                            \
    int32 OrvelInternalGetTimingAttributeRange##suffix(TaskHandle taskHandle, int32 attribute, char data[],      \
                                                       uInt32 bufferSize) {                                       \
        return timingRange<T>(taskHandle, attribute, data, bufferSize);                                         \
    }
VQ_NUMBER_INTROSPECTION(I32, int32)
VQ_NUMBER_INTROSPECTION(U32, uInt32)
VQ_NUMBER_INTROSPECTION(U64, uInt64)
VQ_NUMBER_INTROSPECTION(F64, float64)
VQ_RANGE_INTROSPECTION(I32, int32)
VQ_RANGE_INTROSPECTION(U32, uInt32)
VQ_RANGE_INTROSPECTION(U64, uInt64)
VQ_RANGE_INTROSPECTION(F64, float64)
VQ_RANGE_INTROSPECTION(String, tWide)
#undef VQ_NUMBER_INTROSPECTION
#undef VQ_RANGE_INTROSPECTION

int32 OrvelInternalGetChanAttributeDefaultString(TaskHandle taskHandle, const char channel[], int32 attribute,
                                                 char data[], uInt32 bufferSize) {
    return channelDefaultString(taskHandle, channel, attribute, data, bufferSize);
}

int32 OrvelInternalGetTimingAttributeDefaultString(TaskHandle taskHandle, int32 attribute, char data[],
                                                   uInt32 bufferSize) {
    return timingDefaultString(taskHandle, attribute, data, bufferSize);
}

}  // extern "C"
