// Device capabilities of the stand-in: the capability rows of the property
// tables, each carried by the devices and physical-channel kinds its row
// names and holding the row's default until a set changes it. A device
// capability that the device facts cover (device_facts.h: ranges, rates) is
// carried and valued by those facts instead, so that what a device reports is
// what its checks accept. Test control can hold a capability as a uInt64
// value or make it fail with a code.
#include <windows.h>

#include <stdlib.h>
#include <wctype.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "task_internal.h"
#include "device_facts.h"
#include "vqframe_capabilities.h"
#include "vqframe_channels_internal.h"
#include "vqframe_property_catalogue.h"
#include "vqframe_property_store.h"
#include "vqsim.h"

namespace nVQTASKSVC100 {
namespace {

using nVQVALUE100::tValue;
using nVQVALUE100::tValueType;
typedef nVQSTRING100::tCaseInsensitiveBasicString tWide;

constexpr int32 kCapabilityMissing = -200452;

struct tCapabilityRow {
    uInt32 id;
    tValueType type;
    const char* owners;    // device names and physical-channel kinds (ai, ao, port, line, ctr), ","-separated
    bool settable;
    float64 number;        // default of a scalar
    const char* elements;  // default of a number array, blank-separated; or NULL
    const wchar_t* names;  // default of a string list, ","-separated; or NULL
};
const tCapabilityRow kCapabilities[] = {VQ_CAPABILITY_CATALOGUE_ROWS};

// What a device or physical channel holds of one capability.
struct tHeld {
    tValueType type;
    uInt64 u = 0;  // kValueU32 and kValueU64
    int32 i = 0;
    float64 f = 0.0;
    std::vector<float64> f64s;
    std::vector<int32> i32s;
    std::vector<std::wstring> names;
    int32 failCode = 0;  // test control: every call on it raises this
};

tNamedValueStore<tHeld> gCapabilities;

// The row's default, or the device facts' value when they give one.
tHeld defaultOf(const tCapabilityRow& row, const tCapabilityFact* fact) {
    tHeld held;
    held.type = row.type;
    const float64 number = fact ? (fact->count ? fact->values[0] : 0.0) : row.number;
    held.u = uInt64(number);
    held.i = int32(number);
    held.f = number;
    for (size_t i = 0; fact && i < fact->count; ++i) {
        held.f64s.push_back(fact->values[i]);
        held.i32s.push_back(int32(fact->values[i]));
    }
    for (const char* p = fact ? nullptr : row.elements; p && *p;) {
        char* end = nullptr;
        float64 element = strtod(p, &end);
        if (end == p) break;
        held.f64s.push_back(element);
        held.i32s.push_back(int32(element));
        p = end;
    }
    for (const wchar_t* p = row.names; p && *p;) {
        const wchar_t* end = p;
        while (*end && *end != L',') ++end;
        held.names.emplace_back(p, end);
        p = *end ? end + 1 : end;
    }
    return held;
}

// The device or physical channel a name names.
struct tOwner {
    std::wstring key;     // canonical name
    std::wstring device;  // canonical device name
    const char* kind;     // the physical channel's kind, or NULL for a device
};

const char* physicalKindName(int32 kind) {
    switch (kind) {
    case kPhysAI: return "ai";
    case kPhysAO: return "ao";
    case kPhysLine: return "line";
    case kPhysPort: return "port";
    case kPhysCounter: return "ctr";
    default: return "temp";
    }
}

int32 resolveOwner(const tWide& name, tOwner& out) {
    std::wstring canonical;
    std::vector<tPhysicalChannel> physical;
    if (findDevice(name, canonical)) {
        out.device = canonical;
        out.kind = nullptr;
    } else if (resolvePhysicalChannel(name, false, physical) && physical.size() == 1) {
        canonical = physical[0].name;
        out.device = canonical.substr(0, canonical.find(L'/'));
        out.kind = physicalKindName(physical[0].kind);
    } else {
        for (size_t i = 0; i < name.size(); ++i)
            if (name.c_str()[i] == L'/') return kVQFrameErrorUnknownPhysicalChannel;
        return kVQFrameErrorUnknownDevice;
    }
    out.key = canonical;
    return 0;
}

// A device carries a row that names it; a physical channel one that names its
// kind and, when the row names devices, its device.
bool carries(const tCapabilityRow& row, const tOwner& owner) {
    static const char* const kKinds[] = {"ai", "ao", "port", "line", "ctr"};
    bool devicesNamed = false, deviceListed = false, kindListed = false;
    for (const char* p = row.owners; *p;) {
        const char* end = p;
        while (*end && *end != ',') ++end;
        std::string entry(p, end);
        bool isKind = false;
        for (const char* k : kKinds) isKind = isKind || entry == k;
        if (isKind) {
            kindListed = kindListed || (owner.kind && entry == owner.kind);
        } else {
            devicesNamed = true;
            std::wstring wide(entry.begin(), entry.end());
            deviceListed = deviceListed || sameNameW(wide.c_str(), wide.size(), owner.device.c_str(), owner.device.size());
        }
        p = *end ? end + 1 : end;
    }
    return owner.kind ? kindListed && (!devicesNamed || deviceListed) : deviceListed;
}

const tCapabilityRow* findRow(uInt32 id) {
    for (const tCapabilityRow& row : kCapabilities)
        if (row.id == id) return &row;
    return nullptr;
}

// Runs body on what the named owner holds of capability id (made from the
// default on first use) under the store's lock; the code of a name that names
// nothing, of an owner that lacks the capability, or (unless the caller is
// test control setting it) of a capability made to fail, otherwise.
template <class Body>
int32 withCapability(const tWide& name, uInt32 id, Body body, bool failing = true) {
    tOwner owner;
    if (int32 code = resolveOwner(name, owner)) return code;
    const tCapabilityRow* row = findRow(id);
    if (!row) return kCapabilityMissing;
    // A device's facts decide the capabilities they cover; the row the others.
    tCapabilityFact fact;
    bool fromFacts = false;
    if (!owner.kind)
        if (const tDeviceFacts* device = findDeviceFacts(owner.device))
            fromFacts = deviceCapabilityFact(*device, id, fact);
    if (fromFacts ? !fact.carried : !carries(*row, owner)) return kCapabilityMissing;
    auto fresh = [&] { return defaultOf(*row, fromFacts ? &fact : nullptr); };
    return gCapabilities.with(owner.key.c_str(), owner.key.size(), id, fresh, [&](tHeld& held) {
        return failing && held.failCode ? held.failCode : body(*row, held, fresh);
    });
}

template <class E, class S>
int32 fillVector(nVQSTRING100::tVector<E>& out, const std::vector<S>& held) {
    out.clear();
    for (const S& v : held) {
        if constexpr (std::is_same<E, tWide>::value) {
            if (!out.push_back(tWide(v.c_str(), v.size())) || out.back().allocationFailed())
                return kVQFrameErrorOutOfMemory;
        } else if (!out.push_back(E(v))) {
            return kVQFrameErrorOutOfMemory;
        }
    }
    return 0;
}

int32 fill(const tHeld& held, nVQVALUE100::iValue& holder) {
    if (holder.getType() != held.type) return nVQSTATUS100::kErrorWrongType;
    switch (held.type) {
    case nVQVALUE100::kValueU32: tValue<uInt32>::of(holder)->value() = uInt32(held.u); return 0;
    case nVQVALUE100::kValueU64: tValue<uInt64>::of(holder)->value() = held.u; return 0;
    case nVQVALUE100::kValueI32: tValue<int32>::of(holder)->value() = held.i; return 0;
    case nVQVALUE100::kValueF64: tValue<float64>::of(holder)->value() = held.f; return 0;
    case nVQVALUE100::kValueF64Vector: return fillVector(tValue<nVQSTRING100::tVector<float64>>::of(holder)->value(), held.f64s);
    case nVQVALUE100::kValueI32Vector: return fillVector(tValue<nVQSTRING100::tVector<int32>>::of(holder)->value(), held.i32s);
    case nVQVALUE100::kValueStringVector: return fillVector(tValue<nVQSTRING100::tWideStringVector>::of(holder)->value(), held.names);
    }
    return nVQSTATUS100::kErrorWrongType;
}

// Only scalars are set.
int32 store(const nVQVALUE100::iValue& holder, tHeld& held) {
    if (holder.getType() != held.type) return nVQSTATUS100::kErrorWrongType;
    switch (held.type) {
    case nVQVALUE100::kValueU32: held.u = tValue<uInt32>::of(holder)->getValue(); return 0;
    case nVQVALUE100::kValueI32: held.i = tValue<int32>::of(holder)->getValue(); return 0;
    case nVQVALUE100::kValueF64: held.f = tValue<float64>::of(holder)->getValue(); return 0;
    default: return kVQFrameErrorAttributeNotSupported;
    }
}

bool wideName(const char* name, tWide& out) {
    std::wstring wide;
    return ansiToWide(name ? name : "", wide) && out.assign(wide.c_str(), wide.size());
}

// Raises code; a name that names no device or physical channel is named in
// the report.
void raiseForOwner(nVQSTATUS100::tStatus2& status, int32 code, const tWide& name) {
    if (code == kVQFrameErrorUnknownDevice) {
        tRefusal refusal(code);
        refusal.text(kReportDevice, name.c_str(), name.size());
        VQFRAME_REFUSE(status, withDeviceNames(refusal, kAnyDevices));
    } else if (code == kVQFrameErrorUnknownPhysicalChannel)
        VQFRAME_REFUSE(status, unknownName(code, name, kNamesPhysical));
    else
        VQFRAME_RAISE(status, code);
}

}  // namespace

void getDeviceCapabilitiesAttribute(const tWide& name, const nVQATTRDEF100::tAttributeID& id,
                                    nVQVALUE100::iValue& value, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("getDeviceCapabilitiesAttribute", status)) return;
    int32 code =
        withCapability(name, id, [&](const tCapabilityRow&, tHeld& held, auto&) { return fill(held, value); });
    if (code) raiseForOwner(status, code, name);
}

