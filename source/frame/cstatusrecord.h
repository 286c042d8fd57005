// The fixed-size C status record through which the string conversions and the
// null string resource report, and the bridge between it and a status object.
#pragma once
#include "raiseSites.h"
#include "vqstatus.h"

namespace nVQCBIND100 {

struct tCStatusRecord {
    uInt32 size;  // 208 for this layout; the fields after the code are used only when size >= 208
    int32 code;
    char component[10];
    char sourceFile[101];
    uInt32 line;
    unsigned char extra[8];
    unsigned char further[208 - 4 - 4 - 10 - 101 - 1 - 4 - 8];  // never read or written here
};
static_assert(sizeof(tCStatusRecord) >= 208, "the record's size field says 208");

constexpr uInt32 kCStatusRecordSize = 208;

// Size 208, code 0, empty component and file, line 0, extra zeroed.
void prepareCStatusRecord(tCStatusRecord& record);

// Merges code into the record by the status merge rule; returns whether it was taken.
bool setCStatusRecord(tCStatusRecord& record, int32 code, const char* component, const char* sourceFile, uInt32 line);
// The same at a fixed site of the library's own component.
bool setCStatusRecord(tCStatusRecord& record, const tRaiseSite& site);

// Seeds a record from the status (code, component, file, line of its implementation).
void seedCStatusRecord(tCStatusRecord& record, const nVQSTATUS100::tStatus2& status);

// Raises what a routine left in the record into the status, by the merge rule.
void mergeCStatusRecord(nVQSTATUS100::tStatus2& status, const tCStatusRecord& record);

// Runs routine(record) bridged to the status: seed, call, merge back.
template <class Routine>
void withCStatusRecord(nVQSTATUS100::tStatus2& status, Routine&& routine) {
    tCStatusRecord record;
    seedCStatusRecord(record, status);
    routine(record);
    mergeCStatusRecord(status, record);
}

}  // namespace nVQCBIND100
