// The generic attribute functions: get, set and reset any property of a
// group by its attribute identifier.
//
// Each group's rows are the generated dispatch records whose group is the
// group's word; a row calls the accessor export of its property with the
// group's fixed arguments and the value taken from the variable arguments by
// the accessor's own C signature. The functions capture nothing and take no
// lock: the accessor does both under its own name. They raise only for an
// identifier without a row (-200233), a read-only row of a set (-200231) and a
// row without a reset (-200236), with report item 43 = the identifier.
#include "argumentSlots.h"
#include "frame.h"
#include "statusCodes.h"
#include "vqcbind.h"
#include "vqcbind_dispatch.h"
#include "vqframe_config.h"

#include <stdarg.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

using namespace nVQCBIND100;
using namespace nVQCBIND100::nDispatch;

namespace {

const char kFile[] = "SetGetFn";

// Picks the accessor, the operation bit and the error code; it also decides how the variable
// arguments are read.
enum tOperation { kOpGet, kOpSet, kOpReset };

// ---- The rows ----

constexpr bool sortedAndOncePerGroup() {
    // Evaluated at compile time over neighbouring records. findRow searches by id and needs this
    // order; one id may stand in several groups, and its records then lie side by side.
    for (size_t i = 1; i < kDispatchRecordCount; ++i) {
        const tDispatchRecord& a = kDispatchRecords[i - 1];
        const tDispatchRecord& b = kDispatchRecords[i];
        if (a.id > b.id || (a.id == b.id && a.group == b.group)) return false;
    }
    return true;
}
static_assert(sortedAndOncePerGroup(), "a group holds an identifier twice, or the records are not sorted");

// A record's operations name exactly the accessors it holds.
constexpr bool operationsMatchAccessors() {
    // Lets the callers of invoke go by the operations bits alone: a set bit guarantees an accessor
    // to call, and an accessor without its bit would never be reached.
    for (const tDispatchRecord& r : kDispatchRecords) {
        if (((r.operations & kGet) != 0) != r.get.present()) return false;
        if (((r.operations & kSet) != 0) != r.set.present()) return false;
        if (((r.operations & kReset) != 0) != r.reset.present()) return false;
    }
    return true;
}
static_assert(operationsMatchAccessors(), "a row's operations and its accessors disagree");

// The row of an identifier in a group, or NULL. Negative identifiers have none.
const tDispatchRecord* findRow(tGroup group, int32 attribute) {
    if (attribute < 0) return nullptr;
    const uInt32 id = uInt32(attribute);
    const tDispatchRecord* end = kDispatchRecords + kDispatchRecordCount;
    // lower_bound gives the first record with the id, and the loop walks its equals until the
    // group fits. With ids 5, 7, 7, 9 a search for 7 starts at the second record and ends at the 9
    // if neither 7 belongs to the group.
    const tDispatchRecord* r = std::lower_bound(kDispatchRecords, end, id,
                                                [](const tDispatchRecord& row, uInt32 key) { return row.id < key; });
    for (; r != end && r->id == id; ++r)
        if (r->group == group) return r;
    return nullptr;
}

// ---- Calling an accessor ----

// The group's fixed arguments: the task and the one name (channel, lines,
// device list, object name) the group is addressed by.
struct tLead {
    // NULL in the groups addressed by a name and in the system group; text is likewise NULL where
    // a group has no name to give.
    TaskHandle task;
    const char* text;
};

// The number of leading accessor parameters filled from tLead; the rest belong to the operation.
// It follows the row's own address and not the group, so rows of one group can differ: in the
// timing group a kTask row takes the task alone, a kDeviceList row the task and the list.
constexpr size_t leadCount(tAddress address) {
    switch (address) {
    case tAddress::kChannel:
    case tAddress::kDeviceList:
    case tAddress::kLineList:
        return 2;
    case tAddress::kTask:
    case tAddress::kName:
        return 1;
    case tAddress::kSystem:
        return 0;
    }
    return 0;
}

// One argument of the accessor, in parameter order (a braced list evaluates
// in order, so the variable arguments are taken in order too).
template <class P>
P argument(size_t index, size_t leads, tOperation op, const tLead& lead, void* value, tArgumentSlots& slots) {
    // A lead is chosen by the parameter's type, not its position, so one branch serves (task),
    // (name) and (task, name). The if constexpr drops the returns that would not convert to P.
    if (index < leads) {
        if constexpr (std::is_same_v<P, TaskHandle>) return lead.task;
        else if constexpr (std::is_same_v<P, const char*>) return lead.text;
        else return P();
    }
    // Position 0 is the first parameter after the leads. In a get of (task, channel, data, size)
    // with two leads, data has index 2 and position 0, size has index 3 and position 1.
    const size_t position = index - leads;
    if (op == kOpGet) {
        // The value address, then the size of a string or array.
        if constexpr (std::is_pointer_v<P>) {
            if (position == 0) return static_cast<P>(value);
        } else if constexpr (std::is_same_v<P, uInt32>) {
            // Only a uInt32 right after the value address consumes a slot in a get; without slots
            // it becomes 0.
            if (position == 1) return slots.present() ? slots.next<uInt32>() : 0;
        }
        // Every other get parameter, such as a trailing pointer, gets a zero value and takes no
        // slot, so the caller need not pass it.
        return P();
    }
    // Resets pass no parmInfo, and without slots the parameters past the leads get zero values.
    if (!slots.present()) return P();
    // Set: one value of the accessor's type; an array's pointer, then its count.
    return slots.next<P>();
}

template <class... A, size_t... I>
int32 callWith(int32 (*accessor)(A...), std::index_sequence<I...>, tAddress address, tOperation op,
               const tLead& lead, void* value, const void* parmInfo) {
    const size_t leads = leadCount(address);
    tArgumentSlots slots(parmInfo);
    std::tuple<A...> values{argument<A>(I, leads, op, lead, value, slots)...};
    return std::apply(accessor, values);
}

// Visitor for tAccessor: visit calls it with a function pointer of the accessor's own type, from
// which the parameter pack A is deduced. It holds lead by reference, so it must not outlive the
// call.
struct tInvoke {
    tAddress address;
    tOperation op;
    const tLead& lead;
    void* value;
    const void* parmInfo;

