/* Failure codes of the measurement framework (vqframeu.dll). Every code is
   negative; the framework raises them with the component "vqframeu".
   VQFRAME_ERROR_LIST and VQ_OTHER_STATUS_LIST are the one table of status
   codes and their texts (MAPIGetStatusString): every code that the library,
   the framework or the status and object libraries can return is listed once
   (the build fails on a code listed twice), and a test checks that every
   code the sources raise has its text here. */
#ifndef VQFRAME_ERRORS_H
#define VQFRAME_ERRORS_H

/* The list is a macro that takes another macro: X is called once per entry with an identifier
   part, the numeric code and the text, so one table can yield constants here and a code-to-text
   mapping elsewhere. Entries have no separator between them, so the macro passed in must supply
   its own comma or semicolon. Commas inside the quoted texts do not split the arguments. The order
   is not numeric (-200501 stands between -200491 and -200493), so a search must not assume sorted
   codes. When adding an entry, keep a backslash at the end of every line but the last, or the list
   ends early. */
#define VQFRAME_ERROR_LIST(X)                                                                                  \
    X(OutOfMemory, -50352, "Memory could not be allocated.")                                                       \
    X(NullOutputPointer, -200604, "A required output pointer is NULL.")                                       \
    X(InvalidTask, -200470, "The task handle names no task, or the task has been cleared.")                   \
    X(IllegalStateChange, -200471, "The task cannot make this state change in its current state.")            \
    X(Timeout, -200472, "The wait ended before the task was done.")                                          \
    X(UnknownDevice, -200473, "The device name names no device.")                                            \
    X(UnknownTerminal, -200474, "The terminal name names no terminal.")                                      \
    X(NameInUse, -200475, "The name is already in use.")                                                      \
    X(SavedItemNotFound, -200476, "No saved task, global channel or scale has this name.")                   \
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
    X(TaskHasNoChannels, -200489, "The task has no channels, so it cannot start.") \
    X(NoSampleClock, -200490, "The task has no sample clock: its timing is on demand or its rate is not set.") \
    X(NotWatchdogTask, -200491, "The task is not a watchdog timer task.") \
    X(WatchdogExpired, -200501, "The watchdog timer has expired; clear the expiration before resetting it.") \
    X(LoggingFileRequired, -200493, "Logging needs a file path.") \
    X(LoggingOff, -200494, "Logging is off for the task, so no new logging file can start.") \
    X(InvalidScaleName, -200640, "The scale name is empty or holds a comma.") \
    X(InvalidPreScaledUnits, -200641, "The pre-scaled units are not one of the known units.") \
    X(ScaleValueNotFinite, -200642, "A value of the scale is not a finite number.") \
    X(LinScaleSlopeZero, -200643, "The slope of a linear scale is 0.") \
    X(MapScaleRangeEmpty, -200644, "The minimum and the maximum of a range of a map scale are equal.") \
    X(PolyScaleNoCoeffs, -200645, "A polynomial scale needs at least one forward and one reverse coefficient.") \
    X(TableScaleSizes, -200646, "A table scale needs at least two pre-scaled values and as many scaled values.") \
    X(TableScaleNotMonotonic, -200647, "The pre-scaled values of a table scale are neither strictly increasing nor strictly decreasing.") \
    X(ReversePolyOrder, -200648, "The reverse polynomial order is below 0 or above 30.") \
    X(ReversePolyRange, -200649, "The forward coefficients are missing or not finite, or the minimum x value is not below the maximum.") \
    X(ReversePolySingular, -200650, "The forward polynomial takes too few distinct values over the range to fit the reverse polynomial.") \
    X(ReversePolyPoints, -200651, "The number of points to compute is below 2, not above the reverse polynomial order, or above 1000000.") \
    X(UnknownScale, -200652, "The custom scale name names no scale made in this program or saved in the configuration store.") \
    X(ScalePropertyWrongType, -200653, "The property belongs to another type of scale.") \
    X(NoEventAction, -200520, "An event registration was given no action.") \
    X(InvalidEventSampleCount, -200521, "The number of samples of an every-N-samples event is 0.") \
    X(UnknownSignal, -200522, "The signal identifier names no signal that raises events.") \
    X(UnknownEvent, -200523, "The event identifier names no event that can be unregistered.") \
    X(InvalidRate, -200540, "The rate is not a number above 0.") \
    X(InvalidTriggerValue, -200541, "A trigger level or window limit is not finite, or the window's top lies below its bottom.") \
    X(TriggerSourceCount, -200542, "The number of trigger slopes or levels differs from the number of trigger sources.") \
    X(InvalidPattern, -200543, "The digital pattern is not one character 0, 1 or X for each line of the trigger source.") \
    X(MinNotBelowMax, -200544, "The minimum value of the channel is not below its maximum value.") \
    X(RangeNotCovered, -200545, "No input or output range of the device covers the channel's minimum and maximum values.") \
    X(RateAboveMaximum, -200546, "The sample clock rate is above the device's maximum rate for the channels of the task.") \
    X(RateBelowMinimum, -200547, "The sample clock rate is below the device's minimum rate.") \
    X(FiniteSampleCount, -200548, "The samples per channel of a finite task are 0 or more than the device's buffer can count.") \
    X(TimingWithoutChannels, -200549, "The task has no channels, so its timing and triggers cannot be configured.") \
    X(ReadTimeout, -200495, "The read timed out before all the samples asked for were acquired.") \
    X(TaskNotRunning, -200496, "The task is not running, so its samples cannot be read.") \
    X(AcquisitionEnded, -200497, "The finite acquisition ended before all the samples asked for were acquired.") \
    X(LineValuesDiffer, -200500, "The named lines hold different values of the attribute.") \
    X(ChannelValuesDiffer, -200502, "The named channels hold different values of the attribute.") \
    X(ScalarReadManyChannels, -200498, "A read with room for one channel's samples needs a task with one channel of the kind read.") \
    X(FormatNotForKind, -200499, "The channels of the kind read cannot give samples in this format.") \
    X(AttributeNotSupported, -200197, "The attribute is not supported by the channel.") \
    X(AttributeMissing, -200452, "The attribute is not supported by the device or task.") \
    X(ConfigStoreAccess, -200760, "The configuration store file cannot be read or written.") \
    X(InvalidConfigText, -200761, "The text is not a valid saved configuration.") \
    X(UnsupportedFileFormat, -200762, "The file format is not one the framework reads or writes.") \
    X(TEDSFileAccess, -200763, "The TEDS file cannot be read.") \
    X(ConfigStoreBusy, -200765, "The configuration store is in use by another program, which did not let it go within the time a call waits for it.") \
    X(InvalidTEDSData, -200764, "The TEDS data is not a valid data sheet, or both or neither of a file and an image were given.") \
    X(WriteTimeout, -200580, "The write timed out before the buffer had room for all the samples given.") \
    X(ScalarWriteManyChannels, -200581, "A one-value write needs a task with one output channel of the kind written.") \
    X(WriteFormatMismatch, -200582, "The channels of the kind written cannot take samples of this data format.") \
    X(CalibrationNotSupported, -200530, "The device cannot be calibrated.") \
    X(CalibrationPassword, -200531, "The calibration password is not correct.") \
    X(CalibrationSessionOpen, -200532, "An external-calibration session is open on the device.") \
    X(InvalidCalibrationHandle, -200533, "The calibration handle names no open external-calibration session.") \
    X(ChannelCannotCalibrate, -200534, "A channel named cannot run this calibration.") \
    X(OperationNotSupported, -200535, "The operation is not supported by this device.") \
    X(WriteValueOutsideLimits, -200583, "A sample to write lies outside the minimum and maximum values of its channel; nothing of the write was generated.") \
    X(RouteDestinationDriven, -200900, "The destination terminal is already driven by a route.") \
    X(RouteNotFound, -200901, "No route connects the source terminal to the destination terminal.") \
    X(UnknownRelay, -200902, "The name names no relay of a switch.") \
    X(NoSwitchPath, -200903, "The topology has no path between the two switch channels.") \
    X(SwitchPathInUse, -200904, "A switch channel of the path is already connected to another channel.") \
    X(SwitchNotConnected, -200905, "The two switch channels are not connected.") \
    X(SwitchAlreadyConnected, -200906, "The two switch channels are already connected.") \
    X(UnknownTopology, -200907, "The topology is not one the switch supports.") \
    X(NotASwitch, -200908, "The device is not a switch.") \
    X(NetworkDeviceNotFound, -200909, "No network device has this name.") \
    X(NetworkDeviceReserved, -200910, "The network device is reserved by another holder.") \
    X(NetworkAddressInvalid, -200911, "The network address is empty or malformed.") \
    X(NetworkDeviceTimeout, -200912, "The timeout is neither -1 nor a value of 0 or more.") \
    X(PowerUpCountMismatch, -200913, "The number of channel names differs from the number of states or output types.") \
    X(PowerUpChannelInvalid, -200914, "A channel name names no line or analog output of the device.") \
    X(PowerUpStateInvalid, -200915, "A power-up state, output type or logic family is not one the channel takes.") \
    X(UnknownChassis, -200916, "The chassis list is empty or names no chassis.") \
    X(InvalidSyncSession, -200917, "The session handle names no open synchronisation session.") \
    X(InvalidSyncPortList, -200918, "The port list is empty or malformed, or names a port of no chassis.") \
    X(ResourceReserved, -200919, "A resource of the device that the task needs (a physical channel or a sample timing engine) is reserved by another task.") \
    X(TriggerNotSupported, -200920, "The device of a channel of the task does not support this kind of trigger.")

