// The typed task-level, reader, channel-count and line attribute helpers on
// the shared attribute steps.
#include "taskAttributes.h"

#include "streamAttributes.h"
#include "vqframe_channels.h"
#include "vqframe_taskattrs.h"

namespace nVQCBIND100 {

using nVQATTR200::tAttributeList;
using nVQTASKSVC100::tAttributeVector;

namespace {

// Every attribute step in this file uses this one strategy with kCastPlain, so only the value type
// T varies between the helpers.
typedef tAttributeSerializationStrategy tPlainS;

// Marks the task not verified on a status of its own, merged into the call's.
void markOnOwnStatus(tTask* task, tStatus2& status) {
    // The walk may have ended on an error that the call's status still holds, so the mark is made
    // with a fresh status. Its outcome is merged only when the call's status admits the code,
    // which keeps the merge under that status's own rule.
    tStatus2 own;
    nVQTASKSVC100::setAttributeStateNotVerified(task, own);
    if (status.admits(own.getCode())) status._assign(own);
}

// The device walk of a set or reset: change(attribute, castFailed) per
// device until the first error; marking when any changed.
template <class Change>
void changeDevices(tTask* task, tAttributeID id, Change change, tStatus2& status) {
    // If the fetch fails, the loop is not entered, changed stays 0 and nothing is marked.
    tAttributeVector devices;
    nVQTASKSVC100::getDeviceAttributePtrVtr(task, id, devices, status);
    uInt32 changed = 0;
    for (size_t i = 0; i < devices.size() && status.isNotFatal(); ++i) {
        bool castFailed = false;
        // The steps write their errors into the same status that the loop condition tests, so a
        // failure ends the walk here. With three devices where the first changes and the second
        // fails, the third is not touched, yet changed is at least 1 and the task is still marked.
        changed += change(devices[i], castFailed);
    }
    if (!devices.empty() && changed) markOnOwnStatus(task, status);
}

// The line walk of a set or reset: the list, change(attribute, index) per
// line while no error, one marking after the walk.
template <class Change>
void changeLines(tTask* task, const tWideStringList& lines, tAttributeID id, const tRaiseSite& listSite,
                 Change change, tStatus2& status) {
    tAttributeList list;
    prepareList(list, listSite, status);
    nVQTASKSVC100::getDeviceMultiAttributeList(task, id, lines, list, status);
    // An empty list without an error ends the call quietly: nothing is changed, marked or raised.
    // The timing helpers differ here, as they refuse an empty list.
    if (status.isFatal() || list.empty()) return;
    uInt32 changed = 0;
    // The position in the list goes along with the attribute because a failed set needs it to ask
    // for the error context of that line.
    for (size_t i = 0; i < list.size() && status.isNotFatal(); ++i) changed += change(list[i], uInt32(i));
    if (changed) nVQTASKSVC100::setAttributeStateNotVerified(task, status);
}

// The task's reader or writer; without one -200092 (unless the status holds an error).
template <class Side>
Side* requireSide(Side* side, const tRaiseSite& site, tStatus2& status) {
    // An error already in the status is kept and not replaced by the missing side. The pointer is
    // returned whatever the status holds, so a non-NULL result does not mean that the status is
    // free of errors.
    if (!side && status.isNotFatal()) raise(status, site);
    return side;
}

// Adds up getNumChans over the kinds 1 to kinds. Four kinds with 2, 0, 1 and 0 channels give 3.
// Once the status holds an error, the remaining kinds are not asked.
template <class Side>
void countChannels(Side* side, uInt32 kinds, const tRaiseSite& site, uInt32* count, tStatus2& status) {
    uInt32 total = 0;
    requireSide(side, site, status);
    for (uInt32 kind = 1; side && kind <= kinds; ++kind)
        if (status.isNotFatal()) total += side->getNumChans(kind, status);
    // The total is stored on every path, so a missing side or an error on entry gives 0, and an
    // error partway gives the sum reached by then. A NULL count is allowed and just skips the
    // store.
    if (count) *count = total;
}

}  // namespace

// Reads all devices through one loop and uses the caller's variable as the reference value: the
// first device fills it and each later one is compared with it. With devices holding 5, 5 and 7,
// the third raises the difference and value stays 5.
template <class T>
void tDeviceHelper<T>::get(tTask* task, tAttributeID id, T& value, tStatus2& status) {
    typedef tAttributeStep<T, tPlainS, kCastPlain> tStep;
    // Verification comes before the fetch, so the values are read after the task's attributes were
    // checked. If it fails, the loop is not entered and value keeps what the caller had in it.
    nVQTASKSVC100::verifyAttributes(task, status);
    tAttributeVector devices;
    nVQTASKSVC100::getDeviceAttributePtrVtr(task, id, devices, status);
    for (size_t i = 0; i < devices.size() && status.isNotFatal(); ++i) {
        tAttribute<T>* attribute = tStep::castForRead(devices[i], status);
        // castForRead has put its error into the status by now. A value already taken from an
        // earlier device stays in the caller's variable.
        if (!attribute) break;
        const T& current = readAttributeValue(*attribute, status);
        // The first value is stored without looking at the status again, so it reaches the caller
        // even when its retrieval reported an error.
        if (i == 0) {
            value = current;
        } else if (!tValueRules<T>::equal(current, value)) {
            raiseWithPropertyId(id, nRaiseSite::kDeviceValuesDiffer, status);
        }
    }
}

template <class T>
void tDeviceHelper<T>::set(tTask* task, tAttributeID id, const T& value, tStatus2& status) {
    // The lambda captures status by reference, which is how an error in one device's step reaches
    // the loop condition in changeDevices.
    changeDevices(
        task, id,
        [&](nVQATTR200::iAttribute* a, bool& castFailed) {
            return tAttributeStep<T, tPlainS, kCastPlain>::set(a, value, castFailed, status);
        },
        status);
}

template <class T>
void tDeviceHelper<T>::reset(tTask* task, tAttributeID id, tStatus2& status) {
    changeDevices(
        task, id,
        [&](nVQATTR200::iAttribute* a, bool& castFailed) {
            return tAttributeStep<T, tPlainS, kCastPlain>::reset(a, castFailed, status);
        },
        status);
}

template <class T>
void tLineHelper<T>::set(tTask* task, const tWideStringList& lines, tAttributeID id, const T& value,
                         tStatus2& status) {
    changeLines(
        task, lines, id, nRaiseSite::kLineSetList,
        [&](nVQATTR200::iAttribute* a, uInt32 index) {
            bool castFailed = false;
            uInt32 changed = tAttributeStep<T, tPlainS, kCastPlain>::set(a, value, castFailed, status);
            // The walk calls this only while the status holds no error, so an error seen here
            // comes from this very line and index names the right one. A failed cast is left out,
            // so its code stands without a context.
            if (!castFailed && status.isFatal())
                attachErrorContext(
                    nRaiseSite::kLineSetContext,
                    [&](tCaseInsensitiveBasicString& context, tStatus2& own) {
                        nVQTASKSVC100::getDeviceMultiAttributeErrorContext(task, id, lines, index, context, own);
                    },
                    status);
            // The count is returned after a failure too, so that changeLines can still mark the
            // task for what was changed before.
            return changed;
        },
        status);
}

template <class T>
void tLineHelper<T>::reset(tTask* task, const tWideStringList& lines, tAttributeID id, tStatus2& status) {
    // No error context is attached on a reset, so the index is not used.
    changeLines(
        task, lines, id, nRaiseSite::kLineResetList,
        [&](nVQATTR200::iAttribute* a, uInt32) {
            bool castFailed = false;
            return tAttributeStep<T, tPlainS, kCastPlain>::reset(a, castFailed, status);
        },
        status);
}

// The scalar helpers take pointers, and a NULL value is refused before the task is touched. The
// template bodies live in this source file, so these functions are also what instantiates them: a
// new value type needs its own line below, or its users will not link.
#define VQ_DEVICE_HELPERS(suffix, T)                                                                           \
    void getTaskAttribute##suffix(tTask* t, tAttributeID id, T* v, tStatus2& s) {                              \
        if (!v) return raise(s, nRaiseSite::kHelperNullValue);                                                 \
        tDeviceHelper<T>::get(t, id, *v, s);                                                                   \
    }                                                                                                          \
    void setTaskAttribute##suffix(tTask* t, tAttributeID id, const T* v, tStatus2& s) {                        \
        if (!v) return raise(s, nRaiseSite::kHelperNullValue);                                                 \
        tDeviceHelper<T>::set(t, id, *v, s);                                                                   \
    }                                                                                                          \
    void resetTaskAttribute##suffix(tTask* t, tAttributeID id, tStatus2& s) { tDeviceHelper<T>::reset(t, id, s); }
