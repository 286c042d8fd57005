// Error texts: the text of a status code, the extended text of the thread's
// last failed call and its JSON description.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>

#include "cutility.h"
#include "cuserutilities.h"
#include "tTlsManager.h"
#include "libraryState.h"
#include "frame.h"
#include "main.h"
#include "statusprobe.h"
#include "tap_records.h"
#include "vqcbind.h"
#include "vqframe_errors.h"
#include "vqsim.h"

using namespace nVQCBIND100;

namespace {

class ErrorTexts : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(mkMain(2), 0); }
    void TearDown() override {
        mkMain(5);
        mkMain(3);
    }
};

std::string errorString(int32 code, uInt32 size = 512, int32* result = nullptr) {
    char buffer[512] = "untouched";
    int32 r = OrvelGetErrorString(code, buffer, size);
    if (result) *result = r;
    return buffer;
}

std::string extendedInfo(int32* result = nullptr) {
    char buffer[1024] = "untouched";
    int32 r = OrvelGetExtendedErrorInfo(buffer, sizeof buffer);
    if (result) *result = r;
    return buffer;
}

// Fails a call on this thread with code, recorded with the given task name.
void failWith(int32 code, const char* taskName, uInt32 neededSize = 0) {
    exportFrame(kNotCaptured, tFrameSite::named(taskName), tNoParams(), [&](tCall& call) {
        if (neededSize) {
            const tReportItem items[] = {int32ReportItem(99, int32(neededSize)), uInt32ReportItem(12, 4)};
            raiseWithReportItems(call.status, code, "probe", 1, items, 2);
        } else {
            raise(call.status, code, "probe", 1);
        }
    });
}

const char kUnknown[] =
    "Explanation could not be found for the requested status code.\n\nVerify that the requested status code is "
    "correct.\n";

}  // namespace

TEST_F(ErrorTexts, ErrorStringCopiesQueriesAndCuts) {
    struct tCase {
        int32 code;
        uInt32 size;
        int32 result;
        std::string text;
    };
    const std::string known = "The task handle names no task, or the task has been cleared.";
    const tCase cases[] = {
        {-200470, 512, 0, known},
        {-200470, 0, int32(known.size() + 1), "untouched"},  // a size query
        {-200470, 1, 200026, ""},                           // only the NUL
        {-200470, 9, 200026, known.substr(0, 8)},
        {-123456, 512, 0, kUnknown},                       // a code the framework does not know
        {0, 512, 0, "No error occurred.\n"},                // code 0 always writes a text
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.code);
        int32 result = 0;
        EXPECT_EQ(errorString(c.code, c.size, &result), c.text);
        EXPECT_EQ(result, c.result);
    }
    EXPECT_EQ(OrvelGetErrorString(-200470, nullptr, 100), int32(known.size() + 1));
}

// Every code of the framework's table is its own, with its own text, and
// none stands for a code the library raises itself.
TEST_F(ErrorTexts, EveryFrameworkCodeHasOneTextOfItsOwn) {
    struct tEntry {
        int32 code;
        const char* text;
    };
#define VQ_ENTRY(name, code, text) {code, text},
    const tEntry entries[] = {VQFRAME_ERROR_LIST(VQ_ENTRY)};
#undef VQ_ENTRY
    for (const tEntry& e : entries) {
        SCOPED_TRACE(e.code);
        EXPECT_EQ(errorString(e.code), e.text);
        int32 same = 0;
        for (const tEntry& other : entries) same += other.code == e.code ? 1 : 0;
        EXPECT_EQ(same, 1);
    }
    EXPECT_EQ(errorString(OrvelErrorReservedNotNull), "The reserved argument must be NULL.");
}

TEST_F(ErrorTexts, LocalizedStringPicksTheLanguageOrTheDefault) {
    char buffer[256];
    ASSERT_EQ(OrvelInternalGetLocalizedErrorString(2, -200470, buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer), "[de] The task handle names no task, or the task has been cleared.");
    ASSERT_EQ(OrvelInternalGetLocalizedErrorString(7, -200470, buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer), "The task handle names no task, or the task has been cleared.");
}

