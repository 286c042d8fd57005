// The framework's attribute objects beyond channels (vqframeu.dll): the
// timing objects of a task (one per device of the task, each flagged
// trigger master and/or clock master), the task-level attributes held once
// per device, the reader's attributes and the attributes of physical lines.
//
// Every list function appends to the caller's (empty) container; an
// allocation failure of it raises kVQFrameErrorOutOfMemory.
#pragma once
#include "vqframe_attr.h"

namespace nVQMEAS100 {
// The task's measurement interface: the same object as the task.
typedef nVQTASKSVC100::tTask iTask;
}  // namespace nVQMEAS100

namespace nVQTASKSVC100 {

typedef nVQSTRING100::tVector<nVQATTR200::iAttribute*> tAttributeVector;

// The attribute of each timing object that holds it: of the trigger-master
// objects, of the clock-master objects, or of every object. names: empty for
// every device of the task, else device names (one that is not a device of
// the task fails with kVQFrameErrorUnknownDevice). An identifier that no
// timing object holds fails with kVQFrameErrorAttributeNotSupported; a task
// without devices gives an empty list.
VQFRAME_API void getTriggerMasterTimingAttributePtrList(nVQMEAS100::iTask* task,
                                                        const nVQSTRING100::tWideStringList& names,
                                                        nVQATTR200::tAttributeID id,
                                                        nVQATTR200::tAttributeList& attributes,
                                                        nVQSTATUS100::tStatus2& status);
VQFRAME_API void getClockMasterTimingAttributePtrList(nVQMEAS100::iTask* task,
                                                      const nVQSTRING100::tWideStringList& names,
                                                      nVQATTR200::tAttributeID id,
                                                      nVQATTR200::tAttributeList& attributes,
                                                      nVQSTATUS100::tStatus2& status);
VQFRAME_API void getTimingAttributePtrList(nVQMEAS100::iTask* task, const nVQSTRING100::tWideStringList& names,
                                           nVQATTR200::tAttributeID id, nVQATTR200::tAttributeList& attributes,
                                           nVQSTATUS100::tStatus2& status);

// The attribute of every device of the task that holds it (possibly none).
VQFRAME_API void getDeviceAttributePtrVtr(nVQMEAS100::iTask* task, nVQATTR200::tAttributeID id,
                                          tAttributeVector& attributes, nVQSTATUS100::tStatus2& status);

// The reader attribute of that identifier, or NULL (no error) when the task
// has no reader or the reader no such attribute.
VQFRAME_API nVQATTR200::iAttribute* getReadAttributePtr(tTask* task, nVQATTR200::tAttributeID id,
                                                        nVQSTATUS100::tStatus2& status);
// The writer attribute of that identifier, or NULL (no error) when the task
// has no writer or the writer no such attribute.
VQFRAME_API nVQATTR200::iAttribute* getWriteAttributePtr(tTask* task, nVQATTR200::tAttributeID id,
                                                         nVQSTATUS100::tStatus2& status);

// The attribute of each named physical line (a name may be a range or a
// port, which stand for their lines), in order; a line of a device the task
// does not use fails with kVQFrameErrorUnknownDevice, an unknown one with
// kVQFrameErrorUnknownPhysicalChannel.
VQFRAME_API void getDeviceMultiAttributeList(tTask* task, nVQATTR200::tAttributeID id,
                                             const nVQSTRING100::tWideStringList& lines,
                                             nVQATTR200::tAttributeList& attributes, nVQSTATUS100::tStatus2& status);
// The one attribute that stands for the property on every named line (names
// as for getDeviceMultiAttributeList): the first line's, when every named
// line's attribute holds its value; lines that disagree fail with
// kVQFrameErrorLineValuesDiffer. No line (an empty list) gives NULL, no error.
VQFRAME_API nVQATTR200::iAttribute* getDeviceMultiAttributePtr(tTask* task, const nVQSTRING100::tWideStringList& lines,
                                                               nVQATTR200::tAttributeID id,
                                                               nVQSTATUS100::tStatus2& status);
// Replaces context with a text naming the line of the attribute at index
// (0-based, in the order of getDeviceMultiAttributeList) and the attribute.
VQFRAME_API void getDeviceMultiAttributeErrorContext(tTask* task, nVQATTR200::tAttributeID id,
                                                     const nVQSTRING100::tWideStringList& lines, uInt32 index,
                                                     nVQSTRING100::tCaseInsensitiveBasicString& context,
                                                     nVQSTATUS100::tStatus2& status);

}  // namespace nVQTASKSVC100
