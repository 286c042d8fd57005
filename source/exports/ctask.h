// Task control shared with the other task families (the watchdog task's abort).
#pragma once
#include "status.h"
#include "vqstring.h"
#include "vqframe.h"

namespace nVQCBIND100 {

using nVQSTRING100::tCaseInsensitiveBasicString;

// Aborts a task without waiting for its lock: holds one use of its lock
// wrapper for the framework's abort; marks the task cleared before the abort
// and posts the release message after it. Nothing happens when the status
// holds an error, or when the task names no live task (the error is raised).
// The release message goes to the calling thread's callback window, or, with
// toOwnerWindow, to the window of the thread that owns the task's synchronous
// callbacks (an abort that makes no ownership test).
void abortTaskUnlocked(nVQTASKSVC100::tTask* task, tStatus2& status, bool toOwnerWindow = false);

// A new task may sit at the address of a destroyed one whose cleared mark or
// callback record was never released: a new task starts with neither, or its
// events would be dropped. NULL does nothing.
void forgetEventsOf(void* task);

// A caller's narrow string as the framework takes names: wide (NULL and ""
// give ""), white space filtered; -50352 when it cannot be allocated.
void toFilteredWide(const char* text, nVQSTRING100::tCaseInsensitiveBasicString& wide, tStatus2& status);

}  // namespace nVQCBIND100
