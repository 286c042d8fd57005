// Expected capture records of whole calls, compared with what the capture
// library kept: function name, the count that ended the parameters, and each
// record's kind, index, name, type code, bytes and success flag.
#pragma once
#include "tap_records.h"

#include <functional>
#include <vector>

struct tExpectRecord {
    int32 kind;
    const char* name;
    int32 code;
    std::vector<uInt8> bytes;
    int32 success;
    bool anyBytes = false;  // the bytes are not compared
};

struct tExpectCall {
    const char* function;
    uInt32 params;  // the count that ended the parameters
    std::vector<tExpectRecord> records;
};

inline tExpectRecord expectParam(const char* name, int32 code, std::vector<uInt8> bytes) {
    return {VQSIM_TAP_PARAM, name, code, std::move(bytes), 0};
}
inline tExpectRecord expectOutput(const char* name, int32 code, std::vector<uInt8> bytes) {
    return {VQSIM_TAP_RETURN, name, code, std::move(bytes), 0};
}
inline tExpectRecord expectRetval(int32 result) {
    return {VQSIM_TAP_FUNC_RETURN, "retval", 75, tapBytes(result), result >= 0};
}

inline void expectCapturedCalls(const std::vector<tExpectCall>& expected) {
    ASSERT_EQ(vqsimTapCallCount(), int32(expected.size()));
    for (size_t c = 0; c < expected.size(); ++c) {
        SCOPED_TRACE(expected[c].function);
        tTapCallCopy call = tapCall(int32(c));
        EXPECT_STREQ(call.fields.functionName, expected[c].function);
        EXPECT_EQ(call.fields.endParamsCount, int32(expected[c].params));
        EXPECT_EQ(call.fields.endReturnsCount, int32(expected[c].records.size() - expected[c].params));
        ASSERT_EQ(call.records.size(), expected[c].records.size());
        uInt32 paramIndex = 0, returnIndex = 0;
        for (size_t i = 0; i < call.records.size(); ++i) {
            const tExpectRecord& want = expected[c].records[i];
            SCOPED_TRACE(want.name);
            const uInt32 index = want.kind == VQSIM_TAP_PARAM ? paramIndex++ : returnIndex++;
            expectTapRecord(call.records[i], {want.kind, index, want.name, want.code, 0, 0, want.bytes, want.success,
                                              false, !want.anyBytes});
        }
    }
}

// Runs run with capture on and compares the calls it made with expected,
// which is made after the run.
inline void expectCapturedCallsOf(const std::function<void()>& run,
                                  const std::function<std::vector<tExpectCall>()>& expected) {
    vqsimTapClear();
    vqsimTapSetCapture(1);
    run();
    vqsimTapSetCapture(0);
    expectCapturedCalls(expected());
}

// A parameter of a call that records parameters and its status only; empty
// bytes are not compared.
struct tExpectedParam {
    const char* name;
    int32 code;
    std::vector<uInt8> bytes;
};

// Runs call with capture on and checks the one call it made under function:
// the parameter records in order, then the function-return record.
inline void expectParamsAndRetval(const char* function, const std::function<int32()>& call,
                                  const std::vector<tExpectedParam>& params) {
    SCOPED_TRACE(function);
    vqsimTapClear();
    vqsimTapSetCapture(1);
    const int32 result = call();
    vqsimTapSetCapture(0);
    tExpectCall expected{function, uInt32(params.size()), {}};
    for (const tExpectedParam& p : params) {
        expected.records.push_back(expectParam(p.name, p.code, p.bytes));
        expected.records.back().anyBytes = p.bytes.empty();
    }
    expected.records.push_back(expectRetval(result));
    expectCapturedCalls({expected});
    vqsimTapClear();
}