    template <class... A>
    int32 operator()(int32 (*accessor)(A...)) const {
        return callWith(accessor, std::index_sequence_for<A...>(), address, op, lead, value, parmInfo);
    }
    int32 operator()() const { return kErrorUnknownAttribute; }  // excluded by operationsMatchAccessors
};

// Test the operation bit first, as genericCall and perDeviceCall do; otherwise the chosen accessor
// can be absent.
int32 invoke(const tDispatchRecord& row, tOperation op, const tLead& lead, void* value, const void* parmInfo) {
    const tAccessor& accessor = op == kOpGet ? row.get : op == kOpSet ? row.set : row.reset;
    return accessor.visit(tInvoke{row.address, op, lead, value, parmInfo});
}

// ---- The frame ----

// Raises code with report item 43 = the identifier, at the call's own line.
void raiseForAttribute(tStatus2& status, int32 code, int32 attribute, uInt32 line) {
    nVQGENSTAT_1_0::tGenericStatusDescription description;
    addLongReportItem(description, kKeyPropertyID, attribute);
    raise(status, code, kFile, line, &description);
}
// The same at a fixed site.
void raiseForAttribute(tStatus2& status, const tRaiseSite& site, int32 attribute) {
    nVQGENSTAT_1_0::tGenericStatusDescription description;
    addLongReportItem(description, kKeyPropertyID, attribute);
    raise(status, site, &description);
}

// Runs one generic call: its status, its last-error recorder (bound to the
// task in a task group) and the body; records a failure of its own.
template <class Body>
int32 genericFrame(TaskHandle task, Body&& body) {
    tStatus2 status;
    // An accessor's code travels back only as result. status holds just the errors raised in this
    // file, so an accessor's failure is not handed to recordLastError here.
    const int32 result = body(status);
    recordLastError(tLastErrorRecorder{&status, static_cast<tTask*>(task), nullptr});
    return result;
}

// What stays fixed for a group across its get, set and reset. The raise site is kept by reference,
// so it has to live as long as the group's constant.
struct tGroupSite {
    tGroup group;
    // Decides whether the last-error recorder gets the task. It is false for the groups addressed
    // by a name, PersistedTask included, and for SystemInfo.
    bool taskAddressed;
    const tRaiseSite& unknownInGet;  // the raise of an identifier without a row, in the get
};

// Looks up the row, tests the operation's bit, and either hands over to the accessor or raises.
// Take a row that can only be read: a get runs it, a set raises kErrorAttributeReadOnly and a
// reset kErrorAttributeNotResettable. An identifier without a row raises kErrorUnknownAttribute in
// a set or reset.
int32 genericCall(const tGroupSite& site, tOperation op, const tLead& lead, int32 attribute, void* value,
                  const void* parmInfo, uInt32 line) {
    return genericFrame(site.taskAddressed ? lead.task : nullptr, [&](tStatus2& status) -> int32 {
        const tDispatchRecord* row = findRow(site.group, attribute);
        const uInt8 wanted = op == kOpGet ? kGet : op == kOpSet ? kSet : kReset;
        if (row && (row->operations & wanted)) return invoke(*row, op, lead, value, parmInfo);
        // A get has no code of its own for a row it cannot read, so such a row counts as unknown
        // too.
        if (!row || op == kOpGet) {
            // A get raises at the group's fixed site and leaves the line argument unused; a set or
            // reset reports the line its wrapper passed.
            if (op == kOpGet)
                raiseForAttribute(status, site.unknownInGet, attribute);
            else
                raiseForAttribute(status, kErrorUnknownAttribute, attribute, line);
        } else {
            raiseForAttribute(status, op == kOpSet ? kErrorAttributeReadOnly : kErrorAttributeNotResettable, attribute, line);
        }
        return status.getCode();
    });
}

// The timing group's fixed argument: its per-device rows get an empty device list.
const char kWholeTask[] = "";

// GROUP_SITE(Read, true, ...) defines kReadSite with tGroup::kRead, so word has to match an
// enumerator without its k.
#define GROUP_SITE(word, task, unknown) constexpr tGroupSite k##word##Site{tGroup::k##word, task, unknown};
GROUP_SITE(Buffer, true, nRaiseSite::kUnknownBufferAttributeInGet)
GROUP_SITE(CalInfo, false, nRaiseSite::kUnknownCalInfoAttributeInGet)
GROUP_SITE(Chan, true, nRaiseSite::kUnknownChanAttributeInGet)
GROUP_SITE(Device, false, nRaiseSite::kUnknownDeviceAttributeInGet)
GROUP_SITE(ExportedSignal, true, nRaiseSite::kUnknownExportedSignalAttributeInGet)
GROUP_SITE(PersistedChan, false, nRaiseSite::kUnknownPersistedChanAttributeInGet)
GROUP_SITE(PersistedScale, false, nRaiseSite::kUnknownPersistedScaleAttributeInGet)
GROUP_SITE(PersistedTask, false, nRaiseSite::kUnknownPersistedTaskAttributeInGet)
GROUP_SITE(PhysicalChan, false, nRaiseSite::kUnknownPhysicalChanAttributeInGet)
GROUP_SITE(Read, true, nRaiseSite::kUnknownReadAttributeInGet)
GROUP_SITE(RealTime, true, nRaiseSite::kUnknownRealTimeAttributeInGet)
GROUP_SITE(Scale, false, nRaiseSite::kUnknownScaleAttributeInGet)
GROUP_SITE(SwitchChan, false, nRaiseSite::kUnknownSwitchChanAttributeInGet)
GROUP_SITE(SwitchDevice, false, nRaiseSite::kUnknownSwitchDeviceAttributeInGet)
GROUP_SITE(SwitchScan, true, nRaiseSite::kUnknownSwitchScanAttributeInGet)
GROUP_SITE(SystemInfo, false, nRaiseSite::kUnknownSystemInfoAttributeInGet)
GROUP_SITE(Task, true, nRaiseSite::kUnknownTaskAttributeInGet)
GROUP_SITE(Timing, true, nRaiseSite::kUnknownTimingAttributeInGet)
GROUP_SITE(Trig, true, nRaiseSite::kUnknownTrigAttributeInGet)
GROUP_SITE(Watchdog, true, nRaiseSite::kUnknownWatchdogAttributeInGet)
GROUP_SITE(Write, true, nRaiseSite::kUnknownWriteAttributeInGet)
#undef GROUP_SITE

// ---- The per-device timing functions ----

// A per-device row of the timing group: it calls an Ex accessor.
const tDispatchRecord* perDeviceRow(int32 attribute) {
    // NULL both for an unknown identifier and for a timing row that belongs to the whole task;
    // perDeviceCall treats the two alike, and the timing group tells them apart if the call gets
    // that far.
    const tDispatchRecord* row = findRow(tGroup::kTiming, attribute);
    return row && row->address == tAddress::kDeviceList ? row : nullptr;
}

// Whether deviceNames names no device: NULL, empty or only white space.
// Raises -50352 when its copy cannot be made; the filter reports into status.
bool blankDeviceNames(const char* deviceNames, tStatus2& status) {
    // Works on a copy because the filter edits its argument in place and deviceNames belongs to
    // the caller.
    std::string copy;
    // The copy can throw, and an exception must not leave through the extern "C" exports, so it
    // becomes a status.
    try {
        copy = deviceNames ? deviceNames : "";
    } catch (...) {
        raiseCode(status, kErrorOutOfMemory);
        return false;
    }
    nVQTASKSVC100::filterWhiteSpacemb(copy, status);
    // A failed filter also gives false, so the caller has to test status before it uses the
    // answer. A list of two spaces gives true, Dev1 gives false.
    return status.isNotFatal() && copy.empty();
}

// The per-device functions: a per-device row by its accessor with the
// caller's device list; any other identifier goes to the timing group when
// the list is blank and is unknown otherwise.
template <class Whole>
int32 perDeviceCall(tOperation op, TaskHandle task, const char* deviceNames, int32 attribute, void* value,
                    const void* parmInfo, uInt32 line, Whole&& wholeTask) {
    // A per-device identifier is settled by its own row. For another identifier a blank list runs
    // wholeTask, while a list such as Dev1 raises kErrorUnknownAttribute, because there is no
    // per-device row to serve it.
    return genericFrame(task, [&](tStatus2& status) -> int32 {
        if (const tDispatchRecord* row = perDeviceRow(attribute)) {
            const uInt8 wanted = op == kOpGet ? kGet : op == kOpSet ? kSet : kReset;
            // The device list goes on as the caller gave it, even NULL or blank; the blank test
            // applies only to identifiers without a per-device row.
            if (row->operations & wanted) return invoke(*row, op, tLead{task, deviceNames}, value, parmInfo);
            raiseForAttribute(status, op == kOpSet ? kErrorAttributeReadOnly : kErrorAttributeNotResettable, attribute, line);
            return status.getCode();
        }
        const bool blank = blankDeviceNames(deviceNames, status);
        // Tested before blank, since blank is false after a failure and would otherwise lead to
        // kErrorUnknownAttribute.
        if (status.isFatal()) return status.getCode();
        // wholeTask is a complete generic call with a frame of its own. A failure is raised and
        // recorded there, this frame's status stays without an error, and only the code comes
        // back.
        if (blank) return wholeTask();
        raiseForAttribute(status, kErrorUnknownAttribute, attribute, line);
        return status.getCode();
    });
}

}  // namespace

