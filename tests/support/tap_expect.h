// Checks one captured call of a function that records parameters and its
// status ("retval") only: the parameter records in order, then the
// function-return record.
#pragma once
#include <functional>
#include <vector>

#include "tap_records.h"

struct tExpectedParam {
    const char* name;
    int32 code;
    std::vector<uInt8> bytes;  // empty: not compared
};

// Runs call with capture on and checks the one call it made under function.
inline void expectParamsAndRetval(const char* function, const std::function<int32()>& call,
                                  const std::vector<tExpectedParam>& params) {
    SCOPED_TRACE(function);
    vqsimTapClear();
    vqsimTapSetCapture(1);
    const int32 result = call();
    vqsimTapSetCapture(0);
    ASSERT_EQ(vqsimTapCallCount(), 1);
    tTapCallCopy captured = tapCall(0);
    EXPECT_STREQ(captured.fields.functionName, function);
    EXPECT_EQ(captured.fields.endParamsCount, int32(params.size()));
    ASSERT_EQ(captured.records.size(), params.size() + 1);
    for (size_t i = 0; i < params.size(); ++i) {
        EXPECT_EQ(captured.records[i].fields.kind, VQSIM_TAP_PARAM) << i;
        EXPECT_STREQ(captured.records[i].fields.name, params[i].name) << i;
        EXPECT_EQ(captured.records[i].fields.typeCode, params[i].code) << params[i].name;
        if (!params[i].bytes.empty()) {
            EXPECT_EQ(captured.records[i].bytes, params[i].bytes) << params[i].name;
        }
    }
    const tTapRecordCopy& retval = captured.records.back();
    EXPECT_EQ(retval.fields.kind, VQSIM_TAP_FUNC_RETURN);
    EXPECT_STREQ(retval.fields.name, "retval");
    EXPECT_EQ(retval.fields.typeCode, 75);
    EXPECT_EQ(retval.bytes, tapBytes(result));
    EXPECT_EQ(retval.fields.successFlag, result >= 0 ? 1 : 0);
    EXPECT_EQ(captured.fields.endReturnsCount, 1);
    vqsimTapClear();
}
