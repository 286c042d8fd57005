// vqsimReset: the whole simulation back as a new process has it. The tasks
// go first, so that nothing a task holds (events, readers, writers) outlives
// the stores it refers to; then every store, device and test control.
#include "simulation_reset.h"

#include "vqsim.h"

extern "C" void vqsimReset(void) {
    using namespace nVQTASKSVC100;
    // Nothing injected or failing may touch the clearing itself.
    vqsimFailAllocation(0);
    vqsimClearInjections();
    vqsimJournalEnable(0);
    vqsimTapSetCapture(0);
    vqsimTapClear();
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
    // Acquisition.
    vqsimSampleRegisterBits(0);
    // The other stand-ins' journals and test control.
    vqsimWatchFreedBlocks(nullptr, 0);
    vqsimPackageEventClear();
    vqsimLogEventClear();
    vqsimTraceJournalClear();
    vqsimSetEvalCheckResult(1);
}
