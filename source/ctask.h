// Task control shared with the other task families (the watchdog task's abort).
#pragma once
#include "status.h"
#include "vqframe.h"

namespace nVQCBIND100 {

// Aborts a task without waiting for its lock: holds one use of its lock
// wrapper for the framework's abort; marks the task cleared before the abort
// and posts the release message after it. Nothing happens when the status
// holds an error, or when the task names no live task (the error is raised).
void abortTaskUnlocked(nVQTASKSVC100::tTask* task, tStatus2& status);

}  // namespace nVQCBIND100
