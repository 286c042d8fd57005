// Event callbacks: the hidden window class on which synchronous callbacks are
// delivered to the thread that registered them.
#include <windows.h>

#include "eventRegistries.h"
#include "libraryState.h"

namespace nVQCBIND100 {

const char kEventWindowClassName[] = "ORVELCAPIWNDCLASS";

namespace {

bool gClassRegistered = false;

LRESULT CALLBACK eventWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kReleaseClearedTaskMessage) {
        releaseClearedTask(reinterpret_cast<void*>(wParam));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int32 registerEventWindowClass() {
    WNDCLASSA windowClass = {};
    windowClass.style = 0;
    windowClass.lpfnWndProc = eventWindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 4;
    windowClass.hInstance = static_cast<HINSTANCE>(mainProgramModule());
    windowClass.lpszClassName = kEventWindowClassName;
    if (!RegisterClassA(&windowClass)) return 0;
    gClassRegistered = true;
    return 1;
}

bool eventWindowClassRegistered() { return gClassRegistered; }

void unregisterEventWindowClass() {
    UnregisterClassA(kEventWindowClassName, nullptr);
    gClassRegistered = false;
}

}  // namespace nVQCBIND100
