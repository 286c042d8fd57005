// The exported signals of a task, in one place: which timing attribute holds
// the output terminals of each signal that an operation can export, and the
// check that every output terminal is one a device has. The properties
// (Exported...OutputTerm), the export operation and terminal routing all go
// through this file, so that what was exported reads back as the property.
#include "vqframe_channels_internal.h"
#include "vqframe_property_catalogue.h"

#include "vqobjrt.h"

namespace nVQTASKSVC100 {

namespace {

// Every exported signal's output-terminal list (the rows of the property tables).
constexpr uInt32 kExportedTerminalIDs[] = {VQ_EXPORTED_TERMINAL_IDS};

// The signals that the export operation names (tSignal members) and the list
// each one is exported on. The sample-complete event (12530) has no list.
constexpr tExportedSignalRoute kRoutes[] = {
    {12484, 0x1687},  // AIConvertClock: ExportedAIConvClkOutputTerm
    {12536, 0x226E},  // 10MHzRefClock: Exported10MHzRefClkOutputTerm
    {12486, 0x1657},  // 20MHzTimebaseClock: Exported20MHzTimebaseOutputTerm
    {12487, 0x1663},  // SampleClock: ExportedSampClkOutputTerm
    {12488, 0x0590},  // ReferenceTrigger: ExportedRefTrigOutputTerm
    {12491, 0x0584},  // StartTrigger: ExportedStartTrigOutputTerm
    {12492, 0x18ED},  // AIHoldCmpltEvent: ExportedAIHoldCmpltEventOutputTerm
    {12494, 0x1717},  // CounterOutputEvent: ExportedCtrOutEventOutputTerm
    {12511, 0x2197},  // ChangeDetectionEvent: ExportedChangeDetectEventOutputTerm
    {12512, 0x21AA},  // WDTExpiredEvent: ExportedWatchdogExpiredEventOutputTerm
};

// A device refuses to export a signal to a terminal it does not have; the
// empty list (nothing exported) is always accepted.
struct tOutputTerminalCoercer final : nVQATTR200::iCoercer<nVQSTRING100::tWideStringVector> {
    void coerce(nVQSTRING100::tWideStringVector& candidate, nVQATTR200::tAttributeID, void*,
                nVQSTATUS100::tStatus2& status) override {
        if (int32 code = checkOutputTerminals(candidate)) VQFRAME_RAISE(status, code);
    }
};
tOutputTerminalCoercer gOutputTerminalCoercer;

}  // namespace

int32 checkOutputTerminals(const nVQSTRING100::tWideStringVector& terminals) {
    if (terminals.allocationFailed()) return kVQFrameErrorOutOfMemory;
    for (const auto& terminal : terminals) {
        if (terminal.allocationFailed()) return kVQFrameErrorOutOfMemory;
        if (!terminal.empty() && !terminalExists(terminal)) return kVQFrameErrorUnknownTerminal;
    }
    return 0;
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
