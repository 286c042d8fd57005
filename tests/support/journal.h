// Reading the framework's call journal back through its test control.
#pragma once
#include "vqsim.h"

#include <string>
#include <vector>

// The operations journalled since the last clear, oldest first.
inline std::vector<std::string> frameworkJournal() {
    std::vector<std::string> names;
    char buffer[64];
    for (int32 i = 0; i < vqsimJournalCount(); ++i)
        if (vqsimJournalGet(i, buffer, sizeof buffer) == 0) names.push_back(buffer);
    return names;
}

inline bool frameworkJournalHas(const char* operation) {
    for (const std::string& name : frameworkJournal())
        if (name == operation) return true;
    return false;
}