extern "C" {

// ---- Get ----

#define GET_TASK(word, site)                                                                                \
    int32 __OrvelGet##word##AttributeFromParmInfo(TaskHandle taskHandle, int32 attribute, void* value,      \
                                                  const void* parmInfo) {                                   \
        return genericCall(site, kOpGet, tLead{taskHandle, nullptr}, attribute, value, parmInfo, __LINE__); \
    }                                                                                                       \
    int32 OrvelGet##word##Attribute(TaskHandle taskHandle, int32 attribute, void* value, ...) {             \
        va_list args;                                                                                       \
        va_start(args, value);                                                                              \
        int32 result = __OrvelGet##word##AttributeFromParmInfo(taskHandle, attribute, value, args);         \
        va_end(args);                                                                                       \
        return result;                                                                                      \
    }
// The variadic function passes its va_list on as parmInfo, which needs a platform where va_list
// converts to a pointer, as with the Windows compilers. va_end may come only after the inner call,
// because the slots are read during it.
#define GET_NAMED(word, site, textType, text)                                                                          \
    int32 __OrvelGet##word##AttributeFromParmInfo(textType text, int32 attribute, void* value, const void* parmInfo) { \
        return genericCall(site, kOpGet, tLead{nullptr, text}, attribute, value, parmInfo, __LINE__);                  \
    }                                                                                                                  \
    int32 OrvelGet##word##Attribute(textType text, int32 attribute, void* value, ...) {                                \
        va_list args;                                                                                                  \
        va_start(args, value);                                                                                         \
        int32 result = __OrvelGet##word##AttributeFromParmInfo(text, attribute, value, args);                          \
        va_end(args);                                                                                                  \
        return result;                                                                                                 \
    }

