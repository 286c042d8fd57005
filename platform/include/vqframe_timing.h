// The framework's timing and trigger configuration: one call configures a
// task's sample timing, its start trigger or its reference trigger.
//
// Each function checks its arguments (enumeration members, terminals and
// channels that exist, a rate above 0, finite levels, a window whose top is
// not below its bottom, a pattern that fits the lines) and refuses a running
// task; a refused call leaves the task's settings as they were. A stored
// configuration replaces the earlier one of its group and leaves the task
// unverified. The sample timing (mode, rate, samples per channel) is what the
// task's acquisition and generation run by.
//
// Sources: "" stands for the device's own clock in the sample-timing
// functions; every trigger needs a source. An analog trigger source is a
// terminal, an analog-input physical channel or a channel of the task.
//
// The functions are generated from codegen/timing/configurations.tsv, one row
// each, into vqframe_configure.h.
#pragma once
#include "vqframe_configure.h"
