// TEDS configuration through the library: what the four functions capture,
// data sheets configured from a file, written from an array or a file and
// cleared, and the TEDS channel creators that use them.
#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "journal.h"
#include "tap_expect.h"
#include "vqcbind.h"
#include "vqframe_errors.h"
#include "vqsim.h"

namespace {

// Builds the smallest image the tests treat as a data sheet: six letters, the byte 1, then the
// description without a terminating zero. "thermocouple" gives 7 + 12 = 19 bytes. The literal also
// carries a NUL of its own, which the count of 7 leaves out.
std::vector<uInt8> image(const std::string& sensor) {
    std::vector<uInt8> bytes(7 + sensor.size());
    memcpy(bytes.data(), "VQTEDS\1", 7);
    if (!sensor.empty()) memcpy(bytes.data() + 7, sensor.data(), sensor.size());
    return bytes;
}

class TEDS : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        // GetTempPathA returns a path that ends in a backslash, so the folder name is appended to
        // it directly.
        GetTempPathA(MAX_PATH, temp);
        // A folder with blanks inside its name: the path reaches the file as given.
        directory_ = std::string(temp) + "vq teds " + std::to_string(GetCurrentProcessId());
        // The process id in the name keeps test programs that run side by side out of each other's
        // folder.
        CreateDirectoryA(directory_.c_str(), nullptr);
        task_ = vqsimCreateTask(nullptr, nullptr);
        ASSERT_NE(task_, nullptr);
    }
    void TearDown() override {
        // The files go first, because RemoveDirectoryA removes only an empty folder.
        for (const std::string& file : files_) DeleteFileA(file.c_str());
        RemoveDirectoryA(directory_.c_str());
        OrvelClearTask(task_);
    }
    // Returns the full path to hand to the library and remembers it for TearDown. Binary mode
    // keeps bytes such as 10 from being widened to a line ending, and the stream closes on return,
    // so the image is complete on disk before a test uses the path.
    std::string writeFile(const std::string& name, const std::vector<uInt8>& bytes) {
        std::string path = directory_ + "\\" + name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        files_.push_back(path);
        return path;
    }
    // Creates a TEDS voltage channel on the physical channel; its status.
    int32 createTEDSChannel(const char* physical) {
        return OrvelCreateTEDSAIVoltageChan(task_, physical, "", Orvel_Val_Cfg_Default, -1.0, 1.0, Orvel_Val_Volts,
                                            nullptr);
    }
    std::string sensorOfLastChannel() {
        vqsimChannelInfo info;
        int32 count = vqsimTaskChannelCount(task_);
        if (count <= 0 || vqsimTaskChannelInfo(task_, count - 1, &info) != 0) return "<none>";
        return info.tedsSensor;
    }
    // Replaces the task by an empty one. The old handle is invalid after OrvelClearTask, so task_
    // has to be set again before the next creator call or TearDown uses it.
    void clearChannels() {
        OrvelClearTask(task_);
        task_ = vqsimCreateTask(nullptr, nullptr);
    }

    std::string directory_;
    // Filled by writeFile; a file created in any other way would stay behind and keep the folder
    // from being removed.
    std::vector<std::string> files_;
    TaskHandle task_ = nullptr;
};

