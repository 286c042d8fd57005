// The library's module: its static objects, in the order they must be built
// (and, reversed, destroyed), and the handler of the package events.
#include "main.h"

#include <windows.h>

#include "cevents.h"
#include "eventRegistries.h"
#include "libraryState.h"
#include "status.h"
#include "tNullStringResource.h"
#include "tTlsManager.h"

namespace nVQCBIND100 {
namespace {


nVQOBJRT100::tObject* createNullStringResource() { return new tNullStringResource(); }
void destroyNullStringResource(nVQOBJRT100::tObject* object) { delete object; }

// Built in this order before the entry point's first call.
tClearedTaskSet gClearedTasks;
tSyncCallbackRegistry gSyncCallbacks;
nVQOBJRT100::tClassImplementation gNullStringResourceClass(tNullStringResource::kClassName, createNullStringResource,
                                                           destroyNullStringResource);
tTlsManager gTlsManager;

HMODULE gMainProgramModule = nullptr;

void* slotValue(uInt32 slot) {
    return slot == tTlsManager::kUnallocated || slot == tTlsManager::kAllocationFailed ? nullptr : TlsGetValue(slot);
}

int32 processAttach() {
    tStatus2 status;
    gTlsManager.allocateTlsSlots(status);
    gMainProgramModule = GetModuleHandleA(nullptr);
    if (!gMainProgramModule) raise(status, nRaiseSite::kMainNoProgramModule);
    if (status.isNotFatal() && registerEventWindowClass() == 0) raise(status, nRaiseSite::kMainWindowClass);
    if (status.isFatal()) {
        // The system does not send a process detach that runs event 3 after a
        // failed attach, so give back the slots taken so far here; repeated
        // failed loads would otherwise use up the process's slots.
        tStatus2 dropped;
        gTlsManager.freeTlsSlots(dropped);
        gMainProgramModule = nullptr;
    }
    return status.getCode();
}

int32 processDetach() {
    tStatus2 status;
    if (eventWindowClassRegistered()) {
        destroyThreadCallbackWindow();
        detachEventWindowsAtUnload();
        unregisterEventWindowClass();
    }
    gTlsManager.freeTlsSlots(status);
    gMainProgramModule = nullptr;
    return status.getCode();
}

int32 threadDetach() {
    tStatus2 status;
    releaseThreadSyncCallbacks();
    destroyThreadCallbackWindow();
    gTlsManager.releaseThreadRecords(status);
    return status.getCode();
}

}  // namespace

tClearedTaskSet& clearedTasks() { return gClearedTasks; }
tSyncCallbackRegistry& syncCallbacks() { return gSyncCallbacks; }
tTlsManager& tlsManager() { return gTlsManager; }
nVQOBJRT100::tClassImplementation& nullStringResourceClass() { return gNullStringResourceClass; }
void* mainProgramModule() { return gMainProgramModule; }

void* threadCallbackWindow() { return slotValue(gTlsManager.callbackWindowSlot()); }

void setThreadCallbackWindow(void* window) {
    uInt32 slot = gTlsManager.callbackWindowSlot();
    if (slot != tTlsManager::kUnallocated && slot != tTlsManager::kAllocationFailed) TlsSetValue(slot, window);
}

void destroyThreadCallbackWindow() {
    if (void* window = threadCallbackWindow()) {
        setThreadCallbackWindow(nullptr);
        destroyEventWindow(window);
    }
}

}  // namespace nVQCBIND100

int32 mkMain(int32 event) {
    using namespace nVQCBIND100;
    switch (event) {
        case kPackageProcessAttach:
            return processAttach();
        case kPackageProcessDetach:
            return processDetach();
        case kPackageThreadDetach:
            return threadDetach();
        default:
            return 0;
    }
}
