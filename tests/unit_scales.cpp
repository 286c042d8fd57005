// What a custom-scale function leaves in the thread's last-error record: the
// NULL-array failures with their argument positions, and the empty task name.
#include <gtest/gtest.h>

#include "last_error.h"
#include "main.h"
#include "statusprobe.h"
#include "vqcbind.h"
#include "vqframe_errors.h"
#include "vqsim.h"

using namespace nVQCBIND100;

namespace {

// Starts the library for each test and stops it afterwards, so scales and records are examined on
// a freshly started library.
class ScaleFailures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mkMain(2), 0);
    }
    void TearDown() override {
        mkMain(5);
        mkMain(3);
    }
};

TEST_F(ScaleFailures, ANullArrayIsReportedWithItsArgumentPosition) {
    const float64 coeffs[2] = {0.0, 1.0};
    // The fives are markers: a refused call must not write to the output, and the first element is
    // compared with 5.0 after each case.
    float64 reverse[2] = {5, 5};
    struct tCase {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so the arrays come in as
        // parameters and each case replaces the one it wants NULL.
        int32 (*run)(const float64* coeffs, float64* reverse);
        const char* source;
        uInt32 line;
        int32 position;
        // Selects the type used to read item 101: the fit stores its position as int32, the shared
        // array routine as uInt32.
        bool signedItem;
    };
    const tCase cases[] = {
        {"both arrays of the fit NULL: the first one counts",
         [](const float64*, float64*) { return OrvelCalculateReversePolyCoeff(nullptr, 2, 0.0, 1.0, 10, 1, nullptr); },
         "ccreatescale", 337, 1, true},
        {"the output of the fit NULL",
         [](const float64* c, float64*) { return OrvelCalculateReversePolyCoeff(c, 2, 0.0, 1.0, 10, 1, nullptr); },
         "ccreatescale", 337, 7, true},
        // The shared array routine always reports position 1.
        {"the reverse coefficients of a polynomial scale NULL",
         [](const float64* c, float64*) {
             return OrvelCreatePolynomialScale("p", c, 2, nullptr, 2, Orvel_Val_Volts, "V");
         },
         "vqconvutils/nCConvert", 56, 1, false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.run(coeffs, reverse), OrvelErrorNullArray);
        tLastErrorRecord* record = lastErrorRecord();
        // Fatal because the following lines dereference the record; it ends the whole test, not
        // just this case.
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->status.getCode(), OrvelErrorNullArray);
        EXPECT_EQ(nVQTEST::sourceOf(record->status), c.source);
        EXPECT_EQ(nVQTEST::lineOf(record->status), c.line);
        if (c.signedItem) {
            int32 position = 0;
            EXPECT_TRUE(nVQTEST::reportItem(record->status, 101, position));
            EXPECT_EQ(position, c.position);
        } else {
            uInt32 position = 0;
            EXPECT_TRUE(nVQTEST::reportItem(record->status, 101, position));
            EXPECT_EQ(position, uInt32(c.position));
        }
        EXPECT_EQ(lastErrorTaskName(), L"");
        EXPECT_EQ(reverse[0], 5.0);
    }
    // The refused polynomial scale must not have reached the store either.
    EXPECT_EQ(vqsimScaleCount(), 0);
}

TEST_F(ScaleFailures, AStoreRefusalIsRecordedWithAnEmptyTaskName) {
    EXPECT_EQ(OrvelCreateLinScale("s", 0.0, 0.0, Orvel_Val_Volts, "V"), kVQFrameErrorLinScaleSlopeZero);
    tLastErrorRecord* record = lastErrorRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->status.getCode(), kVQFrameErrorLinScaleSlopeZero);
    EXPECT_EQ(lastErrorTaskName(), L"");
    // A later success leaves the record alone.
    EXPECT_EQ(OrvelCreateLinScale("s", 1.0, 0.0, Orvel_Val_Volts, "V"), 0);
    // The record is read again after the success and still holds the slope error, so callers
    // cannot take it as the result of the latest call.
    EXPECT_EQ(lastErrorRecord()->status.getCode(), kVQFrameErrorLinScaleSlopeZero);
}

TEST_F(ScaleFailures, AllocationFailuresAreReportedAndStoreNothing) {
    nVQTEST::tAllocationFailureGuard guard;
    const float64 coeffs[2] = {0.0, 1.0};
    // Fail each allocation of the call in turn until the call needs no more.
    for (int64 nth = 1; nth < 64; ++nth) {
        SCOPED_TRACE(nth);
        // Without this a scale stored by an earlier round would spoil the count checked at the end
        // of this one.
        vqsimClearScales();
        vqsimFailAllocation(nth);
        const int64 before = vqsimAllocationCount();
        int32 result = OrvelCreatePolynomialScale("a longer scale name", coeffs, 2, coeffs, 2, Orvel_Val_Volts,
                                                  "scaled units text");
        // Taken before anything else allocates. It relies on the count including the allocation
        // that was made to fail.
        const bool failed = vqsimAllocationCount() - before >= nth;
        // Switched off before the expectations, whose own messages may allocate.
        vqsimFailAllocation(0);
        if (!failed) {
            EXPECT_EQ(result, 0);
            break;
        }
        EXPECT_EQ(result, OrvelErrorOutOfMemory);
        EXPECT_EQ(vqsimScaleCount(), 0);
    }
}

}  // namespace