TEST_F(TEDS, FunctionsCaptureTheirArgumentsAndStatus) {
    const uInt8 bytes[3] = {1, 2, 3};
    // Typed variables give tapBytes the width of the parameter: the size is compared as a uInt32,
    // the options as an int32 and a null argument as a whole pointer.
    const uInt32 three = 3;
    const int32 options = Orvel_Val_DoNotWrite;
    const uInt8* nullBytes = nullptr;
    // One call with the parameter records expected from it, in order. An array argument appears
    // twice, first as its address and then as its contents {1, 2, 3}; when it is null, the second
    // record holds the null pointer again, under 93 instead of 10. Text is expected under 79.
    struct tCase {
        const char* function;
        std::function<int32()> call;
        std::vector<tExpectedParam> params;
    } cases[] = {
        {"OrvelConfigureTEDS", [] { return OrvelConfigureTEDS("Dev2/ai0", nullptr); },
         {{"physicalChannel", 79, tapText("Dev2/ai0")}, {"filePath", 93, tapBytes(nullBytes)}}},
        {"OrvelClearTEDS", [] { return OrvelClearTEDS(nullptr); }, {{"physicalChannel", 93, tapBytes(nullBytes)}}},
        {"OrvelWriteToTEDSFromArray",
         [&] { return OrvelWriteToTEDSFromArray("Dev2/ai0", bytes, 3, Orvel_Val_DoNotWrite); },
         {{"physicalChannel", 79, tapText("Dev2/ai0")},
          {"bitStream", 10, tapBytes(&bytes[0])},
          {"bitStream", 10, {1, 2, 3}},
          {"arraySize", 71, tapBytes(three)},
          {"basicTEDSOptions", 75, tapBytes(options)}}},
        {"OrvelWriteToTEDSFromArray",
         [&] { return OrvelWriteToTEDSFromArray("Dev2/ai0", nullptr, 3, Orvel_Val_DoNotWrite); },
         {{"physicalChannel", 79, tapText("Dev2/ai0")},
          {"bitStream", 10, tapBytes(nullBytes)},
          {"bitStream", 93, tapBytes(nullBytes)},
          {"arraySize", 71, tapBytes(three)},
          {"basicTEDSOptions", 75, tapBytes(options)}}},
        {"OrvelWriteToTEDSFromFile", [] { return OrvelWriteToTEDSFromFile("Dev2/ai0", "a.ted", Orvel_Val_DoNotWrite); },
         {{"physicalChannel", 79, tapText("Dev2/ai0")},
          {"filePath", 79, tapText("a.ted")},
          {"basicTEDSOptions", 75, tapBytes(options)}}},
    };
    for (const tCase& c : cases) {
        expectParamsAndRetval(c.function, c.call, c.params);
        // The status gets a call of its own. The three bytes, for instance, are shorter than the
        // seven that open an image, so the array write is refused.
        EXPECT_NE(c.call(), 0) << c.function;  // none of these can succeed
    }
}

TEST_F(TEDS, CreatorsUseTheDataSheetConfiguredFromAFileUntilItIsCleared) {
    // Without a data sheet the creator fails, which shows that the later success comes from the
    // configured file.
    EXPECT_EQ(createTEDSChannel("Dev2/ai1"), kVQFrameErrorNoTEDSData);
    clearChannels();
    const std::string path = writeFile("sensor a.ted", image("load cell 2 mV/V"));
    // Blanks around both arguments and the other letter case of the channel must not matter, while
    // the blanks inside the folder and file names have to survive.
    ASSERT_EQ(OrvelConfigureTEDS("  dev2/AI1 ", ("  " + path + " ").c_str()), 0);
    ASSERT_EQ(createTEDSChannel("Dev2/ai1"), 0);
    EXPECT_EQ(sensorOfLastChannel(), "load cell 2 mV/V");
    // Other channels of the module keep having none.
    EXPECT_EQ(createTEDSChannel("Dev2/ai2"), kVQFrameErrorNoTEDSData);

    clearChannels();
    // Clearing answers 0 whether or not a data sheet is there, so callers may repeat it.
    EXPECT_EQ(OrvelClearTEDS("Dev2/ai1"), 0);
    EXPECT_EQ(OrvelClearTEDS("Dev2/ai1"), 0);  // nothing left to clear
    EXPECT_EQ(createTEDSChannel("Dev2/ai1"), kVQFrameErrorNoTEDSData);
}

TEST_F(TEDS, WritesTakeTheImageFromTheArrayOrTheFile) {
    const std::vector<uInt8> bytes = image("accelerometer 10 mV/g");
    // The size covers the whole image: 7 bytes of header and 21 of description, 28 in all.
    ASSERT_EQ(OrvelWriteToTEDSFromArray("Dev2/ai0", bytes.data(), uInt32(bytes.size()), Orvel_Val_WriteToEEPROM), 0);
    ASSERT_EQ(createTEDSChannel("Dev2/ai0"), 0);
    EXPECT_EQ(sensorOfLastChannel(), "accelerometer 10 mV/g");

    const std::string path = writeFile("b.ted", image("microphone 50 mV/Pa"));
    ASSERT_EQ(OrvelWriteToTEDSFromFile("Dev2/ai3", path.c_str(), Orvel_Val_WriteToPROM), 0);
    // This channel joins the first one in the same task, so sensorOfLastChannel now reads index 1
    // and not the accelerometer.
    ASSERT_EQ(createTEDSChannel("Dev2/ai3"), 0);
    EXPECT_EQ(sensorOfLastChannel(), "microphone 50 mV/Pa");
}