// Each line defines a pair of functions, such as OrvelGetReadAttribute and
// __OrvelGetReadAttributeFromParmInfo. Groups with two fixed arguments, with none, without a
// variable part or with a constant device list are written out below.
GET_TASK(ExportedSignal, kExportedSignalSite)
GET_TASK(Read, kReadSite)
GET_TASK(RealTime, kRealTimeSite)
GET_TASK(Task, kTaskSite)
GET_TASK(Trig, kTrigSite)
GET_TASK(Write, kWriteSite)
GET_NAMED(CalInfo, kCalInfoSite, const char*, deviceName)
GET_NAMED(Device, kDeviceSite, const char*, device)
GET_NAMED(PersistedChan, kPersistedChanSite, const char*, channel)
GET_NAMED(PersistedScale, kPersistedScaleSite, const char*, scaleName)
GET_NAMED(PersistedTask, kPersistedTaskSite, const char*, taskName)
GET_NAMED(PhysicalChan, kPhysicalChanSite, const char*, physicalChannel)
GET_NAMED(Scale, kScaleSite, const char*, scaleName)
GET_NAMED(SwitchDevice, kSwitchDeviceSite, const char*, deviceName)
#undef GET_TASK
#undef GET_NAMED

// The three twins without a variable part: their rows are all scalar.
int32 __OrvelGetBufferAttributeFromParmInfo(TaskHandle taskHandle, int32 attribute, void* value) {
    // With no parmInfo a size parameter would get 0, so a string or array row added to this group
    // would need the variable part passed through.
    return genericCall(kBufferSite, kOpGet, tLead{taskHandle, nullptr}, attribute, value, nullptr, __LINE__);
}
int32 OrvelGetBufferAttribute(TaskHandle taskHandle, int32 attribute, void* value, ...) {
    return __OrvelGetBufferAttributeFromParmInfo(taskHandle, attribute, value);
}
int32 __OrvelGetSwitchChanAttributeFromParmInfo(const char switchChannelName[], int32 attribute, void* value) {
    return genericCall(kSwitchChanSite, kOpGet, tLead{nullptr, switchChannelName}, attribute, value, nullptr,
                       __LINE__);
}
int32 OrvelGetSwitchChanAttribute(const char switchChannelName[], int32 attribute, void* value, ...) {
    return __OrvelGetSwitchChanAttributeFromParmInfo(switchChannelName, attribute, value);
}
int32 __OrvelGetSwitchScanAttributeFromParmInfo(TaskHandle taskHandle, int32 attribute, void* value) {
    return genericCall(kSwitchScanSite, kOpGet, tLead{taskHandle, nullptr}, attribute, value, nullptr, __LINE__);
}
int32 OrvelGetSwitchScanAttribute(TaskHandle taskHandle, int32 attribute, void* value, ...) {
    return __OrvelGetSwitchScanAttributeFromParmInfo(taskHandle, attribute, value);
}

