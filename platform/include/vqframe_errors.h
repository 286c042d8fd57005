/* Failure codes of the measurement framework (vqframeu.dll). Every code is
   negative; the framework raises them with the component "vqframeu".
   VQFRAME_ERROR_LIST is the one table of codes and their texts. */
#ifndef VQFRAME_ERRORS_H
#define VQFRAME_ERRORS_H

#define VQFRAME_ERROR_LIST(X)                                                                                  \
    X(OutOfMemory, -50352, "The framework could not allocate memory.")                                        \
    X(NullOutputPointer, -200604, "A required output pointer is NULL.")                                       \
    X(InvalidTask, -200470, "The task handle names no task, or the task has been cleared.")                   \
    X(IllegalStateChange, -200471, "The task cannot make this state change in its current state.")            \
    X(Timeout, -200472, "The wait ended before the task was done.")                                          \
    X(UnknownDevice, -200473, "The device name names no device.")                                            \
    X(UnknownTerminal, -200474, "The terminal name names no terminal.")                                      \
    X(NameInUse, -200475, "The name is already in use.")                                                      \
    X(SavedItemNotFound, -200476, "No saved task or global channel has this name.")                           \
    X(InvalidControlAction, -200477, "The task control action is not one of the known actions.")              \
    X(InvalidTimeout, -200478, "The timeout is neither -1 (wait without limit) nor a value of 0 or more.")    \
    X(TaskAborted, -200479, "The task was aborted while the operation waited on it.")                         \
    X(TaskHasNoChannels, -200480, "The task has no channels, so it cannot start.")                           \
    X(NoEventAction, -200520, "An event registration was given no action.")                                  \
    X(InvalidEventSampleCount, -200521, "The number of samples of an every-N-samples event is 0.")            \
    X(UnknownSignal, -200522, "The signal identifier names no signal that raises events.")                    \
    X(UnknownEvent, -200523, "The event identifier names no event that can be unregistered.")

#define VQFRAME_ERROR_ENUM_ENTRY(name, code, text) kVQFrameError##name = code,
enum { VQFRAME_ERROR_LIST(VQFRAME_ERROR_ENUM_ENTRY) kVQFrameErrorListEnd = 0 };
#undef VQFRAME_ERROR_ENUM_ENTRY

#endif
