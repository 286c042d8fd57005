// Framework (vqframeu.dll): per-property functions of task-level properties.
#pragma once
#include "vqframe.h"

namespace nVQTASKSVC100 {

// The number of channels of the task.
VQFRAME_API void get2181(tTask* task, uInt32& count, nVQSTATUS100::tStatus2& status);
// The task's channel names, in task order, appended to names.
VQFRAME_API void get1273(tTask* task, nVQSTRING100::tWideStringList& names, nVQSTATUS100::tStatus2& status);
// The names of the devices the task's channels use, in order of first use.
VQFRAME_API void get230E(tTask* task, nVQSTRING100::tWideStringList& names, nVQSTATUS100::tStatus2& status);

}  // namespace nVQTASKSVC100

namespace nVQTASKSVC100 {

// Whether the listed channels are global channels (1) or the task's own (0);
// the channels must agree.
VQFRAME_API void get2304(tTask* task, const nVQSTRING100::tWideStringList& channels, uInt32& value,
                         nVQSTATUS100::tStatus2& status);

}  // namespace nVQTASKSVC100
