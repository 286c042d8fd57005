// Raising with report items: a generic status description built on the stack,
// filled in the order given, handed to the raise and destroyed.
#include "cutility.h"

namespace nVQCBIND100 {

void raiseWithReportItems(tStatus2& status, int32 code, const char* sourceFile, uInt32 line, const tReportItem* items,
                          size_t itemCount) {
    if (!status.admits(code)) return;
    nVQGENSTAT_1_0::tGenericStatusDescription description;
    for (size_t i = 0; i < itemCount; ++i) {
        if (items[i].isSigned) {
            addLongReportItem(description, items[i].key, int32(items[i].value));
        } else {
            addULongReportItem(description, items[i].key, uInt32(items[i].value));
        }
    }
    raise(status, code, sourceFile, line, &description);
}

}  // namespace nVQCBIND100