VQ_DEVICE_HELPERS(I32, int32)
VQ_DEVICE_HELPERS(U32, uInt32)
VQ_DEVICE_HELPERS(F64, float64)
#undef VQ_DEVICE_HELPERS

void getTaskAttributeString(tTask* task, tAttributeID id, tWideStringVector& value, tStatus2& status) {
    // Only get is instantiated for string vectors, so tDeviceHelper has no set or reset to link
    // against for this type.
    tDeviceHelper<tWideStringVector>::get(task, id, value, status);
}

#define VQ_LINE_HELPERS(suffix, T)                                                                             \
    void setDeviceMultiAttribute##suffix(tTask* t, const tWideStringList& l, tAttributeID id, const T* v,      \
                                         tStatus2& s) {                                                        \
        if (!v) return raise(s, nRaiseSite::kHelperNullValue);                                                 \
        tLineHelper<T>::set(t, l, id, *v, s);                                                                  \
    }                                                                                                          \
    void resetDeviceMultiAttribute##suffix(tTask* t, const tWideStringList& l, tAttributeID id, tStatus2& s) { \
        tLineHelper<T>::reset(t, l, id, s);                                                                    \
    }
VQ_LINE_HELPERS(I32, int32)
VQ_LINE_HELPERS(F64, float64)
#undef VQ_LINE_HELPERS