/* The codes that the library (vqcbindu.dll), the status library and the
   object runtime raise and the framework does not, with their texts. */
#define VQ_OTHER_STATUS_LIST(X)                                                                                \
    X(-50000, "The requested version range is inverted: its newest version is older than its oldest.")              \
    X(-50003, "The time unit is not one of the known units.")                                                       \
    X(-50150, "The framework's output type has no public constant.")                                                \
    X(-50175, "The value does not fit the type of the function.")                                                   \
    X(-50252, "The oldest accepted version is newer than the installed version.")                                   \
    X(-50253, "The newest accepted version is older than the oldest compatible version.")                           \
    X(-50256, "The attribute has no single range to describe: no object, several objects, or one without a range.") \
    X(-52000, "The platform could not initialize a critical section.")                                              \
    X(-89000, "The attribute is not of the requested type.")                                                        \
    X(-89010, "No class of that name is registered.")                                                               \
    X(-89011, "The class has no create function, so it cannot be created by name.")                                 \
    X(-89012, "The object made is not of the class asked for.")                                                     \
    X(-89013, "The bytes given do not read back as a status description.")                                          \
    X(-200071, "The entries found do not fit the array, or differ in number.")                                      \
    X(-200077, "The value given is not one of the values the argument accepts.")                                    \
    X(-200092, "The task lacks the object that the operation needs.")                                               \
    X(-200096, "The number of samples to read is below -1.")                                                        \
    X(-200098, "More than one terminal was given where one is required.")                                           \
    X(-200228, "The buffer is too small for the string.")                                                           \
    X(-200229, "The read array is smaller than the samples to read.")                                               \
    X(-200230, "A required array is NULL.")                                                                         \
    X(-200231, "The attribute is read-only: it cannot be set.")                                                     \
    X(-200233, "The attribute identifier names no attribute of the group.")                                         \
    X(-200234, "The array is too small.")                                                                           \
    X(-200236, "The attribute cannot be reset.")                                                                    \
    X(-200492, "The reserved argument must be NULL.")                                                               \
    X(-200557, "The attribute cannot be set while its owner is locked.")                                            \
    X(-200570, "The channel index is 0 or above the number of channels.")                                           \
    X(-200622, "The number of samples to write is below 0.")                                                        \
    X(-200657, "The channels hold different values for the attribute.")                                             \
    X(-200658, "The channels of the task hold different values for the attribute.")                                 \
    X(-200659, "The channel holds different values for the attribute.")                                             \
    X(-200672, "The number of values given differs from the number of channels named.")                             \
    X(-200708, "The timing objects of the task hold different values for the attribute.")                           \
    X(-200810, "The text cannot be converted from wide characters to the ANSI code page.")                          \
    X(-200811, "The text cannot be converted from the ANSI code page to wide characters.")                          \
    X(-200979, "The task's synchronous callbacks belong to another thread.")                                        \
    X(-200990, "The task's synchronous callbacks belong to another thread.")                                        \
    X(-201054, "The channel type is not one of the known channel types.")                                           \
    X(-201128, "The device index is 0 or above the number of devices of the task.")                                 \
    X(-201395, "The task has no counter channels.")                                                                 \
    X(-201430, "The count is below 0.")                                                                             \
    X(-209823, "The function is superseded and no longer supported.")                                               \
    X(-224506, "The devices of the task hold different values for the attribute.")                                  \
    X(-224702, "A thread-local slot could not be allocated.")                                                       \
    X(-224703, "The library could not store its per-thread state.")                                                 \
    X(-224704, "A thread-local slot could not be freed.")                                                           \
    X(-224705, "A thread-local slot could not be cleared.")                                                         \
    X(-224707, "The platform allocator could not allocate the memory needed.")                                      \
    X(200026, "The text was cut to fit the buffer.")

