// The parts of vqsimReset that live beside the state they put back; each takes
// its own lock. simulation_reset.cpp calls them in order.
#pragma once

namespace nVQTASKSVC100 {

// Clears every live task as MAPIDestroyTask does (their events go with
// them), removes the control hook and gives back the addresses kept.
void resetTasks();
// Forgets the done statuses injected for tasks and ends the firing and clock
// threads once what is queued is fired (the next event makes them again).
void resetEvents();
// The next attribute list comes back as the framework makes it.
void resetAttributeControl();
// Every device property back to its default (made again on first use).
void resetDeviceProperties();
// The resets and self-tests counted per device back to 0.
void resetDeviceOperationCounts();
// The configuration store back in the environment's directory (whose file
// is left as it is, as a new process finds it), its writes no longer made to
// fail, its lock held by no test control and waited for as long as at first.
void resetConfigStore();
// Every switch back to its default topology, relays open, counts 0.
void resetSwitches();
// No chassis cable laid, no connection configured, no session open.
void resetChassisSync();
// The status texts of the other languages, made again on first use.
void resetStatusTexts();

}  // namespace nVQTASKSVC100
