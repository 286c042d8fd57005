// A test on one task of the library, made fresh for it: capture off and no
// failure injected at the start; at the end the journal off, allocation
// failures stopped and the task cleared. Base is the gtest class to derive
// from (a parameterised test passes ::testing::TestWithParam<Case>).
#pragma once
#include <gtest/gtest.h>

#include "vqcbind.h"
#include "vqsim.h"

template <class Base = ::testing::Test>
class tTaskTest : public Base {
protected:
    void SetUp() override {
        vqsimTapSetCapture(0);
        vqsimClearInjections();
        ASSERT_EQ(OrvelCreateTask("", &task_), 0);
    }
    void TearDown() override {
        vqsimJournalEnable(0);
        vqsimFailAllocation(0);
        if (task_) OrvelClearTask(task_);
    }

    TaskHandle task_ = nullptr;
};
