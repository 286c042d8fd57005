// The argument fuzz: every export of the public headers, called with
// adversarial arguments of each parameter's kind (NULL pointers, handles that
// name no task or a cleared one, empty, blank and 100 kB strings, sizes 0, 1,
// 2^31-1, 2^32-1 and negative, NaN and infinities), one argument at a time on
// top of ordinary ones. Each call must return (a watchdog thread ends the
// process on a hang and names the call), must not crash, must give a
// negative code a non-empty extended error text, and must not write outside
// the room its size arguments give: every caller buffer ends at a no-access
// page and starts after a band of guard bytes, and a failing call leaves a
// caller's text buffer untouched.
//
// The table of exports and parameter kinds is generated from the public
// headers at build time (codegen/gen_fuzz_table.py), so new exports are fuzzed
// as they are declared. The work grows with the number of parameters, not with
// the product of their values, and is split into shards that ctest runs apart.
#include <gtest/gtest.h>
#include <windows.h>

#include <limits.h>
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <atomic>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "config_store.h"
#include "vqcbind.h"
#include "vqcbind_calibration.h"
#include "vqsim.h"

namespace {

enum tFuzzKind {
    kTask, kTaskOut, kCal, kCalOut, kSlots, kCallback, kTime, kTimeOut, kF64, kInt, kSize, kBool,
    kTextIn, kWideIn, kTextOut, kArrayIn, kArrayOut, kScalarOut, kPointer,
};
struct tFuzzParam {
    tFuzzKind kind;
    uInt32 size;  // bytes of the value, or of one element of a buffer
    bool isSigned;
    int32 paired;  // the parameter that gives a buffer its room, or -1
    const char* name;
};
struct tFuzzExport {
    const char* name;
    int32 (*call)(const uInt64* slots);
    const tFuzzParam* params;
    uInt32 count;
    bool variadic;  // three more pointer slots follow the parameters
};

float64 fuzzF64(uInt64 bits) {
    float64 value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

#include "fuzz_exports.inc"

constexpr size_t kExportCount = sizeof kFuzzExports / sizeof kFuzzExports[0];
constexpr int32 kShards = 16;
constexpr size_t kPage = 4096;
constexpr size_t kRoom = 1 << 20;  // the most a buffer really holds, whatever its size says
constexpr size_t kBand = 32;       // guard bytes before a buffer
constexpr uInt8 kBandByte = 0xA5;
constexpr uInt8 kFillByte = 0x5A;
// The variable part: a pointer to a zeroed buffer (a value, an output or a
// string, whatever the call reads it as), another, then NULL.
constexpr uInt32 kVariadicSlots = 3;

// ---- Watching over each call ----

std::atomic<uInt64> gCallSerial{0};
std::atomic<bool> gInCall{false};
char gCurrentCall[1024];

// Ends the process when one call has not returned for a minute: a hang, not a
// slow call (nothing here is timed).
DWORD WINAPI watchdog(void*) {
    uInt64 seen = ~uInt64(0);
    int32 still = 0;
    for (;;) {
        Sleep(1000);
        const uInt64 serial = gCallSerial.load();
        if (!gInCall.load() || serial != seen) {
            seen = serial;
            still = 0;
            continue;
        }
        if (++still >= 60) {
            fprintf(stderr, "\nfuzz: the call did not return: %s\n", gCurrentCall);
            fprintf(stdout, "\nfuzz: the call did not return: %s\n", gCurrentCall);
            fflush(stderr);
            fflush(stdout);
            TerminateProcess(GetCurrentProcess(), 3);
        }
    }
}

// Names the call in progress when it faults; the test's own handler then fails it.
LONG WINAPI faultReporter(EXCEPTION_POINTERS* info) {
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    if (gInCall.load() && (code == EXCEPTION_ACCESS_VIOLATION || code == EXCEPTION_STACK_OVERFLOW ||
                           code == EXCEPTION_ILLEGAL_INSTRUCTION || code == EXCEPTION_INT_DIVIDE_BY_ZERO ||
                           code == EXCEPTION_PRIV_INSTRUCTION)) {
        fprintf(stderr, "\nfuzz: exception 0x%08lx during %s\n", code, gCurrentCall);
        fprintf(stdout, "\nfuzz: exception 0x%08lx during %s\n", code, gCurrentCall);
        fflush(stderr);
        fflush(stdout);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

// ---- Caller memory ----

// One argument's memory: kRoom bytes that end at a no-access page. A buffer
// of n bytes is placed to end there, after a band of guard bytes.
class tRegion {
public:
    tRegion() {
        // kRoom and one page for the band, then the no-access page.
        base_ = static_cast<uInt8*>(VirtualAlloc(nullptr, kRoom + 2 * kPage, MEM_RESERVE | MEM_COMMIT,
                                                 PAGE_READWRITE));
        DWORD old = 0;
        if (base_) VirtualProtect(base_ + kRoom + kPage, kPage, PAGE_NOACCESS, &old);
    }
    ~tRegion() {
        if (base_) VirtualFree(base_, 0, MEM_RELEASE);
    }
    tRegion(const tRegion&) = delete;
    tRegion& operator=(const tRegion&) = delete;
    bool ready() const { return base_ != nullptr; }

    // A buffer of bytes (at most kRoom) filled with fill.
    uInt8* place(size_t bytes, uInt8 fill) {
        bytes_ = bytes < kRoom ? bytes : kRoom;
        data_ = base_ + kRoom + kPage - bytes_;
        memset(data_ - kBand, kBandByte, kBand);
        memset(data_, fill, bytes_);
        return data_;
    }
    bool bandIntact() const {
        for (size_t i = 0; i < kBand; ++i)
            if (data_[-1 - int64(i)] != kBandByte) return false;
        return true;
    }
    bool untouched() const {
        for (size_t i = 0; i < bytes_; ++i)
            if (data_[i] != kFillByte) return false;
        return true;
    }
    uInt8* data() const { return data_; }

private:
    uInt8* base_ = nullptr;
    uInt8* data_ = nullptr;
    size_t bytes_ = 0;
};

int32 noCallback() { return 0; }

std::string lower(const char* text) {
    std::string s(text);
    for (char& c : s) c = char(tolower(static_cast<unsigned char>(c)));
    return s;
}

bool has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// ---- Values by kind ----

// Variant 0 is the ordinary value; the others are the adversarial ones.
int32 variantCount(const tFuzzParam& p) {
    switch (p.kind) {
    case kTask: return 4;
    case kTextIn: return 8;
    case kWideIn: return 3;
    case kF64: return 6;
    case kInt: return p.size == 4 ? (p.isSigned ? 5 : 4) : p.size == 8 ? 4 : 3;
    case kSize: return 6;
    case kBool: return 4;
    case kCal: return 4;
    case kTime: return 3;
    case kArrayIn: return p.size == 8 ? 3 : 2;
    default: return 2;  // every pointer: the ordinary buffer and NULL
    }
}

const char* ordinaryText(const tFuzzParam& p) {
    const std::string name = lower(p.name);
    if (has(name, "physicalchannel") || name == "counter" || name == "lines") return "Dev1/ai0";
    if (has(name, "device")) return "Dev1";
    if (has(name, "terminal") || has(name, "source") || has(name, "src")) return "/Dev1/PFI0";
    return "";
}

float64 ordinaryNumber(const tFuzzParam& p) {
    const std::string name = lower(p.name);
    if (has(name, "max") || has(name, "top") || has(name, "high")) return 10.0;
    if (has(name, "min") || has(name, "bottom") || has(name, "low")) return -10.0;
    if (has(name, "rate") || has(name, "freq")) return 1000.0;
    return 0.0;
}

uInt64 bits(float64 value) {
    uInt64 b;
    memcpy(&b, &value, sizeof b);
    return b;
}

uInt64 integerVariant(const tFuzzParam& p, int32 v) {
    if (p.size == 8) {
        const uInt64 values[] = {0, 1, ~uInt64(0), uInt64(std::numeric_limits<int64>::max())};
        return values[v];
    }
    if (p.size == 4) {
        if (p.isSigned) {
            const int32 values[] = {0, 1, -1, INT_MIN, INT_MAX};
            return uInt64(int64(values[v]));
        }
        const uInt32 values[] = {0, 1, 0x7FFFFFFFu, 0xFFFFFFFFu};
        return values[v];
    }
    const uInt64 values[] = {0, 1, (uInt64(1) << (8 * p.size)) - 1};
    return values[v];
}

uInt64 sizeVariant(const tFuzzParam& p, int32 v) {
    if (p.isSigned) {
        const int64 values[] = {64, 0, 1, -1, p.size == 8 ? std::numeric_limits<int64>::min() : INT_MIN,
                                p.size == 8 ? std::numeric_limits<int64>::max() : INT_MAX};
        return uInt64(values[v]);
    }
    const uInt64 values[] = {64, 0, 1, 2, 0x7FFFFFFFu, p.size == 8 ? ~uInt64(0) : 0xFFFFFFFFu};
    return values[v];
}

// The room a size argument gives, in elements (a negative one gives none).
uInt64 roomOf(const tFuzzParam& size, uInt64 slot) {
    if (size.size == 4) return size.isSigned ? (int32(slot) < 0 ? 0 : uInt64(int32(slot))) : uInt64(uInt32(slot));
    if (size.size == 8) return size.isSigned && int64(slot) < 0 ? 0 : slot;
    return slot & ((uInt64(1) << (8 * size.size)) - 1);
}

// Whether the caller's memory can hold what a size variant says. An array
// of more elements than kRoom holds may rightly be read or written (a read
// zero-fills its arrays) beyond what the fuzz gave, so such a size is not
// tried for an array; a text buffer gets only the text and its NUL, so every
// size is tried for one.
bool backed(const tFuzzExport& e, uInt32 k, int32 v) {
    if (e.params[k].kind != kSize) return true;
    const uInt64 room = roomOf(e.params[k], sizeVariant(e.params[k], v));
    for (uInt32 j = 0; j < e.count; ++j) {
        const tFuzzParam& p = e.params[j];
        const bool array = p.kind == kArrayIn || p.kind == kArrayOut;
        if (array && p.paired == int32(k) && room > kRoom / p.size) return false;
    }
    return true;
}

// ---- One call ----

struct tFixtureTasks {
    TaskHandle stale = nullptr;
};

class tCall {
public:
    tCall(const tFuzzExport& e, std::vector<tRegion>& regions, const tFixtureTasks& fixture)
        : e_(e), regions_(regions), fixture_(fixture) {}

    // Calls the export with parameter target at variant (target -1: all ordinary).
    void run(int32 target, int32 variant) {
        target_ = target;
        variant_ = variant;
        if (!prepare()) return;
        describe();
        int32 code = 0;
        bool threw = false;
        gCurrentCall[sizeof gCurrentCall - 1] = 0;
        gCallSerial.fetch_add(1);
        gInCall.store(true);
        try {
            code = e_.call(slots_);
        } catch (...) {
            threw = true;
        }
        gInCall.store(false);
        check(code, threw);
        cleanUp();
    }

private:
    int32 variantOf(uInt32 k) const { return int32(k) == target_ ? variant_ : 0; }

    bool prepare() {
        memset(slots_, 0, sizeof slots_);
        task_ = nullptr;
        const tFuzzParam* ps = e_.params;
        bool needsTask = false;
        for (uInt32 k = 0; k < e_.count; ++k) needsTask = needsTask || (ps[k].kind == kTask && variantOf(k) == 0);
        if (needsTask) {
            if (OrvelCreateTask("", &task_) != 0) {
                ADD_FAILURE() << e_.name << ": no task for the call";
                return false;
            }
            EXPECT_EQ(OrvelCreateAIVoltageChan(task_, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -10.0, 10.0,
                                               Orvel_Val_Volts, nullptr),
                      0);
        }
        // Scalars first: a buffer's room comes from its size argument.
        for (uInt32 k = 0; k < e_.count; ++k) {
            const tFuzzParam& p = ps[k];
            const int32 v = variantOf(k);
            switch (p.kind) {
            case kTask: {
                const uInt64 handles[] = {uInt64(uintptr_t(task_)), 0, 0x12345678u, uInt64(uintptr_t(fixture_.stale))};
                slots_[k] = handles[v];
                break;
            }
            case kCal: {
                const uInt64 handles[] = {0, 1, 0x7FFFFFFFu, 0xFFFFFFFFu};
                slots_[k] = handles[v];
                break;
            }
            case kF64: {
                const float64 values[] = {ordinaryNumber(p), NAN, INFINITY, -INFINITY, -1.0, 1e300};
                slots_[k] = bits(values[v]);
                break;
            }
            case kInt: slots_[k] = integerVariant(p, v); break;
            case kSize: slots_[k] = sizeVariant(p, v); break;
            case kBool: {
                const uInt64 values[] = {0, 1, 2, 0xFFFFFFFFu};
                slots_[k] = values[v];
                break;
            }
            case kCallback: slots_[k] = v == 0 ? uInt64(uintptr_t(&noCallback)) : 0; break;
            default: break;
            }
        }
        for (uInt32 k = 0; k < e_.count; ++k) {
            const tFuzzParam& p = ps[k];
            const int32 v = variantOf(k);
            tRegion& r = regions_[k];
            switch (p.kind) {
            case kTime: {
                OrvelAbsoluteTime times[] = {{0, 0},
                                             {~uInt64(0), std::numeric_limits<int64>::max()},
                                             {0, std::numeric_limits<int64>::min()}};
                uInt8* at = r.place(sizeof(OrvelAbsoluteTime), 0);
                memcpy(at, &times[v], sizeof times[v]);
                slots_[k] = uInt64(uintptr_t(at));
                break;
            }
            case kTextIn: {
                std::string text;
                const char* texts[] = {ordinaryText(p), nullptr, "", "   ", nullptr, "Dev1/zzz", "Dev1/ai0:65535",
                                       " , ,, "};
                if (v == 1) break;  // NULL
                text = v == 4 ? std::string(100 * 1024, 'a') : texts[v];
                // The string ends right at the no-access page: a read past its NUL faults.
                uInt8* at = r.place(text.size() + 1, 0);
                memcpy(at, text.c_str(), text.size() + 1);
                slots_[k] = uInt64(uintptr_t(at));
                break;
            }
            case kWideIn: {
                if (v == 1) break;
                const size_t n = v == 2 ? 100 * 1024 : 0;
                wchar_t* at = reinterpret_cast<wchar_t*>(r.place((n + 1) * sizeof(wchar_t), 0));
                for (size_t i = 0; i < n; ++i) at[i] = L'a';
                at[n] = 0;
                slots_[k] = uInt64(uintptr_t(at));
                break;
            }
            case kTextOut:
            case kArrayOut:
            case kArrayIn: {
                if (v == 1) break;  // NULL
                uInt64 elements = p.kind == kTextOut ? 256 : 64;
                if (p.paired >= 0) elements = roomOf(ps[p.paired], slots_[p.paired]);
                const uInt64 bytes = elements > kRoom ? kRoom : elements * p.size;
                uInt8* at = r.place(size_t(bytes), p.kind == kArrayIn ? 0 : kFillByte);
                if (v == 2) {  // float64 elements that are all NaN
                    const float64 nan = NAN;
                    for (size_t i = 0; i + 8 <= bytes; i += 8) memcpy(at + i, &nan, 8);
                }
                slots_[k] = uInt64(uintptr_t(at));
                break;
            }
            case kScalarOut:
            case kTimeOut:
            case kTaskOut:
            case kCalOut:
            case kPointer: {
                const bool reserved = p.kind == kScalarOut && lower(p.name) == "reserved";
                const bool null = reserved ? v == 0 : v == 1;
                if (null) break;
                uInt8* at = r.place(p.kind == kPointer ? 256 : p.size, kFillByte);
                if (p.kind == kTaskOut || p.kind == kCalOut) memset(at, 0, p.size);
                slots_[k] = uInt64(uintptr_t(at));
                break;
            }
            case kSlots: {
                if (v == 1) break;
                // A twin's variable part as its variadic export receives it:
                // pointer slots to a zeroed buffer, then NULL slots, enough
                // for a list of groups of up to three slots to end.
                constexpr uInt32 kTwinSlots = kVariadicSlots + 3;
                uInt8* buffer = regions_[e_.count + kVariadicSlots].place(4096, 0);
                uInt64* entries = reinterpret_cast<uInt64*>(r.place(8 * kTwinSlots, 0));
                for (uInt32 i = 0; i + 1 < kVariadicSlots; ++i) entries[i] = uInt64(uintptr_t(buffer));
                slots_[k] = uInt64(uintptr_t(entries));
                break;
            }
            default: break;
            }
        }
        if (e_.variadic) {
            uInt8* buffer = regions_[e_.count].place(4096, 0);
            for (uInt32 i = 0; i < kVariadicSlots; ++i) slots_[e_.count + i] = uInt64(uintptr_t(buffer));
            // A variable part that is a list (the watchdog's lines and states) ends with NULL.
            slots_[e_.count + kVariadicSlots - 1] = 0;
        }
        return true;
    }

    void describe() {
        std::string d = std::string(e_.name) + "(";
        for (uInt32 k = 0; k < e_.count; ++k) {
            char part[96];
            snprintf(part, sizeof part, "%s%s=%s", k ? ", " : "", e_.params[k].name,
                     int32(k) == target_ ? "" : "ordinary");
            d += part;
            if (int32(k) == target_) {
                snprintf(part, sizeof part, "variant %d (slot 0x%llx)", variant_,
                         static_cast<unsigned long long>(slots_[k]));
                d += part;
            }
        }
        d += ")";
        description_ = d;
        snprintf(gCurrentCall, sizeof gCurrentCall, "%s", d.c_str());
    }

    void check(int32 code, bool threw) {
        EXPECT_FALSE(threw) << "an exception left the library: " << description_;
        if (code < 0) {
            char text[8192] = "";
            OrvelGetExtendedErrorInfo(text, sizeof text);
            EXPECT_NE(text[0], 0) << "code " << code << " without an extended text: " << description_;
        }
        for (uInt32 k = 0; k < e_.count; ++k) {
            if (!slots_[k]) continue;
            const tFuzzKind kind = e_.params[k].kind;
            if (kind == kInt || kind == kSize || kind == kBool || kind == kF64 || kind == kCal || kind == kTask ||
                kind == kCallback)
                continue;
            EXPECT_TRUE(regions_[k].bandIntact()) << "written before the buffer " << e_.params[k].name << ": "
                                                  << description_;
            if (kind == kTextOut && code < 0) {
                EXPECT_TRUE(regions_[k].untouched())
                    << "code " << code << " but the buffer " << e_.params[k].name << " was written: " << description_;
            }
        }
    }

    void cleanUp() {
        for (uInt32 k = 0; k < e_.count; ++k) {
            if (!slots_[k]) continue;
            if (e_.params[k].kind == kTaskOut) {
                TaskHandle made = *reinterpret_cast<TaskHandle*>(slots_[k]);
                if (made) OrvelClearTask(made);
            }
            if (e_.params[k].kind == kCalOut) {
                CalHandle made = *reinterpret_cast<CalHandle*>(slots_[k]);
                if (made) OrvelCloseExtCal(made, Orvel_Val_Action_Cancel);
            }
        }
        if (task_) OrvelClearTask(task_);
        task_ = nullptr;
    }

    const tFuzzExport& e_;
    std::vector<tRegion>& regions_;
    const tFixtureTasks& fixture_;
    uInt64 slots_[64];
    TaskHandle task_ = nullptr;
    int32 target_ = -1;
    int32 variant_ = 0;
    std::string description_;
};

class ArgumentFuzz : public ::testing::TestWithParam<int32> {
protected:
    static void SetUpTestSuite() {
        AddVectoredExceptionHandler(1, faultReporter);
        CloseHandle(CreateThread(nullptr, 0, watchdog, nullptr, 0, nullptr));
    }
    void SetUp() override {
        ASSERT_EQ(OrvelCreateTask("", &fixture_.stale), 0);
        ASSERT_EQ(OrvelClearTask(fixture_.stale), 0);
    }

    tTestConfigStore store_;
    tFixtureTasks fixture_;
};

// Every export of the shard, with each parameter's adversarial values in turn.
TEST_P(ArgumentFuzz, EveryExportOfTheShardSurvivesAdversarialArguments) {
    uInt32 most = 0;
    for (const tFuzzExport& e : kFuzzExports) most = e.count > most ? e.count : most;
    std::vector<tRegion> regions(most + kVariadicSlots + 2);
    for (const tRegion& r : regions) ASSERT_TRUE(r.ready());
    size_t exports = 0, calls = 0;
    for (size_t i = size_t(GetParam()); i < kExportCount; i += kShards) {
        const tFuzzExport& e = kFuzzExports[i];
        tCall call(e, regions, fixture_);
        call.run(-1, 0);
        ++calls;
        for (uInt32 k = 0; k < e.count; ++k) {
            for (int32 v = 1; v < variantCount(e.params[k]); ++v) {
                if (!backed(e, k, v)) continue;
                call.run(int32(k), v);
                ++calls;
            }
        }
        ++exports;
        if (HasFailure()) break;  // the first export that fails is the one to look at
    }
    // The library still works afterwards.
    TaskHandle task = nullptr;
    EXPECT_EQ(OrvelCreateTask("", &task), 0);
    EXPECT_EQ(OrvelClearTask(task), 0);
    RecordProperty("exports", int(exports));
    RecordProperty("calls", int(calls));
    printf("fuzz shard %d: %zu exports, %zu calls\n", GetParam(), exports, calls);
}

INSTANTIATE_TEST_SUITE_P(Shards, ArgumentFuzz, ::testing::Range(0, kShards),
                         [](const ::testing::TestParamInfo<int32>& info) {
                             return "Shard" + std::to_string(info.param);
                         });

// The table holds every function the library exports by name, so that no
// export escapes the fuzz.
TEST(ArgumentFuzzTable, HoldsEveryExportOfTheLibrary) {
    HMODULE module = GetModuleHandleA("vqcbindu.dll");
    ASSERT_NE(module, nullptr);
    const uInt8* base = reinterpret_cast<const uInt8*>(module);
    const IMAGE_NT_HEADERS* nt =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const IMAGE_EXPORT_DIRECTORY* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    const DWORD* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    std::set<std::string> table;
    for (const tFuzzExport& e : kFuzzExports) table.insert(e.name);
    size_t named = 0;
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        const char* name = reinterpret_cast<const char*>(base + names[i]);
        if (strncmp(name, "Orvel", 5) != 0 && strncmp(name, "__Orvel", 7) != 0) continue;  // C++ version functions
        ++named;
        EXPECT_EQ(table.count(name), 1u) << name << " is exported but not fuzzed";
    }
    EXPECT_EQ(named, kExportCount);
    printf("fuzz table: %zu exports\n", kExportCount);
}

}  // namespace