int32 __OrvelGetChanAttributeFromParmInfo(TaskHandle taskHandle, const char channel[], int32 attribute, void* value,
                                          const void* parmInfo) {
    // Both leads are given; a row addressed by channel takes the task and the channel, each
    // matched by the type of the accessor's parameter.
    return genericCall(kChanSite, kOpGet, tLead{taskHandle, channel}, attribute, value, parmInfo, __LINE__);
}
int32 OrvelGetChanAttribute(TaskHandle taskHandle, const char channel[], int32 attribute, void* value, ...) {
    va_list args;
    va_start(args, value);
    int32 result = __OrvelGetChanAttributeFromParmInfo(taskHandle, channel, attribute, value, args);
    va_end(args);
    return result;
}
int32 __OrvelGetWatchdogAttributeFromParmInfo(TaskHandle taskHandle, const char lines[], int32 attribute, void* value,
                                              const void* parmInfo) {
    return genericCall(kWatchdogSite, kOpGet, tLead{taskHandle, lines}, attribute, value, parmInfo, __LINE__);
}
int32 OrvelGetWatchdogAttribute(TaskHandle taskHandle, const char lines[], int32 attribute, void* value, ...) {
    va_list args;
    va_start(args, value);
    int32 result = __OrvelGetWatchdogAttributeFromParmInfo(taskHandle, lines, attribute, value, args);
    va_end(args);
    return result;
}
int32 __OrvelGetTimingAttributeFromParmInfo(TaskHandle taskHandle, int32 attribute, void* value, const void* parmInfo) {
    // A per-device row takes both leads, and kWholeTask gives it an empty list and not NULL. A row
    // addressed by the task alone ignores the text.
    return genericCall(kTimingSite, kOpGet, tLead{taskHandle, kWholeTask}, attribute, value, parmInfo, __LINE__);
}
int32 OrvelGetTimingAttribute(TaskHandle taskHandle, int32 attribute, void* value, ...) {
    va_list args;
    va_start(args, value);
    int32 result = __OrvelGetTimingAttributeFromParmInfo(taskHandle, attribute, value, args);
    va_end(args);
    return result;
}
int32 __OrvelGetSystemInfoAttributeFromParmInfo(int32 attribute, void* value, const void* parmInfo) {
    // There are no leads to give, so the first parameter of a system row's accessor already is the
    // value address.
    return genericCall(kSystemInfoSite, kOpGet, tLead{nullptr, nullptr}, attribute, value, parmInfo, __LINE__);
}
int32 OrvelGetSystemInfoAttribute(int32 attribute, void* value, ...) {
    va_list args;
    va_start(args, value);
    int32 result = __OrvelGetSystemInfoAttributeFromParmInfo(attribute, value, args);
    va_end(args);
    return result;
}

