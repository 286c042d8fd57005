// The framework's string helpers: white-space filter, list split with ranges,
// list join.
#include "task_internal.h"
#include "vqframe_channels_internal.h"
#include "vqframe_strings.h"

#include <wctype.h>

namespace nVQTASKSVC100 {
namespace {

// The ASCII range here (the runtime's iswspace looks up the locale at every
// call), any other character by iswspace.
bool isSpace(wchar_t c) {
    if (c < 0x80) return c == L' ' || (c >= L'\t' && c <= L'\r');
    return iswspace(c) != 0;
}

// The longest run of decimal digits that ends at end (text[begin, end)); its
// start, or end when there is none.
size_t digitsStart(const wchar_t* text, size_t begin, size_t end) {
    size_t i = end;
    while (i > begin && text[i - 1] >= L'0' && text[i - 1] <= L'9') --i;
    return i;
}

bool parseNumber(const wchar_t* text, size_t begin, size_t end, uInt32& value) {
    if (begin == end || end - begin > 9) return false;
    uInt32 v = 0;
    for (size_t i = begin; i < end; ++i) {
        if (text[i] < L'0' || text[i] > L'9') return false;
        v = v * 10 + uInt32(text[i] - L'0');
    }
    value = v;
    return true;
}

bool appendNumbered(const wchar_t* prefix, size_t prefixLength, uInt32 number, nVQSTRING100::tWideStringVector& out) {
    nVQSTRING100::tCaseInsensitiveBasicString name(prefix, prefixLength);
    wchar_t digits[kDecimalDigits];
    name.append(digits, decimalText(number, digits));
    return !name.allocationFailed() && out.push_back(std::move(name));
}

// One entry (trimmed, not empty): a name or a range "<prefix><a>:<b>".
int32 expandEntry(const wchar_t* text, size_t begin, size_t end, nVQSTRING100::tWideStringVector& out) {
    size_t colon = end;
    for (size_t i = begin; i < end; ++i)
        if (text[i] == L':') colon = i;
    if (colon == end) {
        nVQSTRING100::tCaseInsensitiveBasicString name(text + begin, end - begin);
        if (name.allocationFailed() || !out.push_back(std::move(name))) return kVQFrameErrorOutOfMemory;
        return 0;
    }
    size_t firstDigits = digitsStart(text, begin, colon);
    uInt32 first = 0, last = 0;
    if (firstDigits == colon || !parseNumber(text, firstDigits, colon, first) ||
        !parseNumber(text, colon + 1, end, last))
        return kVQFrameErrorInvalidListString;
    uInt32 count = (first <= last ? last - first : first - last) + 1;
    if (count > kMaxRangeEntries) return kVQFrameErrorInvalidListString;
    for (uInt32 k = 0; k < count; ++k) {
        uInt32 number = first <= last ? first + k : first - k;
        if (!appendNumbered(text + begin, firstDigits - begin, number, out)) return kVQFrameErrorOutOfMemory;
    }
    return 0;
}

}  // namespace

size_t decimalText(uInt32 number, wchar_t (&out)[kDecimalDigits]) {
    size_t count = 0;
    do {
        out[count++] = wchar_t(L'0' + number % 10);
        number /= 10;
    } while (number);
    for (size_t i = 0; i < count / 2; ++i) {
        const wchar_t c = out[i];
        out[i] = out[count - 1 - i];
        out[count - 1 - i] = c;
    }
    return count;
}

int32 expandListW(const wchar_t* text, size_t n, nVQSTRING100::tWideStringVector& out) {
    size_t start = 0;
    while (start <= n) {
        size_t comma = start;
        while (comma < n && text[comma] != L',') ++comma;
        size_t b = start, e = comma;
        while (b < e && isSpace(text[b])) ++b;
        while (e > b && isSpace(text[e - 1])) --e;
        if (b < e) {
            int32 code = expandEntry(text, b, e, out);
            if (code) return code;
        }
        start = comma + 1;
    }
    return 0;
}

void filterWhiteSpaceW(nVQSTRING100::tCaseInsensitiveBasicString& text, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("filterWhiteSpaceW", status)) return;
    if (text.allocationFailed()) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return;
    }
    wchar_t* data = text.data();
    const size_t n = text.size();
    size_t out = 0;
    // Each comma-separated entry is trimmed and moved down; the text only
    // shrinks, so nothing is allocated.
    for (size_t begin = 0; begin <= n;) {
        size_t end = begin;
        while (end < n && data[end] != L',') ++end;
        size_t first = begin, last = end;
        while (first < last && isSpace(data[first])) ++first;
        while (last > first && isSpace(data[last - 1])) --last;
        for (size_t i = first; i < last; ++i) data[out++] = data[i];
        if (end < n) data[out++] = L',';
        begin = end + 1;
    }
    text.truncate(out);
}

namespace {

void splitList(const char* operation, const nVQSTRING100::tCaseInsensitiveBasicString& text,
               nVQSTRING100::tWideStringVector& entries, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter(operation, status)) return;
    entries.clear();
    int32 code = text.allocationFailed() ? int32(kVQFrameErrorOutOfMemory) : expandListW(text.c_str(), text.size(), entries);
    if (code) {
        entries.clear();
        VQFRAME_RAISE(status, code);
    }
}

}  // namespace

void cpStringWcToVector(const nVQSTRING100::tCaseInsensitiveBasicString& text, nVQSTRING100::tWideStringVector& entries,
                        nVQSTATUS100::tStatus2& status) {
    splitList("cpStringWcToVector", text, entries, status);
}

void parseColonSyntaxStringToVectorW(const nVQSTRING100::tCaseInsensitiveBasicString& text,
                                     nVQSTRING100::tWideStringVector& entries, nVQSTATUS100::tStatus2& status) {
    splitList("parseColonSyntaxStringToVectorW", text, entries, status);
}

void parseColonSyntaxStringToListW(const nVQSTRING100::tCaseInsensitiveBasicString& text,
                                   nVQSTRING100::tWideStringList& entries, nVQSTATUS100::tStatus2& status) {
    splitList("parseColonSyntaxStringToListW", text, entries, status);
}

namespace {

void joinNames(const nVQSTRING100::tWideStringVector& names, nVQSTRING100::tCaseInsensitiveBasicString& text,
               nVQSTATUS100::tStatus2& status) {
    text.clear();
    for (size_t i = 0; i < names.size(); ++i) {
        if (i) text.append(L", ", 2);
        text.append(names[i]);
    }
    if (text.allocationFailed() || names.allocationFailed()) VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
}

}  // namespace

void cpListToStringW(const nVQSTRING100::tWideStringList& list, nVQSTRING100::tCaseInsensitiveBasicString& text,
                     nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("cpListToStringW", status)) return;
    joinNames(list, text, status);
}

void cpVectorToStringWc(const nVQSTRING100::tWideStringVector& names, nVQSTRING100::tCaseInsensitiveBasicString& text,
                        nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("cpVectorToStringWc", status)) return;
    joinNames(names, text, status);
}

}  // namespace nVQTASKSVC100
