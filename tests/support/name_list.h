// A list of channel, device or line names as the attribute helpers take it
// (unit tests of the library's internals).
#pragma once
#include <initializer_list>

#include "vqstring.h"

inline nVQSTRING100::tWideStringList names(std::initializer_list<const wchar_t*> list) {
    nVQSTRING100::tWideStringList out;
    for (const wchar_t* name : list) out.push_back(nVQSTRING100::tCaseInsensitiveBasicString(name));
    return out;
}
