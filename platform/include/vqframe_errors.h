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
    X(TaskAborted, -200479, "The task was aborted while the operation waited on it.")                        \
    X(UnknownPhysicalChannel, -200480, "The physical channel names no channel of a device.")                 \
    X(PhysicalChannelWrongKind, -200481, "The physical channel cannot make a channel of this kind.")         \
    X(PhysicalChannelInUse, -200482, "The physical channel is already in a channel of the task.")            \
    X(MixedChannelKinds, -200483, "The task already holds channels of another kind.")                        \
    X(ChannelNameCount, -200484, "The number of channel names fits neither one nor every physical channel.") \
    X(InvalidEnumValue, -200485, "The value is not a member of the argument's enumeration.")                 \
    X(NoTEDSData, -200486, "No TEDS data is stored for the physical channel.")                               \
    X(InvalidListString, -200487, "The list string is malformed or names too many entries.")                \
    X(ChannelNotInTask, -200488, "The channel name names no channel of the task.")                     \
    X(TaskHasNoChannels, -200489, "The task has no channels, so it cannot start.")                         \
    X(NoSampleClock, -200490, "The task has no sample clock: its timing is on demand or its rate is not set.") \
    X(NotWatchdogTask, -200491, "The task is not a watchdog timer task.")                                    \
    X(WatchdogExpired, -200492, "The watchdog timer has expired; clear the expiration before resetting it.") \
    X(LoggingFileRequired, -200493, "Logging needs a file path.")                                            \
    X(LoggingOff, -200494, "Logging is off for the task, so no new logging file can start.")

#define VQFRAME_ERROR_ENUM_ENTRY(name, code, text) kVQFrameError##name = code,
enum { VQFRAME_ERROR_LIST(VQFRAME_ERROR_ENUM_ENTRY) kVQFrameErrorListEnd = 0 };
#undef VQFRAME_ERROR_ENUM_ENTRY

#endif
