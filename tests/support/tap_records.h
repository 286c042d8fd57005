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

// The records of a call, compared field by field with all their bytes.
struct tTapExpected {
    int32 kind;
    uInt32 index;
    std::string name;
    int32 code;
    uInt32 elementSize;
    uInt64 totalSize;
    std::vector<uInt8> bytes;
    int32 success;
};

inline void expectTapRecords(const tTapCallCopy& call, const std::vector<tTapExpected>& expected) {
    ASSERT_EQ(call.records.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const vqsimTapRecord& r = call.records[i].fields;
        const tTapExpected& e = expected[i];
        SCOPED_TRACE("record " + std::to_string(i) + " " + e.name);
        EXPECT_EQ(r.kind, e.kind);
        EXPECT_EQ(r.index, e.index);
        EXPECT_STREQ(r.name, e.name.c_str());
        EXPECT_EQ(r.typeCode, e.code);
        EXPECT_EQ(r.elementSize, e.elementSize);
        EXPECT_EQ(r.totalSize, e.totalSize);
        EXPECT_EQ(r.bytesKept, 1);
        EXPECT_EQ(call.records[i].bytes, e.bytes);
        EXPECT_EQ(r.successFlag, e.success);
    }
}

// The 8 bytes of a NULL pointer.
const std::vector<uInt8> kTapNull8(8, 0);

// The bytes of an enum pair {attribute identifier, value}.
inline std::vector<uInt8> tapEnumPair(uInt32 attribute, int32 value) {
    std::vector<uInt8> bytes = tapBytes(attribute);
    std::vector<uInt8> second = tapBytes(value);
    bytes.insert(bytes.end(), second.begin(), second.end());
    return bytes;
}
