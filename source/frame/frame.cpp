#include "frame.h"

#include "cutility.h"
#include "libraryState.h"
#include "tTlsManager.h"

namespace nVQCBIND100 {

using nVQTASKSVC100::tTaskSyncManager;

// The lock (frame.h) found no wrapper and no error. The raise stands on the
// line it has always named (15), so that a caller's status reads as it did
// before the lock moved into frame.h.
void tCall::refuseMissingWrapper(tStatus2& status) {
    if (status.isNotFatal()) raise(status, kVQFrameErrorInvalidTask, "frame", __LINE__);
}

void recordLastError(const tLastErrorRecorder& recorder) {
    if (recorder.status->isNotFatal()) return;
    tStatus2 own;
    tLastErrorRecord* record = tlsManager().getLastErrorRecord(own);
    if (!record) return;
    record->status.clear();
    record->status._assign(*recorder.status);
    // A new name, not one cleared in the room of the last: a long name's
    // block goes with the failure that named it.
    record->taskName = tCaseInsensitiveBasicString();
    if (recorder.task) {
        tTaskSyncManager::getInstance().getTaskName(recorder.task, record->taskName, own);
    } else if (recorder.givenName && *recorder.givenName) {
        cStringToWideString(recorder.givenName, record->taskName, own);
    }
}

}  // namespace nVQCBIND100
