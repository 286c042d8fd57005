// The physical channel a generated creator call (vqcbind_channels_tests.h)
// is made on, by its channel kind: a TEDS-capable input with a data sheet
// stored, the built-in sensor, or a channel of that kind of Dev1 (two lines
// for a digital one).
#pragma once
#include <string>

inline const char* creatorPhysicalChannel(const std::string& io) {
    if (io == "ai:teds") return "Dev2/ai0";
    if (io == "ai:builtin") return "Dev1/_internalTemp";
    if (io == "ai") return "Dev1/ai0";
    if (io == "ao") return "Dev1/ao0";
    if (io == "di" || io == "do") return "Dev1/port0/line0:1";
    return "Dev1/ctr0";
}