TEST_F(ErrorTexts, ErrorStringCaptureRecords) {
    vqsimTapClear();
    vqsimTapSetCapture(1);
    char buffer[8];
    EXPECT_EQ(OrvelGetErrorString(-200470, buffer, sizeof buffer), 200026);
    EXPECT_GT(OrvelGetErrorString(-200470, nullptr, 0), 0);
    tTapCallCopy copied = tapCall(0);
    ASSERT_EQ(copied.records.size(), 5u);
    EXPECT_STREQ(copied.records[0].fields.name, "errorCode");
    EXPECT_EQ(copied.records[0].fields.typeCode, 75);
    EXPECT_EQ(copied.records[1].fields.typeCode, 89);
    EXPECT_EQ(copied.records[2].fields.typeCode, 71);
    EXPECT_EQ(copied.records[3].fields.typeCode, 79);
    EXPECT_EQ(copied.records[3].text(), "The tas");
    EXPECT_STREQ(copied.records[4].fields.name, "retval");
    EXPECT_EQ(copied.fields.endReturnsCount, 2);
    tTapCallCopy query = tapCall(1);
    ASSERT_EQ(query.records.size(), 5u);
    EXPECT_EQ(query.records[1].fields.typeCode, 93);  // the NULL buffer
    EXPECT_EQ(query.records[3].fields.typeCode, 93);
    EXPECT_STREQ(query.records[4].fields.name, "size");
    EXPECT_EQ(query.records[4].fields.successFlag, 1);
}

TEST_F(ErrorTexts, ExtendedInfoOfAThreadThatNeverFailedFailsThenDescribesThatFailure) {
    std::thread([] {
        int32 result = 0;
        EXPECT_EQ(extendedInfo(&result), "untouched");
        EXPECT_EQ(result, -50352);
        EXPECT_EQ(extendedInfo(&result),
                  "Memory could not be allocated.\n\nStatus Code: -50352");
        EXPECT_EQ(result, 0);
        tStatus2 status;
        tlsManager().releaseThreadRecords(status);
    }).join();
}

TEST_F(ErrorTexts, ExtendedInfoHoldsTheReportAndTheTaskName) {
    failWith(-200228, "my task", 7);
    int32 result = 0;
    EXPECT_EQ(extendedInfo(&result),
              "The buffer is too small for the string.\nRequired Size: 7\nSpecified Size: 4\n\nTask Name: my task\n\n"
              "Status Code: -200228");
    EXPECT_EQ(result, 0);
    // Asking again gives the same text; an empty task name is left out.
    EXPECT_EQ(extendedInfo().substr(0, 39), "The buffer is too small for the string.");
    failWith(-200470, "");
    EXPECT_EQ(extendedInfo(), "The task handle names no task, or the task has been cleared.\n\nStatus Code: -200470");
    // A size query answers the size and leaves the record as it was.
    int32 size = OrvelGetExtendedErrorInfo(nullptr, 0);
    EXPECT_EQ(size, int32(extendedInfo().size() + 1));
}

