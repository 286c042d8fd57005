// The built-in device catalogue: physical channels and terminals.
#include "vqframe_channels_internal.h"
#include "vqsim.h"
#include "task_internal.h"
#include "vqframe_property_store.h"

#include <wctype.h>

namespace nVQTASKSVC100 {
namespace {

struct tDeviceDef {
    const wchar_t* name;
    uInt32 analogInputs;
    uInt32 analogOutputs;
    uInt32 ports;
    uInt32 linesPerPort;
    uInt32 counters;
    uInt32 pfiTerminals;
    bool tempSensor;
    bool tedsInputs;  // every analog input can carry a TEDS sensor
};

// Dev1: multifunction; Dev2: a sensor-input module with TEDS-capable inputs.
const tDeviceDef kDevices[] = {
    {L"Dev1", 16, 2, 3, 8, 4, 16, true, false},
    {L"Dev2", 4, 0, 0, 0, 0, 0, false, true},
};
const wchar_t kTempSensor[] = L"_internalTemp";
const wchar_t* const kTimebases[] = {L"20MHzTimebase", L"100kHzTimebase"};

bool startsWithNoCase(const wchar_t*& p, const wchar_t* end, const wchar_t* word) {
    const wchar_t* q = p;
    for (; *word; ++word, ++q)
        if (q == end || towlower(*q) != towlower(*word)) return false;
    p = q;
    return true;
}

bool number(const wchar_t*& p, const wchar_t* end, uInt32& value) {
    const wchar_t* q = p;
    uInt32 v = 0;
    while (q != end && *q >= L'0' && *q <= L'9' && q - p < 9) v = v * 10 + uInt32(*q++ - L'0');
    if (q == p) return false;
    p = q;
    value = v;
    return true;
}

// The device named at the start of [p, end) followed by '/', or NULL.
const tDeviceDef* device(const wchar_t*& p, const wchar_t* end) {
    for (const tDeviceDef& d : kDevices) {
        const wchar_t* q = p;
        if (startsWithNoCase(q, end, d.name) && q != end && *q == L'/') {
            p = q + 1;
            return &d;
        }
    }
    return nullptr;
}

std::wstring numbered(const tDeviceDef& d, const wchar_t* what, uInt32 n) {
    return std::wstring(d.name) + L"/" + what + std::to_wstring(n);
}

void addLines(const tDeviceDef& d, uInt32 port, uInt32 first, uInt32 last, std::vector<tPhysicalChannel>& out) {
    for (uInt32 line = first; line <= last; ++line) {
        tPhysicalChannel c;
        c.name = numbered(d, L"port", port) + L"/line" + std::to_wstring(line);
        c.kind = kPhysLine;
        out.push_back(c);
    }
}

}  // namespace

bool resolvePhysicalChannel(const nVQSTRING100::tCaseInsensitiveBasicString& name, bool expandPorts,
                            std::vector<tPhysicalChannel>& out) {
    const wchar_t* p = name.c_str();
    const wchar_t* end = p + name.size();
    if (p != end && *p == L'/') ++p;
    const tDeviceDef* d = device(p, end);
    if (!d) return false;
    uInt32 n = 0;
    tPhysicalChannel c;
    if (startsWithNoCase(p, end, L"ai") && number(p, end, n) && p == end && n < d->analogInputs) {
        c.name = numbered(*d, L"ai", n);
        c.kind = kPhysAI;
        c.tedsCapable = d->tedsInputs;
    } else if (startsWithNoCase(p, end, L"ao") && number(p, end, n) && p == end && n < d->analogOutputs) {
        c.name = numbered(*d, L"ao", n);
        c.kind = kPhysAO;
    } else if (startsWithNoCase(p, end, L"ctr") && number(p, end, n) && p == end && n < d->counters) {
        c.name = numbered(*d, L"ctr", n);
        c.kind = kPhysCounter;
    } else if (startsWithNoCase(p, end, kTempSensor) && p == end && d->tempSensor) {
        c.name = std::wstring(d->name) + L"/" + kTempSensor;
        c.kind = kPhysTempSensor;
    } else if (startsWithNoCase(p, end, L"port") && number(p, end, n) && n < d->ports) {
        uInt32 line = 0;
        if (p == end) {
            if (expandPorts) {
                addLines(*d, n, 0, d->linesPerPort - 1, out);
                return true;
            }
            c.name = numbered(*d, L"port", n);
            c.kind = kPhysPort;
        } else if (startsWithNoCase(p, end, L"/line") && number(p, end, line) && p == end && line < d->linesPerPort) {
            addLines(*d, n, line, line, out);
            return true;
        } else {
            return false;
        }
    } else {
        return false;
    }
    out.push_back(c);
    return true;
}

bool terminalExists(const nVQSTRING100::tCaseInsensitiveBasicString& name) {
    const wchar_t* p = name.c_str();
    const wchar_t* end = p + name.size();
    if (p != end && *p == L'/') ++p;
    const tDeviceDef* d = device(p, end);
    if (!d) return false;
    uInt32 n = 0;
    if (startsWithNoCase(p, end, L"PFI")) return number(p, end, n) && p == end && n < d->pfiTerminals;
    for (const wchar_t* timebase : kTimebases) {
        const wchar_t* q = p;
        if (d->counters && startsWithNoCase(q, end, timebase) && q == end) return true;
    }
    return false;
}

bool findDevice(const nVQSTRING100::tCaseInsensitiveBasicString& name, std::wstring& canonical) {
    for (const tDeviceDef& d : kDevices) {
        const wchar_t* p = name.c_str();
        if (startsWithNoCase(p, name.c_str() + name.size(), d.name) && p == name.c_str() + name.size()) {
            canonical = d.name;
            return true;
        }
    }
    return false;
}

bool deviceExists(const nVQSTRING100::tCaseInsensitiveBasicString& name) {
    std::wstring canonical;
    return findDevice(name, canonical);
}

}  // namespace nVQTASKSVC100
