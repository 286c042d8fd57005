// What the reads share with each other and with the writes: the sample-count
// resolution, the read timeout, the store of a timeout and the record of the
// reserved output.
#pragma once
#include "attributeWalk.h"
#include "capture.h"
#include "status.h"
#include "vqframe_channels.h"

namespace nVQCBIND100 {

using nVQTASKSVC100::tTask;

// The output record of a read's or write's reserved argument: the bool32 it
// points to, or the NULL pointer.
inline void captureReservedOutput(tCapture& capture, const bool32* reserved) {
    capture.returnValue("*reserved", reserved, kTapBool32Value, tTapNull::recordNull);
}

// -1 becomes the framework's Auto count; counts below -1 fail with -200096.
void resolveNumSampsPerChan(tTask* task, int64& numSampsPerChan, tStatus2& status);
// Stores timeout in the reader's read-timeout attribute when it differs from
// the task's cached read timeout, and caches it once stored.
void applyReadTimeout(float64 timeout, tTask* task, nVQTASKSVC100::iReader* reader,
                      nVQTASKSVC100::tCachedReadSettings& cached, tStatus2& status);

// Stores timeout in the reader's or writer's timeout attribute (attributeID,
// a float64 attribute) when it differs from the task's cached timeout, and
// caches it once stored: a missing attribute is -200452 with the identifier
// (raised at sourceFile, line), one of another class -89000. An attribute
// already set to the timeout without committal strategy is left alone;
// otherwise the set with commit stores it (a failed commit puts the previous
// value back) and a change marks the task's attributes not verified. A NaN
// timeout equals no cache, so it is tried every time.
template <class Side, class Cache>
void storeTimeout(float64 timeout, tTask* task, Side* side, uInt32 attributeID, Cache& cached,
                  const char* sourceFile, uInt32 line, tStatus2& status) {
    if (status.isFatal() || timeout == cached.timeout) return;
    nVQOBJRT100::tObject* object = side->getAttributePtr(attributeID, status);
    tF64Attribute* attribute = nullptr;
    if (status.isNotFatal()) {
        if (!object) {
            raiseWithPropertyId(attributeID, kErrorAttributeNotFound, nullptr, sourceFile, line, status);
        } else if (!(attribute = nVQOBJRT100::classCast<tF64Attribute>(object))) {
            raiseCode(status, kErrorWrongAttributeType);
        }
    }
    if (status.isFatal()) return;
    typedef tAttributeStep<float64, tAttributeSerializationStrategy, kCastPlain> tStep;
    if (!tStep::alreadyHolds(*attribute, timeout) && setAttributeValueF64(*attribute, timeout, status))
        nVQTASKSVC100::setAttributeStateNotVerified(task, status);
    if (status.isNotFatal()) cached.timeout = timeout;
}

}  // namespace nVQCBIND100
