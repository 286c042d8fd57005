#include "cutility.h"

#include "vqcasefold.h"
#include "vqframe_strings.h"

#include <windows.h>

#include <string.h>

namespace nVQCBIND100 {

namespace {

// Conversion in the ANSI code page: measure (the count includes the NUL),
// allocate count + 1 units, convert, take the units up to the first NUL.
// Measure and Convert wrap the system's two services with one signature.
template <class From, class To, class Measure, class Convert>
void convertInAnsiCodePage(const nVQSTRING100::tBasicString<From>& source, nVQSTRING100::tBasicString<To>& target,
                           tCStatusRecord& record, const tRaiseSite& measureFailure,
                           const tRaiseSite& allocationFailure, Measure measure, Convert convert) {
    if (record.code < 0) return;
    if (source.empty()) {
        target.clear();
        return;
    }
    int count = measure(source.c_str());
    if (count <= 0) {
        setCStatusRecord(record, measureFailure);
        return;
    }
    size_t units = size_t(count) + 1;
    To* block = static_cast<To*>(_memNewUsingCRT(units * sizeof(To), 0, nullptr));
    if (!block) {
        setCStatusRecord(record, allocationFailure);
        return;
    }
    int written = convert(source.c_str(), block, int(units));
    if (written <= 0) block[0] = 0;
    block[units - 1] = 0;
    bool assigned = target.assign(block, nVQSTRING100::tBasicString<To>::lengthOf(block));
    _memDelete(block);
    // A result that could not be stored is no result.
    if (!assigned) setCStatusRecord(record, allocationFailure);
}

// Copies n bytes and a NUL into the caller's buffer.
void copyWithNul(const char* text, size_t n, char* buffer) {
    memcpy(buffer, text, n);
    buffer[n] = 0;
}

// The size query shared by both copies: the needed size, 0 for an empty text.
int32 answerSizeQuery(size_t n, bool& sizeQuery) {
    sizeQuery = true;
    return n == 0 ? 0 : int32(n + 1);
}

bool isSizeQuery(const char* buffer, uInt32 size) { return !buffer || size == 0; }

}  // namespace

void convertNarrowToWide(const tNarrowString& narrow, tCaseInsensitiveBasicString& wide, tCStatusRecord& record) {
    convertInAnsiCodePage(
        narrow, wide, record, nRaiseSite::kMeasureWide, nRaiseSite::kAllocateWide,
        [](const char* text) { return MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0); },
        [](const char* text, wchar_t* out, int units) { return MultiByteToWideChar(CP_ACP, 0, text, -1, out, units); });
}

void convertWideToNarrow(const tCaseInsensitiveBasicString& wide, tNarrowString& narrow, tCStatusRecord& record) {
    convertInAnsiCodePage(
        wide, narrow, record, nRaiseSite::kMeasureNarrow, nRaiseSite::kAllocateNarrow,
        [](const wchar_t* text) { return WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr); },
        [](const wchar_t* text, char* out, int bytes) {
            return WideCharToMultiByte(CP_ACP, 0, text, -1, out, bytes, nullptr, nullptr);
        });
}

void convertToWideString(const tNarrowString& narrow, tCaseInsensitiveBasicString& wide, tStatus2& status) {
    withCStatusRecord(status, [&](tCStatusRecord& record) { convertNarrowToWide(narrow, wide, record); });
}

void convertToNarrowString(const tCaseInsensitiveBasicString& wide, tNarrowString& narrow, tStatus2& status) {
    withCStatusRecord(status, [&](tCStatusRecord& record) { convertWideToNarrow(wide, narrow, record); });
}

void cStringToWideString(const char* text, tCaseInsensitiveBasicString& wide, tStatus2& status) {
    if (status.isFatal()) return;
    if (!text || !*text) {
        wide.clear();
        return;
    }
    tNarrowString narrow(text, strlen(text));
    if (narrow.allocationFailed()) {
        raiseCode(status, kErrorOutOfMemory);
        wide.clear();
        return;
    }
    convertToWideString(narrow, wide, status);
}

void cStringToNewWideString(const char* text, tCaseInsensitiveBasicString& wide, tStatus2& status) {
    if (wide.allocationFailed() && status.isNotFatal()) raiseCode(status, kErrorOutOfMemory);
    cStringToWideString(text, wide, status);
}

