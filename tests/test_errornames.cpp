// A refusal of a channel, device or terminal names the one that was wrong in
// the extended error text, so that one bad name in a list can be found.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "extended_error.h"
#include "task_fixture.h"
#include "vqcbind.h"

namespace {

class ErrorNames : public tTaskTest<> {
protected:
    void SetUp() override {
        tTaskTest<>::SetUp();
        ASSERT_EQ(OrvelCreateAIVoltageChan(task_, "Dev1/ai0:1", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts,
                                           NULL),
                  0);
    }
};

TEST_F(ErrorNames, TheOffendingNameIsReported) {
    float64 value = 0.0;
    const struct {
        const char* what;
        std::function<int32(TaskHandle)> call;
        int32 code;
        const char* item;
    } cases[] = {
        {"the unknown device in a list of four",
         [](TaskHandle t) {
             return OrvelCreateAIVoltageChan(t, "Dev1/ai2,Dev1/ai3,Dev9/ai3,Dev1/ai4", "", Orvel_Val_Cfg_Default, -5.0,
                                             5.0, Orvel_Val_Volts, NULL);
         },
         -200480, "Value Given: Dev9/ai3"},
        {"an unknown channel of a known device",
         [](TaskHandle t) {
             return OrvelCreateAIVoltageChan(t, "Dev1/xyz", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts, NULL);
         },
         -200480, "Value Given: Dev1/xyz"},
        {"a get of a channel not in the task",
         [&](TaskHandle t) { return OrvelGetAIMax(t, "Dev1/ai0,Dev1/ai7", &value); }, -200488,
         "Channel Name: Dev1/ai7"},
        {"a set of a channel not in the task", [](TaskHandle t) { return OrvelSetAIMax(t, "Dev1/ai5", 1.0); }, -200488,
         "Channel Name: Dev1/ai5"},
        {"a device property of an unknown device",
         [&](TaskHandle) { return OrvelGetDevAIMaxSingleChanRate("Dev9", &value); }, -200473, "Device: Dev9"},
        {"a reset of an unknown device", [](TaskHandle) { return OrvelResetDevice("Dev9"); }, -200473, "Device: Dev9"},
        {"a signal exported to an unknown terminal",
         [](TaskHandle t) { return OrvelExportSignal(t, Orvel_Val_StartTrigger, "/Dev1/PFI88"); }, -200474,
         "Value Given: /Dev1/PFI88"},
        {"an unknown trigger terminal",
         [](TaskHandle t) { return OrvelCfgDigEdgeStartTrig(t, "/Dev1/PFI99", Orvel_Val_Rising); }, -200474,
         "Value Given: /Dev1/PFI99"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(task_), c.code) << c.what;
        const std::string text = extendedErrorText();
        EXPECT_NE(text.find(c.item), std::string::npos) << c.what << ":\n" << text;
    }
}

}  // namespace
