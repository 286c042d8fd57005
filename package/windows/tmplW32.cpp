// Entry point of vqcbindu.dll: turns the system's attach and detach
// notifications into package events for mkMain, and logs each to the
// platform's package event log.
#include <windows.h>

#include "vqplat.h"
#include "main.h"

namespace {

const char kLibraryName[] = "vqcbindu.dll";
const char kBuildText[] = "18.5.0f0 " __DATE__ " " __TIME__ " release";

bool gModuleAttached = false;   // the module attach succeeded
bool gProcessAttached = false;  // the process attach succeeded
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
            logPackageEvent(kPackageModuleAttach);
            int32 status = mkMain(kPackageModuleAttach);
            if (status >= 0) {
                gModuleAttached = true;
                logPackageEvent(kPackageProcessAttach);
                status = mkMain(kPackageProcessAttach);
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
            int32 status = mkMain(kPackageThreadAttach);
            if (status < 0) {
                logAttachFailure(module, ".\\source\\package\\windows\\tmplW32:94 - ",
                                 "DllMain(DLL_THREAD_ATTACH) of %s failed with status %d\n", status);
                return FALSE;
            }
            return TRUE;
        }
        case DLL_THREAD_DETACH:
            mkMain(kPackageThreadDetach);
            return TRUE;
        case DLL_PROCESS_DETACH:
            if (gProcessAttached) {
                mkMain(kPackageProcessDetach);
                logPackageEvent(kPackageProcessDetach);
            }
            if (gModuleAttached) {
                mkMain(kPackageModuleDetach);
                logPackageEvent(kPackageModuleDetach);
            }
            return TRUE;
        default:
            return TRUE;
    }
}