void cStringToFilteredWideString(const char* text, tCaseInsensitiveBasicString& wide, tStatus2& status) {
    cStringToNewWideString(text, wide, status);
    nVQTASKSVC100::filterWhiteSpaceW(wide, status);
}

int32 copyWideToCallerString(const tCaseInsensitiveBasicString& wide, char* buffer, uInt32 size, bool& sizeQuery,
                             tStatus2& status) {
    if (status.isFatal()) return 0;
    tNarrowString narrow;
    convertToNarrowString(wide, narrow, status);
    if (status.isFatal()) return 0;  // no text to measure or copy
    size_t n = narrow.size();
    if (isSizeQuery(buffer, size)) return answerSizeQuery(n, sizeQuery);
    if (uInt64(n) + 1 > uInt64(size)) {
        const tReportItem items[] = {int32ReportItem(kKeyNeededSize, int32(n + 1)), uInt32ReportItem(kKeyGivenSize, size)};
        raiseWithReportItems(status, nRaiseSite::kCallerStringTooSmall, items, 2);
        return 0;
    }
    copyWithNul(narrow.c_str(), n, buffer);
    return 0;
}

int32 copyToCallerBuffer(const tCaseInsensitiveBasicString& wide, char* buffer, uInt32 size, bool& sizeQuery,
                         tStatus2& status) {
    tNarrowString narrow;
    convertToNarrowString(wide, narrow, status);
    size_t n = narrow.size();
    if (isSizeQuery(buffer, size)) return answerSizeQuery(n, sizeQuery);
    if (uInt64(n) + 1 > uInt64(size)) {
        if (status.code == 0) raise(status, nRaiseSite::kCallerStringTruncated);
        n = size - 1;
    }
    copyWithNul(narrow.c_str(), n, buffer);
    return 0;
}

void checkAllocation(const tCaseInsensitiveBasicString& text, tStatus2& status, const tRaiseSite& site) {
    if (text.allocationFailed() && status.isNotFatal()) raise(status, site);
}

void checkListAllocation(const tWideStringList& list, tStatus2& status) {
    for (const tCaseInsensitiveBasicString& name : list)
        if (name.allocationFailed()) raise(status, nRaiseSite::kStringListAttributeEntry);
    if (list.allocationFailed()) raise(status, nRaiseSite::kStringListAttributeList);
}

// ---- Comparison ----

namespace {

using nCaseFold::kMaxFoldUnits;

// The folding of one unit; units outside the ranges stand for themselves.
struct tFolded {
    wchar_t units[kMaxFoldUnits];
    unsigned count;
    bool inTables;
};

tFolded foldUnit(wchar_t unit) {
    tFolded folded{{unit}, 1, false};
    uInt16 value = uInt16(unit);
    for (const nCaseFold::tFoldRange& range : nCaseFold::kRanges) {
        if (value < range.first || value > range.last) continue;
        const uint16_t* entry = range.entries + size_t(value - range.first) * range.width;
        folded.count = 0;
        while (folded.count < range.width && entry[folded.count]) {
            folded.units[folded.count] = wchar_t(entry[folded.count]);
            ++folded.count;
        }
        folded.inTables = true;
        break;
    }
    return folded;
}

// Whether the folding equals the next units of [at, end) as they stand.
bool foldingMatches(const tFolded& folded, const wchar_t* at, const wchar_t* end) {
    if (size_t(end - at) < folded.count) return false;
    for (unsigned i = 0; i < folded.count; ++i)
        if (at[i] != folded.units[i]) return false;
    return true;
}

// One side of the full comparison: its folded units, refilled unit by unit.
struct tFoldingCursor {
    const wchar_t* at;
    const wchar_t* end;
    tFolded buffer{{0}, 0, false};
    unsigned used = 0;

    // False when the side is used up.
    bool ready() {
        if (used < buffer.count) return true;
        if (at == end) return false;
        buffer = foldUnit(*at++);
        used = 0;
        return true;
    }
    uInt16 current() const { return uInt16(buffer.units[used]); }
};

int32 compareFolded(const wchar_t* first, const wchar_t* firstEnd, const wchar_t* second, const wchar_t* secondEnd) {
    tFoldingCursor a{first, firstEnd};
    tFoldingCursor b{second, secondEnd};
    for (;;) {
        if (!a.ready()) return b.ready() ? -1 : 0;
        if (!b.ready()) return 1;
        if (a.current() != b.current()) return a.current() < b.current() ? -1 : 1;
        ++a.used;
        ++b.used;
    }
}

}  // namespace

