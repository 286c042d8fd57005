// The calling thread's callback window as the event registration makes it,
// and the messages queued for it (unit tests of the library's internals).
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "eventRegistries.h"
#include "libraryState.h"

// A callback window for the calling thread, as the event registration makes it.
inline HWND makeCallbackWindow() {
    HWND window = CreateWindowExA(0, "ORVELCAPIWNDCLASS", "ORVELCAPILIBRARY", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(window, nullptr);
    nVQCBIND100::setThreadCallbackWindow(window);
    return window;
}

struct tQueued {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Takes the messages queued for window, in order, dispatching each; before
// each dispatch notes whether task was marked.
inline std::vector<tQueued> pump(HWND window, void* task = nullptr, std::vector<bool>* markedBefore = nullptr) {
    std::vector<tQueued> seen;
    MSG message;
    while (PeekMessageA(&message, window, 0, 0, PM_REMOVE)) {
        seen.push_back({message.message, message.wParam, message.lParam});
        if (markedBefore) markedBefore->push_back(nVQCBIND100::isTaskCleared(task));
        DispatchMessageA(&message);
    }
    return seen;
}

