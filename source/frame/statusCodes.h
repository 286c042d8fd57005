// The status codes the library raises or tests, each named once, and the
// framework sources its own raise lines name.
//
// A code that callers test for is named in the public header (vqcbind.h);
// its library name here is defined from it, so the number stands in one
// place. The measurement framework's own codes are its own
// (vqframe_errors.h): the library passes them through and names one of
// them itself, the invalid task of a missing lock wrapper.
//
// Raise sites. A raise records the component "vqcbindu", a source file and a
// line, which the caller's extended error text shows. Two kinds of line:
// - Fixed by the system: every such site is a row of codegen/raisesites.tsv
//   (its file, line and code), and the library raises it through the name
//   generated from that row, nRaiseSite::k<site> of raiseSites.h; no such
//   line is written here or at a raise. A few rows are rules whose lines are
//   a column of another table: the accessors' -200604, -50175 and -200098
//   lines (the property rows), the superseded functions' lines
//   (codegen/handwritten/exports.tsv) and the creators' refresh lines
//   (codegen/channels/creators.tsv).
// - Our own: a raise whose line the system does not give passes __LINE__,
//   the line it stands on, and each generated accessor its own line.
// tests/structure_tests.py (RaiseSites) holds the table and the library
// against each other and refuses a line the library writes itself.
#pragma once
#include "vqcbind.h"
#include "vqtypes.h"