void setDeviceCapabilitiesAttribute(const tWide& name, const nVQATTRDEF100::tAttributeID& id,
                                    const nVQVALUE100::iValue& value, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("setDeviceCapabilitiesAttribute", status)) return;
    int32 code = withCapability(name, id, [&](const tCapabilityRow& row, tHeld& held, auto&) {
        return row.settable ? store(value, held) : int32(kVQFrameErrorAttributeNotSupported);
    });
    if (code) raiseForOwner(status, code, name);
}

void resetDeviceCapabilitiesAttribute(const tWide& name, const nVQATTRDEF100::tAttributeID& id,
                                      nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("resetDeviceCapabilitiesAttribute", status)) return;
    int32 code = withCapability(name, id, [&](const tCapabilityRow& row, tHeld& held, auto& fresh) {
        if (!row.settable) return int32(kVQFrameErrorAttributeNotSupported);
        held = fresh();
        return 0;
    });
    if (code) raiseForOwner(status, code, name);
}

}  // namespace nVQTASKSVC100

using namespace nVQTASKSVC100;

int32 vqsimCapabilityHoldU64(const char* name, uInt32 id, uInt64 value) {
    tWide wide;
    if (!wideName(name, wide)) return kVQFrameErrorOutOfMemory;
    return withCapability(wide, id, [&](const tCapabilityRow&, tHeld& held, auto&) {
        held.type = nVQVALUE100::kValueU64;
        held.u = value;
        return 0;
    });
}

int32 vqsimCapabilityHoldI32List(const char* name, uInt32 id, const int32* values, int32 count) {
    tWide wide;
    if (!wideName(name, wide) || count < 0) return count < 0 ? kVQFrameErrorInvalidEnumValue : kVQFrameErrorOutOfMemory;
    return withCapability(wide, id, [&](const tCapabilityRow&, tHeld& held, auto&) {
        held.type = nVQVALUE100::kValueI32Vector;
        try {
            held.i32s.assign(values, values + count);
        } catch (...) {
            return int32(kVQFrameErrorOutOfMemory);
        }
        return 0;
    });
}

int32 vqsimCapabilityFail(const char* name, uInt32 id, int32 code) {
    tWide wide;
    if (!wideName(name, wide)) return kVQFrameErrorOutOfMemory;
    return withCapability(
        wide, id,
        [&](const tCapabilityRow&, tHeld& held, auto&) {
            held.failCode = code;
            return 0;
        },
        false);
}

void vqsimCapabilitiesReset(void) { gCapabilities.clear(); }