TEST_F(TEDS, RefusedChannelsImagesFilesAndOptionsStoreNothing) {
    const std::vector<uInt8> good = image("thermocouple");
    std::vector<uInt8> badVersion = good;
    // Index 6 is the last header byte, 1 in an accepted image; the rest stays as in the good one.
    badVersion[6] = 2;
    // The explicit length 3 is needed, since a string built from the literal alone would end at
    // the NUL and hold just "a".
    const std::vector<uInt8> withNul = image(std::string("a\0b", 3));
    const std::string goodFile = writeFile("good.ted", good);
    const std::string badFile = writeFile("bad.ted", badVersion);
    // 5000 characters make an image of 5007 bytes with a correct header, so its size is the reason
    // for the refusal.
    const std::string bigFile = writeFile("big.ted", image(std::string(5000, 'x')));
    // Each case spoils one thing and names the code for it. A null path in a write counts as
    // invalid data, whereas a blank path in a configure call and a missing file count as failed
    // file access.
    struct {
        const char* what;
        std::function<int32()> call;
        int32 code;
    } cases[] = {
        {"unknown channel", [&] { return OrvelWriteToTEDSFromArray("Dev9/ai0", good.data(), uInt32(good.size()), Orvel_Val_DoNotWrite); },
         kVQFrameErrorUnknownPhysicalChannel},
        {"no TEDS input", [&] { return OrvelConfigureTEDS("Dev1/ai0", goodFile.c_str()); }, kVQFrameErrorPhysicalChannelWrongKind},
        {"two channels", [&] { return OrvelConfigureTEDS("Dev2/ai0:1", goodFile.c_str()); }, kVQFrameErrorUnknownPhysicalChannel},
        {"empty image", [&] { return OrvelWriteToTEDSFromArray("Dev2/ai0", good.data(), 0, Orvel_Val_DoNotWrite); },
         kVQFrameErrorInvalidTEDSData},
        {"no path", [&] { return OrvelWriteToTEDSFromFile("Dev2/ai0", nullptr, Orvel_Val_DoNotWrite); },
         kVQFrameErrorInvalidTEDSData},
        {"configure without a path", [&] { return OrvelConfigureTEDS("Dev2/ai0", "   "); }, kVQFrameErrorTEDSFileAccess},
        {"missing file", [&] { return OrvelWriteToTEDSFromFile("Dev2/ai0", (directory_ + "\\none.ted").c_str(), Orvel_Val_DoNotWrite); },
         kVQFrameErrorTEDSFileAccess},
        {"wrong version", [&] { return OrvelConfigureTEDS("Dev2/ai0", badFile.c_str()); }, kVQFrameErrorInvalidTEDSData},
        {"too large", [&] { return OrvelConfigureTEDS("Dev2/ai0", bigFile.c_str()); }, kVQFrameErrorInvalidTEDSData},
        {"NUL in the description", [&] { return OrvelWriteToTEDSFromArray("Dev2/ai0", withNul.data(), uInt32(withNul.size()), Orvel_Val_DoNotWrite); },
         kVQFrameErrorInvalidTEDSData},
        {"magic only", [&] { return OrvelWriteToTEDSFromArray("Dev2/ai0", good.data(), 7, Orvel_Val_DoNotWrite); },
         kVQFrameErrorInvalidTEDSData},
        {"unknown option", [&] { return OrvelWriteToTEDSFromArray("Dev2/ai0", good.data(), uInt32(good.size()), -1); },
         kVQFrameErrorInvalidEnumValue},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(), c.code) << c.what;
        // After each refusal Dev2/ai0 must still have no data sheet, so a call that stored the
        // image before failing would be caught here.
        EXPECT_EQ(createTEDSChannel("Dev2/ai0"), kVQFrameErrorNoTEDSData) << c.what;
        clearChannels();
    }
}