namespace nVQCBIND100 {

// ---- Framework sources that the library's own lines are raised under ----
// (The sources of fixed sites are their rows' files, codegen/raisesites.tsv.)
constexpr const char* kTaskSource = "vqtasksvc/tTask";
constexpr const char* kReadSource = "vqtasksvc/read";
constexpr const char* kWriteSource = "vqtasksvc/write";

// ---- Allocation, conversion and value ranges ----
constexpr int32 kErrorOutOfMemory = OrvelErrorOutOfMemory;       // a string, list or vector could not be allocated
constexpr int32 kErrorUnknownTimeUnit = -50003;                  // a time-unit code the scaling does not know
constexpr int32 kErrorValueDoesNotFit = -50175;                  // a value does not fit the type of the function
constexpr int32 kErrorCriticalSection = -52000;                  // the platform cannot initialize a critical section
constexpr int32 kErrorWrongAttributeType = -89000;               // an attribute is not of the class asked for
constexpr int32 kErrorConvertToNarrow = -200810;                 // the system cannot measure a wide-to-narrow conversion
constexpr int32 kErrorConvertToWide = -200811;                   // the system cannot measure a narrow-to-wide conversion
constexpr int32 kErrorUnknownOutputType = -50150;                // a framework output type without a public constant

// ---- Caller arguments and buffers ----
constexpr int32 kErrorInvalidValue = -200077;                    // an every-N-samples event type other than 1 or 2, a
                                                                 // calibration time without local calendar fields
constexpr int32 kErrorMultipleTerminals = -200098;               // two or more terminals where one is required
constexpr int32 kErrorBufferTooSmall = OrvelErrorBufferTooSmallForString;  // a string and its NUL do not fit
constexpr int32 kErrorReadArrayTooSmall = OrvelErrorReadArrayTooSmall;     // a read array below channels x samples
constexpr int32 kErrorNullArray = OrvelErrorNullArray;           // a required caller array is NULL
constexpr int32 kErrorArrayTooSmall = OrvelErrorArrayTooSmall;   // a caller array is smaller than the value
constexpr int32 kErrorReservedNotNull = OrvelErrorReservedNotNull;          // a read's or write's reserved argument
constexpr int32 kErrorChannelIndex = -200570;                    // a channel index 0 or beyond the count
constexpr int32 kErrorNullOutputPointer = OrvelErrorNullOutputPointer;      // a required output pointer is NULL
constexpr int32 kErrorNegativeSampsToWrite = OrvelErrorNegativeSampsToWrite;  // a write's sample count below 0
constexpr int32 kErrorInvalidNumSampsPerChan = OrvelErrorInvalidNumSampsPerChan;  // a read's count below -1
constexpr int32 kErrorArraySizeDiffersFromChannels = -200672;    // an expiration-state array size
constexpr int32 kErrorDeviceIndex = -201128;                     // a device index 0 or beyond the count
constexpr int32 kErrorInvalidChannelType = -201054;              // a channel-type constant without a row, or a power-up
                                                                 // group's channel type other than 0 or 1
constexpr int32 kErrorTooManyStates = -200071;                   // power-up states that do not fit the caller's arrays

// ---- Attributes ----
constexpr int32 kErrorAttributeReadOnly = -200231;               // a generic set of a row that has no set
constexpr int32 kErrorUnknownAttribute = -200233;                // an identifier without a row in the group
constexpr int32 kErrorAttributeNotResettable = -200236;          // a generic reset of a row that has no reset
constexpr int32 kErrorAttributeNotSupported = -200197;           // the attribute is not supported
constexpr int32 kErrorAttributeNotFound = -200452;               // the attribute an operation needs is missing
constexpr int32 kErrorAttributeLocked = -200557;                 // a plain set on a locked attribute without committal strategy
constexpr int32 kErrorValuesDifferSeveralNames = -200657;        // the channels disagree; two or more names passed
constexpr int32 kErrorValuesDifferNoName = -200658;              // the channels disagree; no name passed
constexpr int32 kErrorValuesDifferOneName = -200659;             // the channels disagree; one name passed
constexpr int32 kErrorTimingValuesDiffer = -200708;              // the timing objects of a task disagree
constexpr int32 kErrorDeviceValuesDiffer = -224506;              // the devices of a task disagree
constexpr int32 kErrorNoSingleRange = -50256;                    // no attribute object, several, or one without a range

// ---- Tasks, their reader and writer, callbacks ----
constexpr int32 kErrorTaskLacksObject = OrvelErrorTaskLacksObject;  // no implementation, reader or writer
constexpr int32 kErrorControlForeignSyncCallbacks = -200979;     // a control of a task whose synchronous callbacks another thread owns
constexpr int32 kErrorRegisterForeignSyncCallbacks = -200990;    // a registration on a task whose synchronous callbacks another thread owns
constexpr int32 kErrorNoCounterChannels = OrvelErrorNoCounterChannels;  // a pulse read or write without counter channels

// ---- Calibration ----
constexpr int32 kErrorNegativeCount = -201430;                   // a count argument below 0 (item 271 = the count)
constexpr int32 kErrorOperationNotSupported = -200535;           // the device has no such operation (the framework's code)

// ---- Per-thread state and start-up ----
constexpr int32 kErrorTlsSlotAllocation = -224702;               // the system refuses thread-local slot 1, 2 or 3
constexpr int32 kErrorSystemRefused = -224703;                   // slot 4, a record's store, the module handle, the window class or window
constexpr int32 kErrorTlsSlotFree = -224704;                     // a thread-local slot cannot be freed
constexpr int32 kErrorTlsSlotClear = -224705;                    // a thread-local slot cannot be cleared
constexpr int32 kErrorPlatformAllocation = OrvelErrorPairBufferAllocation;  // the platform allocator gave nothing

// ---- Superseded functions and versions ----
constexpr int32 kErrorSuperseded = -209823;                      // a superseded function, whatever its arguments
constexpr int32 kErrorInvertedRange = -50000;                    // a version range whose newest is older than its oldest
constexpr int32 kErrorRangeEndsTooEarly = -50253;                // a range that ends before the oldest compatible version
constexpr int32 kErrorRangeStartsTooLate = -50252;               // a range that starts after the installed version

// ---- Warnings ----
constexpr int32 kWarningTextTruncated = OrvelWarningStringTruncated;  // a text was cut to the caller's buffer

}  // namespace nVQCBIND100
