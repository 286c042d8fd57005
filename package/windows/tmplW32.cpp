// Entry point of vqcbindu.dll: turns the system's attach and detach
// notifications into package events for mkMain, and logs each to the
// platform's package event log.
#include <windows.h>

#include "vqplat.h"
#include "main.h"

namespace {

const char kLibraryName[] = "vqcbindu.dll";
const char kBuildText[] = "18.5.0f0 " __DATE__ " " __TIME__ " release";

bool gModuleAttached = false;   // event 0 succeeded
bool gProcessAttached = false;  // event 2 succeeded
char gModuleFileName[MAX_PATH];

void logPackageEvent(int32 event) {
    pkgModulePackageEventLog(event, kLibraryName, kBuildText, "mkMain", &mkMain);
}

void logAttachFailure(HINSTANCE module, const char* location, const char* message, int32 status) {
    DWORD n = GetModuleFileNameA(module, gModuleFileName, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) lstrcpynA(gModuleFileName, "Unknown", MAX_PATH);
    _palLogEvent("mkpkg32u", location, 10, "", message, gModuleFileName, status);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    switch (reason) {
        case DLL_PROCESS_ATTACH: {
            gModuleAttached = false;
            gProcessAttached = false;
            logPackageEvent(0);
            int32 status = mkMain(0);
            if (status >= 0) {
                gModuleAttached = true;
                logPackageEvent(2);
                status = mkMain(2);
                if (status >= 0) {
                    gProcessAttached = true;
                    return TRUE;
                }
            }
            logAttachFailure(module, ".\\source\\package\\windows\\tmplW32:84 - ",
                             "DllMain(DLL_PROCESS_ATTACH) of %s failed with status %d\n", status);
            return FALSE;
        }
        case DLL_THREAD_ATTACH: {
            int32 status = mkMain(4);
            if (status < 0) {
                logAttachFailure(module, ".\\source\\package\\windows\\tmplW32:94 - ",
                                 "DllMain(DLL_THREAD_ATTACH) of %s failed with status %d\n", status);
                return FALSE;
            }
            return TRUE;
        }
        case DLL_THREAD_DETACH:
            mkMain(5);
            return TRUE;
        case DLL_PROCESS_DETACH:
            if (gProcessAttached) {
                mkMain(3);
                logPackageEvent(3);
            }
            if (gModuleAttached) {
                mkMain(1);
                logPackageEvent(1);
            }
            return TRUE;
        default:
            return TRUE;
    }
}