// ---- Set and reset ----

#define SET_RESET(word, site, fixedType, fixed, leadValue)                                                  \
    int32 __OrvelSet##word##AttributeFromParmInfo(fixedType fixed, int32 attribute, const void* parmInfo) { \
        return genericCall(site, kOpSet, leadValue, attribute, nullptr, parmInfo, __LINE__);                \
    }                                                                                                       \
    int32 OrvelSet##word##Attribute(fixedType fixed, int32 attribute, ...) {                                \
        va_list args;                                                                                       \
        va_start(args, attribute);                                                                          \
        int32 result = __OrvelSet##word##AttributeFromParmInfo(fixed, attribute, args);                     \
        va_end(args);                                                                                       \
        return result;                                                                                      \
    }
// A reset has neither a value nor variable arguments; its accessor gets the leads and, if it has
// more parameters, zeros.
#define RESET(word, site, fixedType, fixed, leadValue)                                        \
    int32 OrvelReset##word##Attribute(fixedType fixed, int32 attribute) {                     \
        return genericCall(site, kOpReset, leadValue, attribute, nullptr, nullptr, __LINE__); \
    }

// The lead is in parentheses because the preprocessor would split its braces at the comma.
// SET_RESET defines only the two set functions and RESET the reset, so CalInfo, Scale, SwitchChan
// and SwitchDevice get no reset here. __LINE__ in a macro is the line of its use: an error raised
// by a set or reset carries the line of its group, and moving these lines changes the reported
// number.
SET_RESET(Buffer, kBufferSite, TaskHandle, taskHandle, (tLead{taskHandle, nullptr}))
RESET(Buffer, kBufferSite, TaskHandle, taskHandle, (tLead{taskHandle, nullptr}))
SET_RESET(ExportedSignal, kExportedSignalSite, TaskHandle, taskHandle, (tLead{taskHandle, nullptr}))
RESET(ExportedSignal, kExportedSignalSite, TaskHandle, taskHandle, (tLead{taskHandle, nullptr}))
SET_RESET(Read, kReadSite, TaskHandle, taskHandle, (tLead{taskHandle, nullptr}))
RESET(Read, kReadSite, TaskHandle, taskHandle, (tLead{taskHandle, nullptr}))
SET_RESET(RealTime, kRealTimeSite, TaskHandle, taskHandle, (tLead{taskHandle, nullptr}))
RESET(RealTime, kRealTimeSite, TaskHandle, taskHandle, (tLead{taskHandle, nullptr}))
SET_RESET(SwitchScan, kSwitchScanSite, TaskHandle, taskHandle, (tLead{taskHandle, nullptr}))
RESET(SwitchScan, kSwitchScanSite, TaskHandle, taskHandle, (tLead{taskHandle, nullptr}))
SET_RESET(Timing, kTimingSite, TaskHandle, taskHandle, (tLead{taskHandle, kWholeTask}))
RESET(Timing, kTimingSite, TaskHandle, taskHandle, (tLead{taskHandle, kWholeTask}))
SET_RESET(Trig, kTrigSite, TaskHandle, taskHandle, (tLead{taskHandle, nullptr}))
RESET(Trig, kTrigSite, TaskHandle, taskHandle, (tLead{taskHandle, nullptr}))
SET_RESET(Write, kWriteSite, TaskHandle, taskHandle, (tLead{taskHandle, nullptr}))
RESET(Write, kWriteSite, TaskHandle, taskHandle, (tLead{taskHandle, nullptr}))
SET_RESET(CalInfo, kCalInfoSite, const char*, deviceName, (tLead{nullptr, deviceName}))
SET_RESET(Scale, kScaleSite, const char*, scaleName, (tLead{nullptr, scaleName}))
SET_RESET(SwitchChan, kSwitchChanSite, const char*, switchChannelName, (tLead{nullptr, switchChannelName}))
SET_RESET(SwitchDevice, kSwitchDeviceSite, const char*, deviceName, (tLead{nullptr, deviceName}))
#undef SET_RESET
#undef RESET

