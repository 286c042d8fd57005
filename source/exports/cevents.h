// What the event callbacks give the rest of the library: window clean-up at
// thread detach and unload, and the end of a cleared task's deliveries.
#pragma once

#include <stdint.h>

namespace nVQCBIND100 {

// Destroys a callback window of the calling thread, dropping the events still
// queued for it and releasing the marks of its queued release messages.
void destroyEventWindow(void* window);
// Posts a message to a callback window; false when the post failed or the
// window is being destroyed. Its destruction first closes it to posters and
// then drains what was posted, so no message stays queued for a window that
// is gone, holding a reference or a mark.
bool postToCallbackWindow(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// At unload: the callback windows other threads still have get the default
// window procedure, and the events queued for them are dropped.
void detachEventWindowsAtUnload();
// After the framework destroyed a task for a clear: none of its callbacks
// starts again, whether fired, repeating or queued, also once its mark is
// released; returns once the callbacks of the task that other threads have
// begun have ended (from inside a callback, only once the posts of their
// messages have ended: their callbacks are not waited for).
void endDeliveriesOfClearedTask(void* task);
// After a stop, unreserve or abort marked a task: returns once the deliveries
// of the task that other threads had begun (callbacks, and posts of their
// messages) have ended, so that none starts after the request returned and
// every message posted for the task is queued ahead of its release message;
// from inside a callback it waits for those posts only.
void waitForDeliveriesOfMarkedTask(void* task);

}  // namespace nVQCBIND100
