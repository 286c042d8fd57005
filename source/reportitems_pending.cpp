// Raising with report items. The status descriptions that carry the items are
// not available in this build yet: the code and its source are raised and the
// items are not attached.
#include "cutility.h"

namespace nVQCBIND100 {

void raiseWithReportItems(tStatus2& status, int32 code, const char* sourceFile, uInt32 line, const tReportItem*,
                          size_t) {
    raise(status, code, sourceFile, line);
}

}  // namespace nVQCBIND100