void resetReadAttributeU64(tTask* task, tAttributeID id, tStatus2& status) {
    resetStreamAttribute<uInt64, tReadStream>(task, id, status);
}

void resetReadAllAvailSampAttribute(tTask* task, tStatus2& status) {
    // The returned attribute is needed to refresh the cached copy from its requestedValue. When
    // the reset gives NULL or the status holds an error, the cached copy keeps its previous value.
    tAttribute<uInt32>* attribute = resetStreamAttribute<uInt32, tReadStream>(task, nVQATTRID::kReadReadAllAvailSamp, status);
    if (attribute && status.isNotFatal()) task->cachedReadSettings.readAllAvailSamp = attribute->requestedValue;
}

void countReadChannels(tTask* task, uInt32* count, tStatus2& status) {
    countChannels(task->reader, 4, nRaiseSite::kNoReader, count, status);
}

void countWriteChannels(tTask* task, uInt32* count, tStatus2& status) {
    countChannels(task->writer, 3, nRaiseSite::kNoWriter, count, status);
}

nVQTASKSVC100::iReader* requireReader(tTask* task, tStatus2& status) {
    return requireSide(task->reader, nRaiseSite::kNoReader, status);
}

nVQTASKSVC100::iWriter* requireWriter(tTask* task, tStatus2& status) {
    return requireSide(task->writer, nRaiseSite::kNoWriter, status);
}

}  // namespace nVQCBIND100
