// Strings, caller string buffers, caller arrays and name lists: how text and
// arrays cross between the C callers (narrow text in the ANSI code page, C
// arrays) and the framework (case-insensitive wide strings, vectors).
//
// Caller memory is never read or written past the size the caller gave;
// sizes are compared in 64 bits.
#pragma once
#include "cstatusrecord.h"
#include "status.h"
#include "vqstring.h"

#include <type_traits>

namespace nVQCBIND100 {

using nVQSTRING100::tCaseInsensitiveBasicString;
using nVQSTRING100::tNarrowString;
using nVQSTRING100::tVector;
using nVQSTRING100::tWideStringList;
using nVQSTRING100::tWideStringVector;

// ---- Status codes and raise sites of this family ----

// ---- Report items: the seam to the status descriptions ----
// One report item of a status description: a key and an int32 or uInt32 value.
struct tReportItem {
    uInt32 key;
    bool isSigned;  // int32 when true, uInt32 when false
    int64 value;
};
inline tReportItem int32ReportItem(uInt32 key, int32 value) { return tReportItem{key, true, value}; }
inline tReportItem uInt32ReportItem(uInt32 key, uInt32 value) { return tReportItem{key, false, value}; }

// Raises code at sourceFile/line, by the merge rule, with a status description
// that holds the given report items (source/reportItems.cpp).
void raiseWithReportItems(tStatus2& status, int32 code, const char* sourceFile, uInt32 line, const tReportItem* items,
                          size_t itemCount);
inline void raiseWithReportItems(tStatus2& status, const tRaiseSite& site, const tReportItem* items,
                                 size_t itemCount) {
    raiseWithReportItems(status, site.code, site.file, site.line, items, itemCount);
}

// ---- Conversions ----
// NULL or "" gives the empty string without any conversion; nothing happens
// while the status holds an error.
void cStringToWideString(const char* text, tCaseInsensitiveBasicString& wide, tStatus2& status);
// A caller's string into a wide string the call has just made: -50352 when
// that string's storage could not be allocated (unless the status holds an
// error already), then the conversion above.
void cStringToNewWideString(const char* text, tCaseInsensitiveBasicString& wide, tStatus2& status);
// The same, then white space filtered by the framework (filterWhiteSpaceW):
// a caller's string as the framework takes most names and terminals.
void cStringToFilteredWideString(const char* text, tCaseInsensitiveBasicString& wide, tStatus2& status);
// The conversions in the ANSI code page, bridged through a C status record.
void convertToWideString(const tNarrowString& narrow, tCaseInsensitiveBasicString& wide, tStatus2& status);
void convertToNarrowString(const tCaseInsensitiveBasicString& wide, tNarrowString& narrow, tStatus2& status);
// Their inner routines; nothing happens when the record's code is negative.
void convertNarrowToWide(const tNarrowString& narrow, tCaseInsensitiveBasicString& wide, tCStatusRecord& record);
void convertWideToNarrow(const tCaseInsensitiveBasicString& wide, tNarrowString& narrow, tCStatusRecord& record);

// ---- The single-terminal rule ----
// Converts terminal into output, filters its white space and refuses two or
// more entries with -200098 (items 43 = propertyID, 49 = the number of
// entries) at its fixed site, leaving output empty.
void requireSingleTerminal(int32 propertyID, const char* terminal, tCaseInsensitiveBasicString& output,
                           tStatus2& status);
// The rule on an already filtered string: false, after raising -200098 at
// (source, line) with items 43 and 49, when it names two or more entries;
// true otherwise (also when the status already holds an error).
bool isSingleTerminal(int32 propertyID, const tCaseInsensitiveBasicString& filtered, const char* source,
                      uInt32 line, tStatus2& status);

// ---- Caller string buffers ----
// Strict copy of property getters. A NULL buffer or a size of 0 is a size
// query: sets sizeQuery and returns the narrow length plus 1 (0 for an empty
// text). A text that does not fit raises -200228 and leaves the buffer as it
// was. Returns 0 otherwise, and at once when the status holds an error.
int32 copyWideToCallerString(const tCaseInsensitiveBasicString& wide, char* buffer, uInt32 size, bool& sizeQuery,
                             tStatus2& status);
// Truncating copy of error texts: the same size query; a text that does not
// fit is cut, with the warning 200026 when the status was 0. Copies also when
// the status holds an error (an empty text then).
int32 copyToCallerBuffer(const tCaseInsensitiveBasicString& wide, char* buffer, uInt32 size, bool& sizeQuery,
                         tStatus2& status);

// ---- Allocation checks ----
// -50352 at the site of the string's attribute class, when the string's flag is set.
void checkAllocation(const tCaseInsensitiveBasicString& text, tStatus2& status, const tRaiseSite& site);
// -50352 for each element whose flag is set, then for the list's own flag.
void checkListAllocation(const tWideStringList& list, tStatus2& status);

// ---- Comparison ----
// Case-insensitive comparison by full case folding of the Latin, Roman
// numeral, circled, ligature and full-width ranges; -1, 0 or 1.
int32 compareWideCaseInsensitive(const wchar_t* firstBegin, const wchar_t* firstEnd, const wchar_t* secondBegin,
                                 const wchar_t* secondEnd);

// ---- Number formatters ----
// Write the decimal digits and a NUL (room for 11 and 21 bytes); return a pointer to the NUL.
char* formatUnsignedDecimal(char* buffer, uInt32 value);
char* formatUnsigned64Decimal(char* buffer, uInt64 value);
// The signed decimal text as a wide string; nothing when the record's code is negative.
void formatInt32Wide(int32 value, tCaseInsensitiveBasicString& wide, tCStatusRecord& record);

// ---- Caller arrays ----
// The shared copy out: a NULL array or a size of 0 answers the element count
// (nothing written, nothing raised); an array of at least the count receives
// the elements and 0 is returned; a smaller one raises -200234 (items 100 and
// 12), stays untouched and 0 is returned.
uInt32 copyElementsToCallerArray(const void* elements, size_t count, size_t elementSize, void* array, uInt32 size,
                                 tStatus2& status);
// -200230 with item 101 = 1 for a NULL input array.
void raiseNullCallerArray(tStatus2& status);

// The shared copy in: a NULL array raises -200230 and leaves the vector as it
// was; otherwise the vector holds the count elements, or -50352 is raised
// (code only) when its storage cannot be allocated.
template <class Element, class Value>
void callerArrayToVector(const Value* array, uInt32 count, tVector<Element>& vector, tStatus2& status) {
    static_assert(sizeof(Element) == sizeof(Value) && std::is_arithmetic<Element>::value,
                  "the vector's elements have the caller array's width");
    if (!array) {
        raiseNullCallerArray(status);
        return;
    }
    vector.clear();
    if (!vector.reserve(count)) {
        raiseCode(status, kErrorOutOfMemory);
        return;
    }
    for (uInt32 i = 0; i < count; ++i) vector.push_back(static_cast<Element>(array[i]));
}

inline uInt32 copyF64VectorToCallerArray(const tVector<float64>& vector, float64* array, uInt32 size,
                                         tStatus2& status) {
    return copyElementsToCallerArray(vector.data(), vector.size(), sizeof(float64), array, size, status);
}
// 4-byte integers, signed or unsigned, on either side.
template <class Element, class Value>
uInt32 copyI32VectorToCallerArray(const tVector<Element>& vector, Value* array, uInt32 size, tStatus2& status) {
    static_assert(sizeof(Element) == 4 && sizeof(Value) == 4 && std::is_integral<Element>::value &&
                      std::is_integral<Value>::value,
                  "4-byte integers");
    return copyElementsToCallerArray(vector.data(), vector.size(), 4, array, size, status);
}
inline uInt32 copyU8VectorToCallerArray(const tVector<uInt8>& vector, uInt8* array, uInt32 size, tStatus2& status) {
    return copyElementsToCallerArray(vector.data(), vector.size(), 1, array, size, status);
}

inline void callerF64ArrayToVector(const float64* array, uInt32 count, tVector<float64>& vector, tStatus2& status) {
    callerArrayToVector(array, count, vector, status);
}
template <class Element>
void callerI32ArrayToVector(const int32* array, uInt32 count, tVector<Element>& vector, tStatus2& status) {
    static_assert(std::is_integral<Element>::value, "4-byte integers");
    callerArrayToVector(array, count, vector, status);
}

// ---- Name lists ----
// Joins the names with ", " into the caller's buffer through
// copyWideToCallerString. An empty list writes a NUL into a non-empty buffer
// and returns 0. Returns the size needed for a size query, else 0. A join that
// cannot be allocated raises -50352 (code only) and writes nothing.
// (A tWideStringList is a tWideStringVector too.)
int32 copyStringListToCallerString(const tWideStringVector& names, char* buffer, uInt32 size, bool& sizeQuery,
                                   tStatus2& status);

}  // namespace nVQCBIND100
