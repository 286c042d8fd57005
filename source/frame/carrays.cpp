#include "cutility.h"

#include <string.h>

namespace nVQCBIND100 {

uInt32 copyElementsToCallerArray(const void* elements, size_t count, size_t elementSize, void* array, uInt32 size,
                                 tStatus2& status) {
    if (!array || size == 0) return uInt32(count);
    if (uInt64(size) >= uInt64(count)) {
        if (count) memcpy(array, elements, count * elementSize);
        return 0;
    }
    const tReportItem items[] = {uInt32ReportItem(kKeyNeededElements, uInt32(count)), uInt32ReportItem(kKeyGivenSize, size)};
    raiseWithReportItems(status, nRaiseSite::kCallerArrayTooSmall, items, 2);
    return 0;
}

void raiseNullCallerArray(tStatus2& status) {
    const tReportItem items[] = {uInt32ReportItem(kKeyArgumentPosition, 1)};
    raiseWithReportItems(status, nRaiseSite::kNullCallerArray, items, 1);
}

int32 copyStringListToCallerString(const tWideStringVector& names, char* buffer, uInt32 size, bool& sizeQuery,
                                   tStatus2& status) {
    if (status.isFatal()) return 0;  // a failed get writes nothing into the buffer
    if (names.empty()) {
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    static const wchar_t kSeparator[] = L", ";
    const size_t separatorLength = 2;
    size_t total = 0;
    for (const tCaseInsensitiveBasicString& name : names) total += name.size() + separatorLength;
    tCaseInsensitiveBasicString joined;
    bool built = joined.reserve(total);
    for (size_t i = 0; built && i < names.size(); ++i) {
        if (i > 0) built = joined.append(kSeparator, separatorLength);
        if (built) built = joined.append(names[i]);
    }
    // A join that could not be built never reaches the caller as the list.
    if (!built || joined.allocationFailed()) {
        raiseCode(status, kErrorOutOfMemory);
        return 0;
    }
    int32 needed = copyWideToCallerString(joined, buffer, size, sizeQuery, status);
    return status.isNotFatal() && sizeQuery ? needed : 0;
}

}  // namespace nVQCBIND100
