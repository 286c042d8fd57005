// The families of the property accessors (propertyAccessors.h) on a task
// alone: the typed task helpers, the attribute objects of the task's read and
// write streams, and the values the task object, its reader or its writer
// give.
#pragma once
#include "accessorValueKinds.h"

namespace nVQCBIND100 {
namespace nAccessor {

// ---- Typed task helpers: target (task); every device's attribute ----
#define VQ_TASK_SCALAR_FAMILY(Family, C, Suffix)                                                              \
    struct Family {                                                                                            \
        static void get(tTask* t, const tSite& s, C* d, tStatus2& st) { getTaskAttribute##Suffix(t, s.id, d, st); } \
        static void set(tTask* t, const tSite& s, C v, tStatus2& st) { setTaskAttribute##Suffix(t, s.id, &v, st); } \
        static void reset(tTask* t, const tSite& s, tStatus2& st) { resetTaskAttribute##Suffix(t, s.id, st); }  \
    };
VQ_TASK_SCALAR_FAMILY(tTaskI32, int32, I32)
VQ_TASK_SCALAR_FAMILY(tTaskF64, float64, F64)
#undef VQ_TASK_SCALAR_FAMILY

struct tTaskB32 {
    static void get(tTask* t, const tSite& s, bool32* d, tStatus2& st) {
        getBool(d, [&](uInt32& local) { getTaskAttributeU32(t, s.id, &local, st); });
    }
    static void set(tTask* t, const tSite& s, bool32 v, tStatus2& st) {
        uInt32 value = boolValue(v);
        setTaskAttributeU32(t, s.id, &value, st);
    }
    static void reset(tTask* t, const tSite& s, tStatus2& st) { resetTaskAttributeU32(t, s.id, st); }
};
struct tTaskStringList {  // get only, joined with ", "
    static void get(tTask* t, const tSite& s, tWideStringVector& v, tStatus2& st) {
        getTaskAttributeString(t, s.id, v, st);
    }
};

// ---- Read and write attribute objects, and task fields ----
// Families of task-level rows (tTaskAddress) that work on an attribute
// object of the task's read stream (tReadStream) or write stream
// (tWriteStream) themselves (streamAttributes.h), or take the value from the
// task object, its reader or its writer.
using nVQCBIND100::tReadStream;
using nVQCBIND100::tWriteStream;
using nVQCBIND100::countReadChannels;
using nVQCBIND100::countWriteChannels;

// int32 and uInt64: the stream attribute of that class.
template <class T, class Stream>
struct tStreamScalar {
    static void get(tTask* t, const tSite& s, T* d, tStatus2& st) { getStreamAttribute<T, Stream>(t, s.id, *d, st); }
    static void set(tTask* t, const tSite& s, T v, tStatus2& st) { setStreamAttribute<T, Stream>(t, s.id, v, st); }
    static void reset(tTask* t, const tSite& s, tStatus2& st) { resetStreamAttribute<T, Stream>(t, s.id, st); }
};
template <class Stream>
using tStreamI32 = tStreamScalar<int32, Stream>;
template <class Stream>
using tStreamU64 = tStreamScalar<uInt64, Stream>;

// bool32 on the uInt32 class: exactly 0 or 1 each way, 0 after a failed lookup.
template <class Stream>
struct tStreamB32 {
    static void get(tTask* t, const tSite& s, bool32* d, tStatus2& st) {
        getBool(d, [&](uInt32& local) { getStreamAttribute<uInt32, Stream>(t, s.id, local, st); });
    }
    static void set(tTask* t, const tSite& s, bool32 v, tStatus2& st) {
        setStreamAttribute<uInt32, Stream>(t, s.id, boolValue(v), st);
    }
    static void reset(tTask* t, const tSite& s, tStatus2& st) { resetStreamAttribute<uInt32, Stream>(t, s.id, st); }
};

template <class Narrow, class Wide, class Stream>
struct tStreamRetry {
    static void get(tTask* t, const tSite& s, Narrow* d, tStatus2& st) {
        getStreamAttribute<Narrow, Stream>(t, s.id, *d, st);
        retryOnWrongClass(st, [&] {
            narrowInto(d, s, st, [&](Wide& local) { getStreamAttribute<Wide, Stream>(t, s.id, local, st); });
        });
    }
    static void set(tTask* t, const tSite& s, Narrow v, tStatus2& st) {
        setStreamAttribute<Narrow, Stream>(t, s.id, v, st);
        retryOnWrongClass(st, [&] { setStreamAttribute<Wide, Stream>(t, s.id, Wide(v), st); });
    }
    static void reset(tTask* t, const tSite& s, tStatus2& st) {
        resetStreamAttribute<Narrow, Stream>(t, s.id, st);
        retryOnWrongClass(st, [&] { resetStreamAttribute<Wide, Stream>(t, s.id, st); });
    }
};
template <class Stream>
using tStreamU32 = tStreamRetry<uInt32, uInt64, Stream>;
template <class Stream>
using tStreamI32I64 = tStreamRetry<int32, int64, Stream>;

// Strings on the string class: the get copies the coerced value; the set's
// unchanged test compares without letter case; the reset marks as every reset.
template <class Stream>
struct tStreamString {
    static void get(tTask* t, const tSite& s, tCaseInsensitiveBasicString& v, tStatus2& st) {
        getStreamAttribute<tCaseInsensitiveBasicString, Stream>(t, s.id, v, st);
        if (v.allocationFailed() && st.isNotFatal()) raiseCode(st, kErrorOutOfMemory);
    }
    static void set(tTask* t, const tSite& s, const tCaseInsensitiveBasicString& v, tStatus2& st) {
        setStreamAttribute<tCaseInsensitiveBasicString, Stream>(t, s.id, v, st);
    }
    static void reset(tTask* t, const tSite& s, tStatus2& st) {
        resetStreamAttribute<tCaseInsensitiveBasicString, Stream>(t, s.id, st);
    }
};

// The read-all-available-samples setting: the get reports the task's cached
// copy (no verification, no attribute); the set stores 0 or 1 in the read
// attribute and then, without an error, in the copy; the reset refreshes the
// copy from the attribute's default.
struct tReadAllAvailSamp {
    static void get(tTask* t, const tSite&, bool32* d, tStatus2&) {
        *d = boolValue(t->cachedReadSettings.readAllAvailSamp);
    }
    static void set(tTask* t, const tSite& s, bool32 v, tStatus2& st) {
        const uInt32 value = boolValue(v);
        setStreamAttribute<uInt32, tReadStream>(t, s.id, value, st);
        if (st.isNotFatal()) t->cachedReadSettings.readAllAvailSamp = value;
    }
    static void reset(tTask* t, const tSite&, tStatus2& st) { resetReadAllAvailSampAttribute(t, st); }
};

// The shape of the data of the task's reader or writer (get only): -200092
// without one, the preset 0 staying; otherwise the object's answer, also
// when it failed.
struct tReaderObject {
    static nVQTASKSVC100::iReader* of(tTask* t, tStatus2& st) { return requireReader(t, st); }
};
struct tWriterObject {
    static nVQTASKSVC100::iWriter* of(tTask* t, tStatus2& st) { return requireWriter(t, st); }
};
template <class Side>
struct tRawDataWidth {
    static void get(tTask* t, const tSite&, uInt32* d, tStatus2& st) {
        if (auto* side = Side::of(t, st)) *d = side->getRawDataWidth(st);
    }
};
template <class Side>
struct tLinesBytesPerChan {
    static void get(tTask* t, const tSite&, uInt32* d, tStatus2& st) {
        if (auto* side = Side::of(t, st))
            *d = side->getBytesPerChan(nVQTASKSVC100::kChannelKindDigital, nVQSCALE100::kScaledDigitalLines, st);
    }
};
// The channel counts of the reader (kinds 1 to 4) or the writer (1 to 3).
template <void (*Count)(tTask*, uInt32*, tStatus2&)>
struct tChannelCount {
    static void get(tTask* t, const tSite&, uInt32* d, tStatus2& st) { Count(t, d, st); }
};

}  // namespace nAccessor
}  // namespace nVQCBIND100
