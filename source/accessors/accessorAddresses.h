// The addresses of the property accessors (propertyAccessors.h): each gives
// the frame site, the leading capture records and the target it hands to the
// family's lookup: a task and its channel list or channel string, a task
// alone, a task and device or line names, one filtered name, or the system.
#pragma once
#include "accessorValueKinds.h"

namespace nVQCBIND100 {
namespace nAccessor {

// The task's scratch string holding names (only under the task's lock):
// NULL and "" leave it empty.
inline const tCaseInsensitiveBasicString& toScratchString(tTask* t, const char* names, tStatus2& status) {
    tCaseInsensitiveBasicString& scratch = t->scratchChannelString;
    if (!names || !*names) {
        scratch.clear();
    } else {
        cStringToWideString(names, scratch, status);
    }
    return scratch;
}

// A task and a channel string: the task's scratch string and channel-list cache.
struct tChannelAddress {
    TaskHandle task;
    const char* channel;
    tFrameSite frameSite() const { return tFrameSite::locked(task); }
    void capture(tCapture& c) const {
        c.paramTask(task);
        c.paramString("channel", channel);
    }
    template <class F>
    void call(tCall& call, F&& f) const {
        tTask* t = call.task();
        const tCaseInsensitiveBasicString& scratch = toScratchString(t, channel, call.status);
        // Asked also after a failed conversion: the cache returns at once then.
        const tWideStringList& list = t->channelListCache.getChannelList(scratch, call.status);
        f(t, list);
    }
};

// A task alone.
struct tTaskAddress {
    TaskHandle task;
    tFrameSite frameSite() const { return tFrameSite::locked(task); }
    void capture(tCapture& c) const { c.paramTask(task); }
    template <class F>
    void call(tCall& call, F&& f) const {
        f(call.task());
    }
};

// A task alone, for the timing helpers: the framework's empty name list
// addresses every timing object of the task.
struct tTimingAddress {
    TaskHandle task;
    tFrameSite frameSite() const { return tFrameSite::locked(task); }
    void capture(tCapture& c) const { c.paramTask(task); }
    template <class F>
    void call(tCall& call, F&& f) const {
        f(call.task(), nVQTASKSVC100::tConstCache::emptyListW);
    }
};

// A task and device names (colon ranges expanded), for the per-device timing
// properties; converted through the task's scratch string.
struct tDeviceListAddress {
    TaskHandle task;
    const char* deviceNames;
    tFrameSite frameSite() const { return tFrameSite::locked(task); }
    void capture(tCapture& c) const {
        c.paramTask(task);
        c.paramString("deviceNames", deviceNames);
    }
    template <class F>
    void call(tCall& call, F&& f) const {
        tTask* t = call.task();
        const tCaseInsensitiveBasicString& scratch = toScratchString(t, deviceNames, call.status);
        tWideStringList devices;
        nVQTASKSVC100::parseColonSyntaxStringToListW(scratch, devices, call.status);
        if (devices.allocationFailed() && call.ok()) raiseCode(call.status, kErrorOutOfMemory);
        f(t, static_cast<const tWideStringList&>(devices));
    }
};

// One white-space-filtered name; no task, no lock.
struct tNameAddress {
    const char* parameter;  // "deviceName", "physicalChannel", ...
    const char* name;
    tFrameSite frameSite() const { return tFrameSite::none(); }
    void capture(tCapture& c) const { c.paramString(parameter, name); }
    template <class F>
    void call(tCall& call, F&& f) const {
        tCaseInsensitiveBasicString wide;
        cStringToFilteredWideString(name, wide, call.status);
        f(static_cast<const tCaseInsensitiveBasicString&>(wide));
    }
};

// The system: no name, no task, no lock.
struct tSystemAddress {
    tFrameSite frameSite() const { return tFrameSite::none(); }
    void capture(tCapture&) const {}
    template <class F>
    void call(tCall&, F&& f) const {
        f();
    }
};

// A task and its channel string itself, filtered, in a string of the call's
// own (neither the task's scratch string nor its channel-list cache).
struct tChannelStringAddress : tChannelAddress {
    template <class F>
    void call(tCall& call, F&& f) const {
        tCaseInsensitiveBasicString wide;
        cStringToFilteredWideString(channel, wide, call.status);
        f(call.task(), static_cast<const tCaseInsensitiveBasicString&>(wide));
    }
};

// A task and the names of physical lines ("lines", colon ranges expanded):
// the device-list conversion and parse, captured under "lines".
struct tLineListAddress : tDeviceListAddress {
    void capture(tCapture& c) const {
        c.paramTask(task);
        c.paramString("lines", deviceNames);
    }
};

}  // namespace nAccessor
}  // namespace nVQCBIND100
