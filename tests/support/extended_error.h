// The calling thread's extended error text, "" when it has none.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vqcbind.h"

inline std::string extendedErrorText() {
    char text[4096] = "";
    OrvelGetExtendedErrorInfo(text, sizeof text);
    return text;
}

// Each line of the calling thread's last report that a case names.
inline void expectReport(const std::vector<std::string>& lines) {
    const std::string info = extendedErrorText();
    for (const std::string& line : lines) EXPECT_NE(info.find(line + "\n"), std::string::npos) << line << "\n" << info;
}
