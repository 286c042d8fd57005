// The version functions exported by their C++ names, and the trace line of a
// failed check.
#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>

#include <string>
#include <vector>

#include "vqcbindversion.h"
#include "vqsim.h"

using nVQCBIND100::compareVersion;
using nVQCBIND100::getCurrentVersion;
using nVQCBIND100::getOldestCompatibleVersion;

namespace {

const uInt32 kCurrent = 0x1250C000u;
const uInt32 kOldest = 17842188u;  // 1.1.0, phase 4, build 12

std::vector<std::string> journal() {
    std::vector<std::string> entries;
    for (int32 i = 0; i < vqsimTraceJournalCount(); ++i) {
        char entry[600];
        vqsimTraceJournalGet(i, entry, sizeof entry);
        entries.push_back(entry);
    }
    return entries;
}

class VersionCheck : public testing::Test {};

TEST_F(VersionCheck, VersionsAreReturnedWhateverTheStatus) {
    long status = -1;
    EXPECT_EQ(getCurrentVersion(status).getPacked(), kCurrent);
    EXPECT_EQ(getOldestCompatibleVersion(status).getPacked(), kOldest);
    EXPECT_EQ(status, -1);
    char text[16];
    getCurrentVersion(status).toString(text, sizeof text);
    EXPECT_STREQ(text, "18.5.0f0");
    EXPECT_EQ(tMKVersion(1, 1, 0, 4, 12).getPacked(), kOldest);
}

struct tRangeCase {
    const char* name;
    uInt32 newest, oldest;
    long before, after;
};

const tRangeCase kRangeCases[] = {
    {"newest at the oldest compatible", kOldest, 0, 0, 0},
    {"newest one below the oldest compatible", kOldest - 1, 0, 0, -50253},
    {"oldest at the current", 0xFFFFFFFFu, kCurrent, 0, 0},
    {"oldest one build past the current", 0xFFFFFFFFu, kCurrent + 1, 0, -50252},
    {"both at the current", kCurrent, kCurrent, 0, 0},
    {"both at the oldest compatible", kOldest, kOldest, 0, 0},
    {"inverted and wholly below", 5, 6, 0, -50000},
    {"inverted and wholly above", kCurrent + 5, kCurrent + 6, 0, -50000},
    {"error on entry, failing range", 5, 6, -1, -1},
    {"error on entry, good range", kCurrent, kOldest, -1, -1},
    {"warning kept for an overlapping range", kCurrent, kOldest, 200026, 200026},
    {"warning replaced by a failed check", kOldest - 1, 0, 200026, -50253},
};

TEST_F(VersionCheck, RangesTable) {
    for (const tRangeCase& c : kRangeCases) {
        SCOPED_TRACE(c.name);
        vqsimTraceJournalClear();
        long status = c.before;
        compareVersion(tMKVersion(c.newest), tMKVersion(c.oldest), status, nullptr);
        EXPECT_EQ(status, c.after);
        bool traced = c.after < 0 && c.before >= 0;
        EXPECT_EQ(journal().size(), traced ? 4u : 0u);
    }
}

TEST_F(VersionCheck, FailedCheckWithoutComponentTracesAtLine107) {
    long status = 0;
    compareVersion(tMKVersion(kOldest - 1), tMKVersion(0x01000000u), status, nullptr);
    EXPECT_EQ(status, -50253);
    std::vector<std::string> expected = {
        "evalCheck|warning|vqcbindu|0|107|codegen/version",
        "notificationAction|warning|vqcbindu|0|107|codegen/version|CHECK(palStatusIsNonfatal(status))",
        "continuationAction|warning|vqcbindu|0|107|codegen/version",
        "trace|vqcbindu|0|107|codegen/version|105|0|version check failed with status = -50253. The calling component "
        "desires the range 1.0.0d0 - 1.1.0a11 however the installed range is 1.1.0a12 - 18.5.0f0",
    };
    EXPECT_EQ(journal(), expected);
}

TEST_F(VersionCheck, FailedCheckWithComponentTracesAtLine119) {
    struct {
        const char* component;
        const char* message;
    } cases[] = {
        {"ScopeApp", "version check failed with status = -50252. Component 'ScopeApp' desires the range 18.5.0f1 - "
                     "18.5.0f1 however the installed range is 1.1.0a12 - 18.5.0f0"},
        {"", "version check failed with status = -50252. Component '' desires the range 18.5.0f1 - 18.5.0f1 however "
             "the installed range is 1.1.0a12 - 18.5.0f0"},
        {"100%s%d", "version check failed with status = -50252. Component '100%s%d' desires the range 18.5.0f1 - "
                    "18.5.0f1 however the installed range is 1.1.0a12 - 18.5.0f0"},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.component);
        vqsimTraceJournalClear();
        long status = 0;
        compareVersion(tMKVersion(kCurrent + 1), tMKVersion(kCurrent + 1), status, c.component);
        EXPECT_EQ(status, -50252);
        std::vector<std::string> entries = journal();
        ASSERT_EQ(entries.size(), 4u);
        EXPECT_EQ(entries[0], "evalCheck|warning|vqcbindu|0|119|codegen/version");
        EXPECT_EQ(entries[3], std::string("trace|vqcbindu|0|119|codegen/version|105|0|") + c.message);
    }
}

TEST_F(VersionCheck, CheckNotActedOnLeavesTheCodeButWritesNoLine) {
    vqsimSetEvalCheckResult(0);
    long status = 0;
    compareVersion(tMKVersion(5), tMKVersion(6), status, "ScopeApp");
    EXPECT_EQ(status, -50000);
    std::vector<std::string> expected = {"evalCheck|warning|vqcbindu|0|119|codegen/version"};
    EXPECT_EQ(journal(), expected);
}

TEST(VersionExports, DecoratedNamesAndVersionResource) {
    HMODULE module = GetModuleHandleA("vqcbindu.dll");
    ASSERT_NE(module, nullptr);
    for (const char* name : {"_ZN11nVQCBIND10017getCurrentVersionERl", "_ZN11nVQCBIND10026getOldestCompatibleVersionERl",
                             "_ZN11nVQCBIND10014compareVersionERK10tMKVersionS2_RlPKc"}) {
        EXPECT_NE(reinterpret_cast<void*>(GetProcAddress(module, name)), nullptr) << name;
    }

    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(16));  // RT_VERSION
    ASSERT_NE(found, nullptr);
    const uInt8* bytes = static_cast<const uInt8*>(LockResource(LoadResource(module, found)));
    DWORD size = SizeofResource(module, found);
    ASSERT_NE(bytes, nullptr);
    const DWORD* fixed = nullptr;
    for (DWORD i = 0; i + 4 * 6 <= size; i += 4) {
        if (*reinterpret_cast<const DWORD*>(bytes + i) == 0xFEEF04BDu) {
            fixed = reinterpret_cast<const DWORD*>(bytes + i);
            break;
        }
    }
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed[2], (18u << 16) | 5u);  // file version 18.5
    EXPECT_EQ(fixed[3], 49152u);            // .0.49152
    EXPECT_EQ(fixed[4], (18u << 16) | 5u);  // product version
    EXPECT_EQ(fixed[5], 49152u);
    std::wstring all(reinterpret_cast<const wchar_t*>(bytes), size / sizeof(wchar_t));
    EXPECT_NE(all.find(L"18.5.0f0"), std::wstring::npos);
}

}  // namespace
