// Reading captured calls back through the capture library's test control.
#pragma once
#include "vqsim.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

struct tTapRecordCopy {
    vqsimTapRecord fields;
    std::vector<uInt8> bytes;

    std::string text() const { return std::string(bytes.begin(), bytes.end()); }
};

struct tTapCallCopy {
    vqsimTapCall fields;
    std::vector<tTapRecordCopy> records;
};

inline tTapCallCopy tapCall(int32 index) {
    tTapCallCopy call{};
    if (vqsimTapGetCall(index, &call.fields) != 0) return call;
    for (int32 i = 0; i < call.fields.recordCount; ++i) {
        tTapRecordCopy record{};
        vqsimTapGetRecord(index, i, &record.fields, nullptr, 0);
        record.bytes.resize(size_t(record.fields.totalSize));
        vqsimTapGetRecord(index, i, &record.fields, record.bytes.data(), record.bytes.size());
        call.records.push_back(record);
    }
    return call;
}

template <class T>
std::vector<uInt8> tapBytes(const T& value) {
    std::vector<uInt8> bytes(sizeof(T));
    memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}

inline std::vector<uInt8> tapText(const char* text) { return std::vector<uInt8>(text, text + strlen(text)); }

// A test with capture switched on and no calls kept from before.
class tTapCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        vqsimTapClear();
        vqsimTapSetCapture(1);
    }
    void TearDown() override {
        vqsimTapSetCapture(0);
        vqsimTapClear();
    }
};