// The TEDS properties of a physical channel answer from the data sheet
// written to it: the bit stream is the image, the numbers and the version
// letter are the description's words; a channel without a data sheet, or
// once it is cleared, answers the defaults.
TEST_F(TEDS, PhysicalChannelPropertiesReadTheDataSheetWrittenToTheChannel) {
    // The serial number 4000000000 exceeds 2147483647, so a getter that went through a signed
    // 32-bit value would not return it.
    const std::vector<uInt8> written =
        image("accelerometer mfg=17 model=4711 serial=4000000000 version=3 letter=B templates=25,36");
    ASSERT_EQ(OrvelWriteToTEDSFromArray("Dev2/ai1", written.data(), uInt32(written.size()), Orvel_Val_DoNotWrite), 0);
    struct tScalar {
        const char* property;
        int32 (*get)(const char*, uInt32*);
        // Expected values with the data sheet written and without one.
        uInt32 loaded, none;
    } const scalars[] = {
        {"MfgID", OrvelGetPhysicalChanTEDSMfgID, 17, 0},
        {"ModelNum", OrvelGetPhysicalChanTEDSModelNum, 4711, 0},
        {"SerialNum", OrvelGetPhysicalChanTEDSSerialNum, 4000000000u, 0},
        {"VersionNum", OrvelGetPhysicalChanTEDSVersionNum, 3, 2},
    };
    // Asks for the size with a null buffer first, then fills a buffer of exactly that size, for
    // which the status is 0.
    auto bitStream = [](const char* channel) {
        std::vector<uInt8> out(size_t(OrvelGetPhysicalChanTEDSBitStream(channel, nullptr, 0)));
        EXPECT_EQ(OrvelGetPhysicalChanTEDSBitStream(channel, out.data(), uInt32(out.size())), 0);
        return out;
    };
    // The buffer has room for four IDs; the count comes from the size query, 2 for both channels
    // here, and cuts off the unused zeros.
    auto templates = [](const char* channel) {
        uInt32 out[4] = {};
        EXPECT_EQ(OrvelGetPhysicalChanTEDSTemplateIDs(channel, out, 4), 0);
        return std::vector<uInt32>(out, out + OrvelGetPhysicalChanTEDSTemplateIDs(channel, nullptr, 0));
    };
    auto letter = [](const char* channel) {
        char text[8] = {};
        EXPECT_EQ(OrvelGetPhysicalChanTEDSVersionLetter(channel, text, sizeof text), 0);
        return std::string(text);
    };
    for (const char* channel : {" Dev2/ai1 ", "Dev2/ai0"}) {
        SCOPED_TRACE(channel);
        // The leading blank tests the trimming and also marks the loaded channel: index 1 is 'D'
        // in " Dev2/ai1 " but 'e' in "Dev2/ai0". Without that blank the test would expect defaults
        // from the loaded channel.
        const bool loaded = channel[1] == 'D';
        for (const tScalar& s : scalars) {
            SCOPED_TRACE(s.property);
            // 7 is none of the expected values, so a getter that succeeds without writing is
            // noticed.
            uInt32 v = 7;
            EXPECT_EQ(s.get(channel, &v), 0);
            EXPECT_EQ(v, loaded ? s.loaded : s.none);
        }
        EXPECT_EQ(letter(channel), loaded ? "B" : "A");
        EXPECT_EQ(templates(channel), loaded ? (std::vector<uInt32>{25, 36}) : (std::vector<uInt32>{30, 31}));
        EXPECT_EQ(bitStream(channel), loaded ? written : (std::vector<uInt8>{1, 2, 255, 0}));
    }
    ASSERT_EQ(OrvelClearTEDS("Dev2/ai1"), 0);
    uInt32 v = 7;
    EXPECT_EQ(OrvelGetPhysicalChanTEDSMfgID("Dev2/ai1", &v), 0);
    EXPECT_EQ(v, 0u);
    // After the clear the channel answers the same four default bytes as Dev2/ai0, which never had
    // an image in this test.
    EXPECT_EQ(bitStream("Dev2/ai1"), (std::vector<uInt8>{1, 2, 255, 0}));
    EXPECT_EQ(OrvelGetPhysicalChanTEDSMfgID("Dev9/ai0", &v), -200473);
}

TEST_F(TEDS, NullBitStreamWithASizeIsRefusedBeforeTheFramework) {
    vqsimJournalEnable(1);
    EXPECT_EQ(OrvelWriteToTEDSFromArray("Dev2/ai0", nullptr, 5, Orvel_Val_DoNotWrite), -200230);
    // This check has to come before the next call, which does reach the framework and leaves that
    // entry in the journal.
    EXPECT_FALSE(frameworkJournalHas("MAPIWriteToTeds"));
    // With no bytes to read, the framework decides: an empty image and an empty path.
    EXPECT_EQ(OrvelWriteToTEDSFromArray("Dev2/ai0", nullptr, 0, Orvel_Val_DoNotWrite), kVQFrameErrorInvalidTEDSData);
    EXPECT_TRUE(frameworkJournalHas("MAPIWriteToTeds"));
}

}  // namespace
