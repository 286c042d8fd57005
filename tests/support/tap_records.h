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
        vqsimTapSetCapture(1);
    }
};

// What a record must hold. The sizes and the kept flag are compared only
// where sizesCompared is set, the bytes only where bytesCompared is set.
struct tTapExpected {
    int32 kind;
    uInt32 index;
    std::string name;
    int32 code;
    uInt32 elementSize;
    uInt64 totalSize;
    std::vector<uInt8> bytes;
    int32 success;
    bool sizesCompared = true;
    bool bytesCompared = true;
};

// The one comparison of a kept record with what it must hold.
inline void expectTapRecord(const tTapRecordCopy& record, const tTapExpected& e) {
    const vqsimTapRecord& r = record.fields;
    EXPECT_EQ(r.kind, e.kind);
    EXPECT_EQ(r.index, e.index);
    EXPECT_STREQ(r.name, e.name.c_str());
    EXPECT_EQ(r.typeCode, e.code);
    if (e.sizesCompared) {
        EXPECT_EQ(r.elementSize, e.elementSize);
        EXPECT_EQ(r.totalSize, e.totalSize);
        EXPECT_EQ(r.bytesKept, 1);
    }
    if (e.bytesCompared) {
        EXPECT_EQ(record.bytes, e.bytes);
    }
    EXPECT_EQ(r.successFlag, e.success);
}

// The records of a call, compared field by field with all their bytes.
inline void expectTapRecords(const tTapCallCopy& call, const std::vector<tTapExpected>& expected) {
    ASSERT_EQ(call.records.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i) + " " + expected[i].name);
        expectTapRecord(call.records[i], expected[i]);
    }
}

// The nth record of a kind named name in a call, or nullptr.
inline const tTapRecordCopy* findTapRecord(const tTapCallCopy& call, const char* name, int32 kind, int nth = 0) {
    for (const tTapRecordCopy& r : call.records)
        if (r.fields.kind == kind && strcmp(r.fields.name, name) == 0 && nth-- == 0) return &r;
    return nullptr;
}

// The nth record of a kind named name exists and holds code and bytes.
inline void expectTapRecordNamed(const tTapCallCopy& call, const char* name, int32 kind, int32 code,
                                 const std::vector<uInt8>& bytes, int nth = 0) {
    const tTapRecordCopy* r = findTapRecord(call, name, kind, nth);
    ASSERT_NE(r, nullptr) << name;
    EXPECT_EQ(r->fields.typeCode, code) << name;
    EXPECT_EQ(r->bytes, bytes) << name;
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