int32 compareWideCaseInsensitive(const wchar_t* first, const wchar_t* firstEnd, const wchar_t* second,
                                 const wchar_t* secondEnd) {
    for (;;) {
        if (first == firstEnd) return second == secondEnd ? 0 : -1;
        if (second == secondEnd) return 1;
        if (*first == *second) {
            ++first;
            ++second;
            continue;
        }
        // S: the side with the smaller unit, L: the other.
        bool firstIsSmaller = uInt16(*first) < uInt16(*second);
        const wchar_t*& s = firstIsSmaller ? first : second;
        const wchar_t*& l = firstIsSmaller ? second : first;
        const wchar_t* sEnd = firstIsSmaller ? firstEnd : secondEnd;
        const wchar_t* lEnd = firstIsSmaller ? secondEnd : firstEnd;
        tFolded foldedS = foldUnit(*s);
        if (foldedS.inTables && foldingMatches(foldedS, l, lEnd)) {
            ++s;
            l += foldedS.count;
            continue;
        }
        bool sFoldsToItself = foldedS.count >= 1 && foldedS.units[0] == *s;
        if (sFoldsToItself) {
            tFolded foldedL = foldUnit(*l);
            if (foldingMatches(foldedL, s, sEnd)) {
                s += foldedL.count;
                ++l;
                continue;
            }
        }
        return compareFolded(first, firstEnd, second, secondEnd);
    }
}

// ---- Number formatters ----

namespace {

template <class Unsigned>
char* formatDecimal(char* buffer, Unsigned value) {
    char* out = buffer;
    do {
        *out++ = char('0' + value % 10);
        value /= 10;
    } while (value);
    *out = 0;
    for (char *low = buffer, *high = out - 1; low < high; ++low, --high) {
        char digit = *low;
        *low = *high;
        *high = digit;
    }
    return out;
}

}  // namespace

char* formatUnsignedDecimal(char* buffer, uInt32 value) { return formatDecimal(buffer, value); }

char* formatUnsigned64Decimal(char* buffer, uInt64 value) { return formatDecimal(buffer, value); }

void formatInt32Wide(int32 value, tCaseInsensitiveBasicString& wide, tCStatusRecord& record) {
    if (record.code < 0) return;
    char digits[12];
    char* text = digits;
    if (value < 0) *text++ = '-';
    uInt32 magnitude = value < 0 ? 0u - uInt32(value) : uInt32(value);
    char* end = formatUnsignedDecimal(text, magnitude);
    wide.clear();
    bool stored = true;
    for (const char* c = digits; c != end && stored; ++c) stored = wide.push_back(wchar_t(uInt8(*c)));
    // A text that could not be stored is reported, code only.
    if (!stored) setCStatusRecord(record, kErrorOutOfMemory, "", "", 0);
}

// ---- The single-terminal rule ----

void requireSingleTerminal(int32 propertyID, const char* terminal, tCaseInsensitiveBasicString& output,
                           tStatus2& status) {
    cStringToWideString(terminal, output, status);
    nVQTASKSVC100::filterWhiteSpaceW(output, status);
    const tRaiseSite& site = nRaiseSite::kMultipleTerminals;
    if (!isSingleTerminal(propertyID, output, site.file, site.line, status)) output.clear();
}

bool isSingleTerminal(int32 propertyID, const tCaseInsensitiveBasicString& filtered, const char* source,
                      uInt32 line, tStatus2& status) {
    tWideStringVector entries;
    nVQTASKSVC100::cpStringWcToVector(filtered, entries, status);
    if (status.isFatal() || entries.size() < 2) return true;
    tStatus2 temporary;
    nVQSTATUS100::tStatus2Description description(temporary);
    nVQSTATUS100::tPropertyIDReportable identifier(nVQSTATUS100::tPropertyID(propertyID), temporary);
    description.addReportItem(kKeyPropertyID, identifier, temporary);
    nVQSTATUS100::tIntrinsicTypeReportable<uInt32> count(uInt32(entries.size()), temporary);
    description.addReportItem(kKeyEntriesGiven, count, temporary);
    if (temporary.isFatal()) {
        if (status.isNotFatal()) status._assign(temporary);
        return false;
    }
    raise(status, kErrorMultipleTerminals, source, line, &description);
    return false;
}

}  // namespace nVQCBIND100