int32 __OrvelSetChanAttributeFromParmInfo(TaskHandle taskHandle, const char channel[], int32 attribute,
                                          const void* parmInfo) {
    // The line is taken here and not in OrvelSetChanAttribute, so both entry points report the
    // same place in an error.
    return genericCall(kChanSite, kOpSet, tLead{taskHandle, channel}, attribute, nullptr, parmInfo, __LINE__);
}
int32 OrvelSetChanAttribute(TaskHandle taskHandle, const char channel[], int32 attribute, ...) {
    va_list args;
    va_start(args, attribute);
    int32 result = __OrvelSetChanAttributeFromParmInfo(taskHandle, channel, attribute, args);
    va_end(args);
    return result;
}
int32 OrvelResetChanAttribute(TaskHandle taskHandle, const char channel[], int32 attribute) {
    return genericCall(kChanSite, kOpReset, tLead{taskHandle, channel}, attribute, nullptr, nullptr, __LINE__);
}
int32 __OrvelSetWatchdogAttributeFromParmInfo(TaskHandle taskHandle, const char lines[], int32 attribute,
                                              const void* parmInfo) {
    return genericCall(kWatchdogSite, kOpSet, tLead{taskHandle, lines}, attribute, nullptr, parmInfo, __LINE__);
}
int32 OrvelSetWatchdogAttribute(TaskHandle taskHandle, const char lines[], int32 attribute, ...) {
    va_list args;
    va_start(args, attribute);
    int32 result = __OrvelSetWatchdogAttributeFromParmInfo(taskHandle, lines, attribute, args);
    va_end(args);
    return result;
}
int32 OrvelResetWatchdogAttribute(TaskHandle taskHandle, const char lines[], int32 attribute) {
    return genericCall(kWatchdogSite, kOpReset, tLead{taskHandle, lines}, attribute, nullptr, nullptr, __LINE__);
}

