// vqsimReset: the whole simulation back as a new process has it. The tasks
// go first, so that nothing a task holds (events, readers, writers) outlives
// the stores it refers to; then every store, device and test control.
#include "simulation_reset.h"

#include <windows.h>

#include "vqframe_tap.h"
#include "vqsim.h"

namespace {

// The capture library imports this one, so its test control is found at run
// time, when it is loaded; without it only the framework's switch is ours.
void resetCapture() {
    HMODULE tap = GetModuleHandleA("VqTapLog.dll");
    auto entry = [tap](const char* name) {
        return tap ? reinterpret_cast<void*>(GetProcAddress(tap, name)) : nullptr;
    };
    if (auto setCapture = reinterpret_cast<void (*)(int32)>(entry("vqsimTapSetCapture"))) {
        setCapture(0);
    } else {
        vqframeSetTapTestSwitch(0);
    }
    if (auto clear = reinterpret_cast<void (*)()>(entry("vqsimTapClear"))) clear();
}

}  // namespace

extern "C" void vqsimReset(void) {
    using namespace nVQTASKSVC100;
    // Nothing injected or failing may touch the clearing itself.
    vqsimFailAllocation(0);
    vqsimClearInjections();
    vqsimJournalEnable(0);
    resetCapture();
    resetTasks();
    resetEvents();
    vqsimJournalClear();
    resetAttributeControl();
    resetStatusTexts();
    // Devices and what they hold.
    vqsimCalReset();
    vqsimCapabilitiesReset();
    resetDeviceProperties();
    resetDeviceOperationCounts();
    vqsimClearTEDS();
    vqsimPowerUpStatesClear();
    vqsimNetworkDevicesClear();
    vqsimRoutesClear();
    resetSwitches();
    resetChassisSync();
    // Stores.
    resetConfigStore();
    vqsimClearScales();
    // The other stand-ins' journals and test control.
    vqsimWatchFreedBlocks(nullptr, 0);
    vqsimPackageEventClear();
    vqsimLogEventClear();
    vqsimTraceJournalClear();
    vqsimSetEvalCheckResult(1);
}
