// What the event callbacks give the rest of the library: window clean-up at
// thread detach and unload, and the end of a cleared task's deliveries.
#pragma once

namespace nVQCBIND100 {

// Destroys a callback window of the calling thread, dropping the events still
// queued for it and releasing the marks of its queued release messages.
void destroyEventWindow(void* window);
// At unload: the callback windows other threads still have get the default
// window procedure, and the events queued for them are dropped.
void detachEventWindowsAtUnload();
// After the framework destroyed a task for a clear: none of its callbacks
// starts again, whether fired, repeating or queued, also once its mark is
// released; returns once the callbacks of the task that other threads have
// begun have ended (at once when called from inside a callback).
void endDeliveriesOfClearedTask(void* task);

}  // namespace nVQCBIND100