// ---- Per device ----

int32 __OrvelGetTimingAttributeExFromParmInfo(TaskHandle taskHandle, const char deviceNames[], int32 attribute,
                                              void* value, const void* parmInfo) {
    // The fallback can pass the same parmInfo on because the row lookup and the blank test read
    // nothing from it; callWith opens the slots once, in whichever path runs.
    return perDeviceCall(kOpGet, taskHandle, deviceNames, attribute, value, parmInfo, __LINE__, [&] {
        return __OrvelGetTimingAttributeFromParmInfo(taskHandle, attribute, value, parmInfo);
    });
}
int32 OrvelGetTimingAttributeEx(TaskHandle taskHandle, const char deviceNames[], int32 attribute, void* value, ...) {
    va_list args;
    va_start(args, value);
    int32 result = __OrvelGetTimingAttributeExFromParmInfo(taskHandle, deviceNames, attribute, value, args);
    va_end(args);
    return result;
}
int32 __OrvelSetTimingAttributeExFromParmInfo(TaskHandle taskHandle, const char deviceNames[], int32 attribute,
                                              const void* parmInfo) {
    // value is nullptr in a set: the new value comes from parmInfo. With a blank list the plain
    // set repeats the lookup in the timing group, where a row without a set raises
    // kErrorAttributeReadOnly.
    return perDeviceCall(kOpSet, taskHandle, deviceNames, attribute, nullptr, parmInfo, __LINE__,
                         [&] { return __OrvelSetTimingAttributeFromParmInfo(taskHandle, attribute, parmInfo); });
}
int32 OrvelSetTimingAttributeEx(TaskHandle taskHandle, const char deviceNames[], int32 attribute, ...) {
    va_list args;
    va_start(args, attribute);
    int32 result = __OrvelSetTimingAttributeExFromParmInfo(taskHandle, deviceNames, attribute, args);
    va_end(args);
    return result;
}
int32 OrvelResetTimingAttributeEx(TaskHandle taskHandle, const char deviceNames[], int32 attribute) {
    // With a blank list, an identifier without a per-device row goes to the plain reset, which
    // raises kErrorAttributeNotResettable if its row has no reset. With a named device the same
    // identifier raises kErrorUnknownAttribute.
    return perDeviceCall(kOpReset, taskHandle, deviceNames, attribute, nullptr, nullptr, __LINE__,
                         [&] { return OrvelResetTimingAttribute(taskHandle, attribute); });
}

}  // extern "C"
