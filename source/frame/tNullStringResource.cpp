/*
 * Turns a category and its numbers into strings such as "5:-200:7" instead of looking up texts.
 * Both numeric getText overloads pack their arguments into an array and share appendNumbers, while
 * getTextForString passes its text through. Each appends to out and returns 1 when its text is
 * complete, otherwise 0.
 */
#include "tNullStringResource.h"

#include "cutility.h"

namespace nVQCBIND100 {
namespace {

// Appends "a:b[:c]" with each number formatted through its own C status record.
int32 appendNumbers(const int32* numbers, int count, tStatus2& status, tCaseInsensitiveBasicString& out,
                    const tRaiseSite& site) {
    if (status.isFatal()) return 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !out.push_back(L':')) {
            raise(status, site);
            return 0;
        }
        tCaseInsensitiveBasicString digits;
        withCStatusRecord(status, [&](tCStatusRecord& record) { formatInt32Wide(numbers[i], digits, record); });
        // Parts appended earlier stay in out on a failing return, so callers must go by the result
        // and not by whether out is empty.
        if (status.isFatal()) return 0;
        if (!out.append(digits.c_str())) {
            raise(status, site);
            return 0;
        }
    }
    return 1;
}

}  // namespace

const nVQOBJRT100::tClass* tNullStringResource::classObject() { return &nullStringResourceClass(); }

void* tNullStringResource::___CPPKRLDynamicCast(const nVQOBJRT100::tClass* target) {
    if (target == classObject()) return this;
    // The result travels as void*, so the pointer must be converted to the interface here, where
    // the compiler still knows both types.
    if (target == nVQERRRES100::iStringResource::classObject()) return static_cast<nVQERRRES100::iStringResource*>(this);
    return nullptr;
}

int32 tNullStringResource::getText(uInt32 category, int32 first, int32 second, tStatus2& status,
                                   tCaseInsensitiveBasicString& out) {
    // Categories 0 and 1 have no text: the result is 0 with nothing raised, so 0 alone does not
    // mean an error.
    if (status.isFatal() || category <= 1) return 0;
    const int32 numbers[3] = {int32(category), first, second};
    return appendNumbers(numbers, 3, status, out, nRaiseSite::kNullStringThreeNumbers);
}

int32 tNullStringResource::getText(uInt32 category, int32 number, tStatus2& status,
                                   tCaseInsensitiveBasicString& out) {
    if (status.isFatal() || category <= 1) return 0;
    const int32 numbers[2] = {int32(category), number};
    return appendNumbers(numbers, 2, status, out, nRaiseSite::kNullStringTwoNumbers);
}

int32 tNullStringResource::getTextForString(const tCaseInsensitiveBasicString& text, tStatus2& status,
                                            tCaseInsensitiveBasicString& out) {
    if (status.isFatal()) return 0;
    if (!out.append(text.c_str())) {
        raise(status, nRaiseSite::kNullStringText);
        return 0;
    }
    return 1;
}

}  // namespace nVQCBIND100
