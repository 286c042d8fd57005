// The calling thread's extended error text, "" when it has none.
#pragma once
#include <string>

#include "vqcbind.h"

inline std::string extendedErrorText() {
    char text[4096] = "";
    OrvelGetExtendedErrorInfo(text, sizeof text);
    return text;
}
