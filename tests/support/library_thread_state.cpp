// unit_tests links the library's internals in: the isolation listener gives
// the main thread's state in the library back between tests, as a thread's
// detach does, instead of settling it on a known failure.
#include "isolation.h"
#include "libraryState.h"
#include "tTlsManager.h"

namespace {

void releaseThreadState() {
    nVQCBIND100::destroyThreadCallbackWindow();
    nVQSTATUS100::tStatus2 status;
    nVQCBIND100::tlsManager().releaseThreadRecords(status);
}

[[maybe_unused]] const bool gRegistered = (nVQTEST::setThreadStateSettler(releaseThreadState), true);

}  // namespace
