// Names of parameterised tests, made from each case's description.
#pragma once
#include <gtest/gtest.h>

#include <ctype.h>

#include <string>

// A description as a test name: its letters and digits, an underscore for
// anything else.
inline std::string testNameOf(const char* description) {
    std::string name;
    for (const char* p = description; *p; ++p) name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// The name generator of a suite whose cases describe themselves in `name`.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return testNameOf(info.param.name);
}
