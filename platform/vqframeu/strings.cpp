// String functions of the framework.
#include "vqframe_strings.h"

#include "task_internal.h"

#include <wctype.h>

namespace nVQTASKSVC100 {

void filterWhiteSpaceW(nVQSTRING100::tCaseInsensitiveBasicString& text, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("filterWhiteSpaceW", status)) return;
    if (text.allocationFailed()) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return;
    }
    wchar_t* data = text.data();
    const size_t n = text.size();
    size_t out = 0;
    // Each comma-separated entry is trimmed and moved down; the text only shrinks.
    for (size_t begin = 0; begin <= n;) {
        size_t end = begin;
        while (end < n && data[end] != L',') ++end;
        size_t first = begin, last = end;
        while (first < last && iswspace(data[first])) ++first;
        while (last > first && iswspace(data[last - 1])) --last;
        for (size_t i = first; i < last; ++i) data[out++] = data[i];
        if (end < n) data[out++] = L',';
        begin = end + 1;
    }
    text.truncate(out);
}

}  // namespace nVQTASKSVC100