TEST_F(ErrorTexts, LastErrorDescriptionAsJsonWithTextsOrNumbers) {
    failWith(-200228, "my task", 7);
    char buffer[512];
    ASSERT_EQ(OrvelInternalGetLastErrorDescription(1, 0, buffer, sizeof buffer), 0);
    const std::string english = buffer;
    EXPECT_EQ(english,
              "{\"code\":-200228,\"component\":\"vqcbindu\",\"items\":[{\"key\":99,\"label\":\"Required Size\","
              "\"value\":\"7\"},{\"key\":12,\"label\":\"Specified Size\",\"value\":\"4\"}]}");
    // The null string resource shows the category and the key for the label.
    ASSERT_EQ(OrvelInternalGetLastErrorDescription(0, int32(0xFFFFFFFF), buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer),
              "{\"code\":-200228,\"component\":\"vqcbindu\",\"items\":[{\"key\":99,\"label\":\"2:99\","
              "\"value\":\"7\"},{\"key\":12,\"label\":\"2:12\",\"value\":\"4\"}]}");
    // The graphical environment's pack of a language.
    ASSERT_EQ(OrvelInternalGetLastErrorDescription(0, 1, buffer, sizeof buffer), 0);
    EXPECT_NE(std::string(buffer).find("\"label\":\"[fr] Required Size\""), std::string::npos);
    EXPECT_EQ(OrvelInternalGetLastErrorDescription(1, 0, nullptr, 0), int32(english.size() + 1));
}

TEST_F(ErrorTexts, NullStringResourceFormatsNumbersAndSkipsItsOwnCategories) {
    tStatus2 status;
    nVQERRRES100::iStringResource* resource = createStringResource(0, int32(0xFFFFFFFF), status);
    ASSERT_NE(resource, nullptr);
    EXPECT_TRUE(resource->isGraphicalEnvironment());
    tCaseInsensitiveBasicString out;
    EXPECT_EQ(resource->getText(0, 5, 6, status, out), 0);
    EXPECT_EQ(resource->getText(1, 5, status, out), 0);
    EXPECT_EQ(resource->getText(3, -5, 6, status, out), 1);
    EXPECT_EQ(resource->getText(2, 17, status, out), 1);
    EXPECT_EQ(resource->getTextForString(tCaseInsensitiveBasicString(L"|x"), status, out), 1);
    EXPECT_EQ(std::wstring(out.c_str()), L"3:-5:62:17|x");
    EXPECT_EQ(resource->reserved(), 0);
    deleteStringResource(resource, status);
    EXPECT_EQ(status.getCode(), 0);

    // The class is registered by name at start-up.
    int32 code = 0;
    const nVQOBJRT100::tClass* cls = nVQOBJRT100::tClass::forName("nVQCBIND100::tNullStringResource", code);
    ASSERT_NE(cls, nullptr);
    nVQERRRES100::iStringResource* byName = newStringResourceInstance(cls, code);
    ASSERT_NE(byName, nullptr);
    EXPECT_FALSE(byName->isGraphicalEnvironment());
    deleteStringResource(byName, status);
}

TEST_F(ErrorTexts, StringPackNamesByKindAndLanguage) {
    struct tCase {
        int32 kind, language;
        const char* name;
    };
    const tCase cases[] = {
        {1, 3, "nVQCSTR100::tCEnglishStringPack"},        {2, 0, "nVQDNSTR100::tNETEnglishStringPack"},
        {0, 1, "nVQGSTR100::tGXFrenchNoTagsStringPack"},   {0, 5, "nVQGSTR100::tGXChinese_sNoTagsStringPack"},
        {0, 0, "nVQGSTR100::tGXEnglishNoTagsStringPack"},  {0, 6, "nVQGSTR100::tGXEnglishNoTagsStringPack"},
        {7, 2, "nVQGSTR100::tGXEnglishNoTagsStringPack"},
    };
    for (const tCase& c : cases) EXPECT_STREQ(getStringPackClassName(c.kind, c.language), c.name);
}

TEST_F(ErrorTexts, DescriptionWithoutAStringResourceFailsWithOutOfMemory) {
    failWith(-200228, "my task", 7);
    char buffer[64] = "untouched";
    vqsimFailAllocation(1);  // the null string resource itself
    EXPECT_EQ(OrvelInternalGetLastErrorDescription(0, int32(0xFFFFFFFF), buffer, sizeof buffer), -50352);
    vqsimFailAllocation(0);
    EXPECT_STREQ(buffer, "untouched");
    // That failure is now the thread's last error.
    EXPECT_EQ(tlsManager().findLastErrorRecord()->status.getCode(), -50352);
}
