// The steps taken on one attribute object of a task's read stream or write
// stream (the read and write properties that live in the reader's or the
// writer's attributes rather than in a channel or device): fetch and cast,
// get through the retrieval strategy, set with the unchanged test, commit and
// restore, and reset. The caller holds the task's lock.
//   get:   the task's attributes are verified first; the coerced value is
//          written also after a failed retrieval.
//   set:   an attribute already set to the value and without committal
//          strategy is left alone (no store, no mark); otherwise the value is
//          stored (refused with -200557 on a locked owner without committal
//          strategy) and committed, a failed commit restoring the previous
//          state, flag and values; the task is marked not verified when the
//          store changed something, or the commit said so.
//   reset: the default back in place; the task is marked not verified unless
//          a committal strategy reports no change. A failed commit is not undone.
// A missing attribute, or one of another class, gives -89000 (the code alone).
#pragma once
#include "attributeWalk.h"
#include "vqframe_taskattrs.h"

namespace nVQCBIND100 {

// The stream whose attribute an accessor works on.
struct tReadStream {
    static nVQATTR200::iAttribute* find(nVQTASKSVC100::tTask* task, nVQATTRDEF100::tAttributeID id, tStatus2& status) {
        return nVQTASKSVC100::getReadAttributePtr(task, id, status);
    }
};
struct tWriteStream {
    static nVQATTR200::iAttribute* find(nVQTASKSVC100::tTask* task, nVQATTRDEF100::tAttributeID id, tStatus2& status) {
        return nVQTASKSVC100::getWriteAttributePtr(task, id, status);
    }
};

template <class T, class Stream>
tAttribute<T>* fetchStreamAttribute(nVQTASKSVC100::tTask* task, nVQATTRDEF100::tAttributeID id, tStatus2& status) {
    nVQATTR200::iAttribute* found = Stream::find(task, id, status);
    if (status.isFatal()) return nullptr;
    return tAttributeStep<T, tAttributeSerializationStrategy, kCastPlain>::castForRead(found, status);
}

template <class T, class Stream>
void getStreamAttribute(nVQTASKSVC100::tTask* task, nVQATTRDEF100::tAttributeID id, T& value, tStatus2& status) {
    nVQTASKSVC100::verifyAttributes(task, status);
    if (tAttribute<T>* attribute = fetchStreamAttribute<T, Stream>(task, id, status))
        value = readAttributeValue(*attribute, status);
}

template <class T, class Stream>
void setStreamAttribute(nVQTASKSVC100::tTask* task, nVQATTRDEF100::tAttributeID id, const T& value,
                        tStatus2& status) {
    tAttribute<T>* attribute = fetchStreamAttribute<T, Stream>(task, id, status);
    if (!attribute || tAttributeStep<T, tAttributeSerializationStrategy, kCastPlain>::alreadyHolds(*attribute, value))
        return;
    if (commitAttributeValue(*attribute, value, status)) nVQTASKSVC100::setAttributeStateNotVerified(task, status);
}

// The attribute reset, or NULL when it could not be had.
template <class T, class Stream>
tAttribute<T>* resetStreamAttribute(nVQTASKSVC100::tTask* task, nVQATTRDEF100::tAttributeID id, tStatus2& status) {
    tAttribute<T>* attribute = fetchStreamAttribute<T, Stream>(task, id, status);
    if (!attribute) return nullptr;
    resetAttributeValue(*attribute, status);
    if (attribute->committalStrategy && status.isNotFatal() && !attribute->_invokeCommittalStrategy(status))
        return attribute;
    nVQTASKSVC100::setAttributeStateNotVerified(task, status);
    return attribute;
}

}  // namespace nVQCBIND100
