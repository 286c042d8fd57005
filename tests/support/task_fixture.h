// A test on one task of the library, made fresh for it and cleared at its
// end; the isolation listener (isolation.h) puts everything else back. Base is
// the gtest class to derive from (a parameterised test passes
// ::testing::TestWithParam<Case>).
#pragma once
#include <gtest/gtest.h>

#include "vqcbind.h"
#include "vqsim.h"

template <class Base = ::testing::Test>
class tTaskTest : public Base {
protected:
    void SetUp() override { ASSERT_EQ(OrvelCreateTask("", &task_), 0); }
    void TearDown() override {
        // What the test left armed must not fail the clear.
        vqsimFailAllocation(0);
        vqsimClearInjections();
        if (task_) OrvelClearTask(task_);
    }

    TaskHandle task_ = nullptr;
};