/* Turns one entry into one enumerator: the name is pasted onto the prefix, the code becomes its
   value and the text is dropped. For example, X(Timeout, -200472, "...") gives
   kVQFrameErrorTimeout = -200472, with the comma included, so that consecutive entries form a
   valid enumerator list. Because of the pasting, an entry's first argument must be characters that
   can continue an identifier, and renaming it renames the constant that callers use. This
   three-parameter form does not fit VQ_OTHER_STATUS_LIST, whose entries carry only a code and a
   text; those codes therefore get no constant here. */
#define VQFRAME_ERROR_ENUM_ENTRY(name, code, text) kVQFrameError##name = code,
/* The enumeration is unnamed and unscoped, so the constants are visible without a qualifier
   wherever the header is included and convert implicitly to integers. The last enumerator follows
   the comma left by the final entry. Its value 0 lies outside the negative failure codes; it is
   neither the number of entries nor a bound to loop to. Two entries with the same name fail to
   compile here, but two with the same code do not, since enumerators may share a value, so
   uniqueness of codes needs a separate check. The helper macro is dropped right afterwards, while
   the list stays defined for further expansions. */
enum { VQFRAME_ERROR_LIST(VQFRAME_ERROR_ENUM_ENTRY) kVQFrameErrorListEnd = 0 };
#undef VQFRAME_ERROR_ENUM_ENTRY

#endif
