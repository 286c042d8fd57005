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
// From the clear of a task on: none of its callbacks runs again, whether
// fired, repeating or queued, also once its mark is released.
void dropEventsOfClearedTask(void* task);

}  // namespace nVQCBIND100
