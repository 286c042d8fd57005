// What a channel is created with is what its properties read back: a sweep
// over every creator of the creator table (each called with valid arguments,
// its k-th float64 argument given k.25 and its uInt32 arguments 7) against
// every channel property of its kind. Each such argument must be what some
// property of the new channel reads.
#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

#include "creator_inputs.h"
#include "vqcbind.h"
#include "vqcbind_channels_tests.h"
#include "vqcbind_properties_tests.h"
#include "vqsim.h"

namespace {

using nVQPROPTEST::kPropertyRows;
using nVQPROPTEST::tAddress;
using nVQPROPTEST::tPropertyRow;

struct tGiven {
    std::string name;
    float64 value;
    bool isU32;
};

// The values the generated call gives its float64 and uInt32 arguments.
std::vector<tGiven> givenArguments(const tCreatorTestCase& c) {
    std::vector<tGiven> out;
    int32 f64 = 0;
    for (const tExpectedRecord& r : c.records) {
        const std::string name = r.name;
        if (r.code == 81) {
            ++f64;
            // The limits are ones every range covers, in any unit.
            out.push_back({name, name == "minVal" ? -0.01 : name == "maxVal" ? 0.01 : f64 + 0.25, false});
        } else if (r.code == 71 && name != "arraySizeInElements") {
            out.push_back({name, 7.0, true});
        }
    }
    return out;
}

template <class F>
F fn(void* p) {
    return reinterpret_cast<F>(p);
}

TEST(CreationArguments, EveryNumberACreatorTakesReadsBackThroughAProperty) {
    vqsimClearTEDS();
    ASSERT_EQ(vqsimStoreTEDS("Dev2/ai0", "accelerometer 100 mV/g"), 0);
    std::vector<std::string> lost;
    for (const tCreatorTestCase& c : creatorTestCases()) {
        SCOPED_TRACE(c.exportName);
        TaskHandle task = nullptr;
        ASSERT_EQ(OrvelCreateTask("", &task), 0);
        ASSERT_EQ(c.call(task, tCreatorTestInputs{creatorPhysicalChannel(c.io), "", "/Dev1/PFI0"}), 0);
        // Every float64 and uInt32 channel property the channel answers.
        std::vector<float64> f64s, u32s;
        for (const tPropertyRow& row : kPropertyRows) {
            if (row.address != tAddress::kChan || !row.get) continue;
            const std::string type = row.type;
            if (type == "f64") {
                float64 v = NAN;
                if (fn<int32 (*)(TaskHandle, const char*, float64*)>(row.get)(task, "", &v) == 0) f64s.push_back(v);
            } else if (type == "u32") {
                uInt32 v = 0;
                if (fn<int32 (*)(TaskHandle, const char*, uInt32*)>(row.get)(task, "", &v) == 0) u32s.push_back(v);
            }
        }
        for (const tGiven& given : givenArguments(c)) {
            bool found = false;
            for (float64 v : given.isU32 ? u32s : f64s) found = found || v == given.value;
            if (!found) lost.push_back(std::string(c.exportName) + " " + given.name);
        }
        OrvelClearTask(task);
    }
    std::string list;
    for (const std::string& l : lost) list += "\n  " + l;
    EXPECT_TRUE(lost.empty()) << "creation arguments no property reads back:" << list;
}

}  // namespace
