// The typed task-level attribute helpers: attributes held once per device of
// a task (read and write modes, watchdog timeout, ...), single attributes of
// the task's reader, the channel counts of its reader and writer, and the
// attributes of physical lines (watchdog expiration states). The caller
// holds the task's lock; the helpers report through the status only.
//   device get:   the first device's value is written at once; a later
//                 device that differs raises -224506 (item 43), leaving the
//                 first device's value in the caller's variable; no device:
//                 nothing written, no error.
//   device set/reset: every device's attribute, stopping at the first
//                 error; the task is marked not verified (on a status of its
//                 own, merged) when any changed, also after a later failure.
//   line set/reset: every listed line's attribute; a failed set gets the
//                 line's error context; marked once after the walk.
#pragma once
#include "attributeWalk.h"
#include "vqattribute_ids.h"

namespace nVQCBIND100 {

using nVQATTRDEF100::tAttributeID;
using nVQTASKSVC100::tTask;

void getTaskAttributeI32(tTask* task, tAttributeID id, int32* value, tStatus2& status);
void getTaskAttributeU32(tTask* task, tAttributeID id, uInt32* value, tStatus2& status);
void getTaskAttributeF64(tTask* task, tAttributeID id, float64* value, tStatus2& status);
void getTaskAttributeString(tTask* task, tAttributeID id, tWideStringVector& value, tStatus2& status);
void setTaskAttributeI32(tTask* task, tAttributeID id, const int32* value, tStatus2& status);
void setTaskAttributeU32(tTask* task, tAttributeID id, const uInt32* value, tStatus2& status);
void setTaskAttributeF64(tTask* task, tAttributeID id, const float64* value, tStatus2& status);
void resetTaskAttributeI32(tTask* task, tAttributeID id, tStatus2& status);
void resetTaskAttributeU32(tTask* task, tAttributeID id, tStatus2& status);
void resetTaskAttributeF64(tTask* task, tAttributeID id, tStatus2& status);

// Resets one uInt64 reader attribute, commits, marks unless the commit changed nothing.
void resetReadAttributeU64(tTask* task, tAttributeID id, tStatus2& status);
// The same for the read-all-available-samples attribute (uInt32), then, when
// the status holds no error, its value into the task's cached copy.
void resetReadAllAvailSampAttribute(tTask* task, tStatus2& status);

// The task's read (kinds 1 to 4) and write (kinds 1 to 3) channels; count is
// written in every case (0 without reader or writer: -200092).
void countReadChannels(tTask* task, uInt32* count, tStatus2& status);
void countWriteChannels(tTask* task, uInt32* count, tStatus2& status);
// The task's reader or writer; NULL after raising -200092 (unless the status
// holds an error) for a task without one.
nVQTASKSVC100::iReader* requireReader(tTask* task, tStatus2& status);
nVQTASKSVC100::iWriter* requireWriter(tTask* task, tStatus2& status);

void setDeviceMultiAttributeI32(tTask* task, const tWideStringList& lines, tAttributeID id, const int32* value,
                                tStatus2& status);
void resetDeviceMultiAttributeI32(tTask* task, const tWideStringList& lines, tAttributeID id, tStatus2& status);
void setDeviceMultiAttributeF64(tTask* task, const tWideStringList& lines, tAttributeID id, const float64* value,
                                tStatus2& status);
void resetDeviceMultiAttributeF64(tTask* task, const tWideStringList& lines, tAttributeID id, tStatus2& status);

// ---- The implementations ----
template <class T>
struct tDeviceHelper {
    static void get(tTask* task, tAttributeID id, T& value, tStatus2& status);
    static void set(tTask* task, tAttributeID id, const T& value, tStatus2& status);
    static void reset(tTask* task, tAttributeID id, tStatus2& status);
};
template <class T>
struct tLineHelper {
    static void set(tTask* task, const tWideStringList& lines, tAttributeID id, const T& value, tStatus2& status);
    static void reset(tTask* task, const tWideStringList& lines, tAttributeID id, tStatus2& status);
};

}  // namespace nVQCBIND100
