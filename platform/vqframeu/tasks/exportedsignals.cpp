// The exported signals of a task, in one place: which timing attribute holds
// the output terminals of each signal that an operation can export, and the
// check that every output terminal is one a device has. The properties
// (Exported...OutputTerm), the export operation and terminal routing all go
// through this file, so that what was exported reads back as the property.
// The routes made outside any task (MAPIDAQConnectTerminals) are kept here
// too: a terminal that such a route drives takes no exported signal, and a
// second route to one destination is refused.
#include "vqattribute_ids.h"
#include "vqframe_channels_internal.h"
#include "vqframe_property_catalogue.h"

#include "vqobjrt.h"
#include "task_internal.h"
#include "services_internal.h"
#include "vqframe_services.h"
#include "vqsim.h"

#include <wctype.h>

#include <string>
#include <utility>
#include <vector>

namespace nVQTASKSVC100 {

namespace {

// Every exported signal's output-terminal list (the rows of the property tables).
constexpr uInt32 kExportedTerminalIDs[] = {VQ_EXPORTED_TERMINAL_IDS};

// The signals that the export operation names (tSignal members) and the list
// each one is exported on. The sample-complete event (12530) has no list.
constexpr tExportedSignalRoute kRoutes[] = {
    {12484, nVQATTRID::kExportedAIConvClkOutputTerm},  // AIConvertClock
    {12536, nVQATTRID::kExported10MHzRefClkOutputTerm},  // 10MHzRefClock
    {12486, nVQATTRID::kExported20MHzTimebaseOutputTerm},  // 20MHzTimebaseClock
    {12487, nVQATTRID::kExportedSampClkOutputTerm},  // SampleClock
    {12488, nVQATTRID::kExportedRefTrigOutputTerm},  // ReferenceTrigger
    {12491, nVQATTRID::kExportedStartTrigOutputTerm},  // StartTrigger
    {12492, nVQATTRID::kExportedAIHoldCmpltEventOutputTerm},  // AIHoldCmpltEvent
    {12494, nVQATTRID::kExportedCtrOutEventOutputTerm},  // CounterOutputEvent
    {12511, nVQATTRID::kExportedChangeDetectEventOutputTerm},  // ChangeDetectionEvent
    {12512, nVQATTRID::kExportedWatchdogExpiredEventOutputTerm},  // WDTExpiredEvent
};

// A device refuses to export a signal to a terminal it does not have; the
// empty list (nothing exported) is always accepted.
struct tOutputTerminalCoercer final : nVQATTR200::iCoercer<nVQSTRING100::tWideStringVector> {
    void coerce(nVQSTRING100::tWideStringVector& candidate, nVQATTR200::tAttributeID id, void*,
                nVQSTATUS100::tStatus2& status) override {
        tRefusal refused = outputTerminalsRefusal(candidate);
        if (refused.code() == kVQFrameErrorOutOfMemory) return VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        if (refused) VQFRAME_REFUSE(status, refused.property(id));
    }
};
tOutputTerminalCoercer gOutputTerminalCoercer;

// ---- Routes made outside any task ----
// Terminal names as keys: upper case, without a leading '/'.
std::wstring terminalKey(const nVQSTRING100::tCaseInsensitiveBasicString& name) {
    const wchar_t* p = name.c_str();
    size_t n = name.size();
    if (n && *p == L'/') ++p, --n;
    std::wstring key(p, n);
    for (wchar_t& c : key) c = wchar_t(towupper(c));
    return key;
}

SRWLOCK gRouteLock = SRWLOCK_INIT;
// Source and destination of each route; kept until the process ends.
std::vector<std::pair<std::wstring, std::wstring>>* gRoutes = nullptr;

struct tRouteLock : tExclusiveLock {
    tRouteLock() : tExclusiveLock(gRouteLock) {}
};

// With the route lock held: the route to destination, or -1.
ptrdiff_t routeTo(const std::wstring& destination) {
    if (!gRoutes) return -1;
    for (size_t i = 0; i < gRoutes->size(); ++i)
        if ((*gRoutes)[i].second == destination) return ptrdiff_t(i);
    return -1;
}

// Raises the refusal of a terminal, the argument at position, with code and
// the terminal's name; 0, so that the operation raises nothing more.
int32 refuseTerminal(nVQSTATUS100::tStatus2& status, int32 code, const nVQSTRING100::tCaseInsensitiveBasicString& name,
                     uInt32 position) {
    VQFRAME_REFUSE(status, code == kVQFrameErrorUnknownTerminal
                               ? unknownTerminal(name).position(position)
                               : tRefusal(code).position(position).text(kReportValueGiven, name.c_str(), name.size()));
    return 0;
}

// A route's terminals must exist: true when the first that does not was refused by name.
bool refusedUnknownTerminal(nVQSTATUS100::tStatus2& status, const nVQSTRING100::tCaseInsensitiveBasicString& source,
                            const nVQSTRING100::tCaseInsensitiveBasicString& destination) {
    if (!terminalExists(source)) return refuseTerminal(status, kVQFrameErrorUnknownTerminal, source, 1) == 0;
    if (!terminalExists(destination)) return refuseTerminal(status, kVQFrameErrorUnknownTerminal, destination, 2) == 0;
    return false;
}

}  // namespace

bool routeDrives(const nVQSTRING100::tCaseInsensitiveBasicString& terminal) {
    try {
        const std::wstring key = terminalKey(terminal);
        tRouteLock lock;
        return routeTo(key) >= 0;
    } catch (...) {
        return false;
    }
}

void MAPIDAQConnectTerminals(nVQSTRING100::tCaseInsensitiveBasicString& source,
                             nVQSTRING100::tCaseInsensitiveBasicString& destination, uInt32,
                             nVQSTATUS100::tStatus2& status) {
    serviceOperation("MAPIDAQConnectTerminals", status, [&] {
        if (refusedUnknownTerminal(status, source, destination)) return int32(0);
        std::pair<std::wstring, std::wstring> route(terminalKey(source), terminalKey(destination));
        tRouteLock lock;
        if (routeTo(route.second) >= 0)
            return refuseTerminal(status, kVQFrameErrorRouteDestinationDriven, destination, 2);
        if (!gRoutes) gRoutes = new std::vector<std::pair<std::wstring, std::wstring>>();
        gRoutes->push_back(std::move(route));
        return int32(0);
    });
}

void MAPIDAQDisconnectTerminals(nVQSTRING100::tCaseInsensitiveBasicString& source,
                                nVQSTRING100::tCaseInsensitiveBasicString& destination,
                                nVQSTATUS100::tStatus2& status) {
    serviceOperation("MAPIDAQDisconnectTerminals", status, [&] {
        if (refusedUnknownTerminal(status, source, destination)) return int32(0);
        const std::wstring from = terminalKey(source), to = terminalKey(destination);
        tRouteLock lock;
        const ptrdiff_t i = routeTo(to);
        if (i < 0 || (*gRoutes)[size_t(i)].first != from)
            return refuseTerminal(status, kVQFrameErrorRouteNotFound, destination, 2);
        gRoutes->erase(gRoutes->begin() + i);
        return int32(0);
    });
}

void MAPIDAQTristateOutputTerminal(nVQSTRING100::tCaseInsensitiveBasicString& outputTerminal,
                                   nVQSTATUS100::tStatus2& status) {
    serviceOperation("MAPIDAQTristateOutputTerminal", status, [&] {
        if (!terminalExists(outputTerminal))
            return refuseTerminal(status, kVQFrameErrorUnknownTerminal, outputTerminal, 1);
        const std::wstring key = terminalKey(outputTerminal);
        tRouteLock lock;
        const ptrdiff_t i = routeTo(key);
        if (i >= 0) gRoutes->erase(gRoutes->begin() + i);
        return int32(0);
    });
}

tRefusal outputTerminalsRefusal(const nVQSTRING100::tWideStringVector& terminals) {
    if (terminals.allocationFailed()) return tRefusal(kVQFrameErrorOutOfMemory);
    for (const auto& terminal : terminals) {
        if (terminal.allocationFailed()) return tRefusal(kVQFrameErrorOutOfMemory);
        if (terminal.empty()) continue;
        const int32 code = !terminalExists(terminal) ? int32(kVQFrameErrorUnknownTerminal)
                           : routeDrives(terminal)   ? int32(kVQFrameErrorRouteDestinationDriven)
                                                     : 0;
        if (code == kVQFrameErrorUnknownTerminal) return unknownTerminal(terminal);
        if (code) return tRefusal(code).text(kReportValueGiven, terminal.c_str(), terminal.size());
    }
    return tRefusal();
}

const tExportedSignalRoute* exportedSignalRoute(int32 signal) {
    for (const tExportedSignalRoute& route : kRoutes)
        if (route.signal == signal) return &route;
    return nullptr;
}

void guardOutputTerminals(tChannelAttributes* timingObject) {
    typedef nVQATTR200::tAttribute<nVQSTRING100::tWideStringVector> tList;
    for (uInt32 id : kExportedTerminalIDs)
        if (tList* list = nVQOBJRT100::classCast<tList>(attributeInSet(timingObject, id)))
            list->coercer = &gOutputTerminalCoercer;
}

}  // namespace nVQTASKSVC100

// ---- Test control ----
extern "C" int32 vqsimRouteCount(void) {
    using namespace nVQTASKSVC100;
    tRouteLock lock;
    return gRoutes ? int32(gRoutes->size()) : 0;
}

extern "C" void vqsimRoutesClear(void) {
    using namespace nVQTASKSVC100;
    tRouteLock lock;
    if (gRoutes) gRoutes->clear();
}
