// The read and write properties held in the attribute objects of a task's
// read or write stream, and those taken from the task object, its reader or
// its writer: every such row round-trips on a task that has the stream and
// fails on one that lacks it, then each behaviour of the family once.
#include <gtest/gtest.h>

#include <string.h>

#include <map>
#include <string>

#include "journal.h"
#include "tap_records.h"
#include "vqcbind.h"
#include "vqcbind_properties_tests.h"
#include "vqsim.h"

using namespace nVQPROPTEST;

namespace {

const TaskHandle kBadTask = reinterpret_cast<TaskHandle>(0x1234);
constexpr int32 kWrongClass = -89000;
constexpr int32 kLacksObject = -200092;
constexpr int32 kOutOfRange = -50175;
constexpr int32 kLocked = -200557;
constexpr int32 kRefused = -200077;  // what the test strategies raise

// The stream a row works on: its attribute objects, or the reader or writer it asks.
struct tStream {
    bool writer;
    bool query;  // the reader's or writer's shape of data, not an attribute
};
bool streamOf(const tPropertyRow& row, tStream& out) {
    if (row.reach != tReach::kReader && row.reach != tReach::kWriter) return false;
    const bool query = row.custom != tCustom::kNone && row.custom != tCustom::kReadAllAvailSamp;
    out = {row.reach == tReach::kWriter, query};
    return true;
}

// Numbers of every scalar type travel as float64 through a row's exports.
int32 getNumber(const tPropertyRow& row, TaskHandle t, float64& out, float64 start = 7) {
    const std::string type = row.type;
    int32 code;
    if (type == "u64") {
        uInt64 v = uInt64(start);
        code = reinterpret_cast<int32 (*)(TaskHandle, uInt64*)>(row.get)(t, &v);
        out = float64(v);
    } else if (type == "i32") {
        int32 v = int32(start);
        code = reinterpret_cast<int32 (*)(TaskHandle, int32*)>(row.get)(t, &v);
        out = v;
    } else {  // u32, b32
        uInt32 v = uInt32(start);
        code = reinterpret_cast<int32 (*)(TaskHandle, uInt32*)>(row.get)(t, &v);
        out = v;
    }
    return code;
}
int32 setNumber(const tPropertyRow& row, TaskHandle t, float64 value) {
    const std::string type = row.type;
    if (type == "u64") return reinterpret_cast<int32 (*)(TaskHandle, uInt64)>(row.set)(t, uInt64(value));
    if (type == "i32") return reinterpret_cast<int32 (*)(TaskHandle, int32)>(row.set)(t, int32(value));
    return reinterpret_cast<int32 (*)(TaskHandle, uInt32)>(row.set)(t, uInt32(value));
}

// A reader's task (digital inputs of three, two and one lines) and a
// writer's task (digital outputs of five lines and one line).
class StreamProperties : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(OrvelCreateTask("reading", &reading), 0);
        for (const char* lines : {"Dev1/port0/line0:2", "Dev1/port0/line3:4", "Dev1/port0/line5"})
            ASSERT_EQ(OrvelCreateDIChan(reading, lines, "", Orvel_Val_ChanForAllLines), 0);
        ASSERT_EQ(OrvelCreateTask("writing", &writing), 0);
        for (const char* lines : {"Dev1/port1/line0:4", "Dev1/port2/line0"})
            ASSERT_EQ(OrvelCreateDOChan(writing, lines, "", Orvel_Val_ChanForAllLines), 0);
    }
    void TearDown() override {
        vqsimClearInjections();
        OrvelClearTask(reading);
        OrvelClearTask(writing);
    }
    vqsimAttributeInfo info(TaskHandle t, int32 where, uInt32 id) {
        vqsimAttributeInfo out{};
        EXPECT_EQ(vqsimChannelAttributeInfo(t, where, id, &out), 0);
        return out;
    }
    // Replaces an attribute of the stand-in with one of a VQSIM_ATTR_ kind holding number (state set).
    void replaceWith(TaskHandle t, int32 where, uInt32 id, int32 kind, float64 number) {
        ASSERT_EQ(vqsimChannelAttributeRemove(t, where, id), 0);
        ASSERT_EQ(vqsimAttributeAdd(t, where, id, kind), 0);
        ASSERT_EQ(vqsimAttributeSetValue(t, where, id, number, nullptr), 0);
    }
    // A string row: the text set without the blanks around it, read back and
    // asked for its size, the reset's empty default; -89000 on the task
    // without the stream.
    void stringRowRoundTrips(const tPropertyRow& row, TaskHandle own, TaskHandle other) {
        typedef int32 (*tGet)(TaskHandle, char*, uInt32);
        typedef int32 (*tSet)(TaskHandle, const char*);
        const tGet get = reinterpret_cast<tGet>(row.get);
        const tSet set = reinterpret_cast<tSet>(row.set);
        char text[64] = "x";
        EXPECT_EQ(get(own, text, sizeof text), 0);
        EXPECT_STREQ(text, "");
        EXPECT_EQ(set(own, "  C:\\data\\run 1.log "), 0);
        EXPECT_EQ(get(own, text, 0), 18);
        EXPECT_EQ(get(own, text, sizeof text), 0);
        EXPECT_STREQ(text, "C:\\data\\run 1.log");
        EXPECT_EQ(reinterpret_cast<int32 (*)(TaskHandle)>(row.reset)(own), 0);
        EXPECT_EQ(get(own, text, sizeof text), 0);
        EXPECT_STREQ(text, "");
        EXPECT_EQ(get(other, text, sizeof text), kWrongClass);
        EXPECT_EQ(set(other, "a"), kWrongClass);
        EXPECT_LT(get(kBadTask, text, sizeof text), 0);
    }
    TaskHandle reading = nullptr;
    TaskHandle writing = nullptr;
};

// Each row on the task with its stream: the default, a set value read back, the
// reset's default; on the task without it: -89000 (attributes) or -200092 (the
// reader or writer asked) with the preset; on a rejected handle: the preset.
TEST_F(StreamProperties, EveryRowRoundTripsOnItsStream) {
    const std::map<std::string, uInt32> shapes = {
        {"ReadRawDataWidth", 2},  {"ReadNumChans", 3},  {"ReadDigitalLinesBytesPerChan", 3},
        {"WriteRawDataWidth", 4}, {"WriteNumChans", 2}, {"WriteDigitalLinesBytesPerChan", 5}};  // the stand-in's answers
    // The status rows answer the simulation (test_stream_status.cpp): a task
    // that never ran reads its defaults, but the room of a writer without a
    // sample clock has no bound.
    const std::map<std::string, float64> simulated = {{"WriteSpaceAvail", 4294967295.0}};
    for (const tPropertyRow& row : kPropertyRows) {
        tStream stream;
        if (!streamOf(row, stream)) continue;
        SCOPED_TRACE(row.name);
        const std::string type = row.type;
        if (type != "str" && type != "i32" && type != "u32" && type != "b32" && type != "u64") {
            ADD_FAILURE() << "no round trip for the " << type << " stream row " << row.name;
            continue;
        }
        TaskHandle own = stream.writer ? writing : reading, other = stream.writer ? reading : writing;
        if (type == "str") {
            stringRowRoundTrips(row, own, other);
            continue;
        }
        float64 value = -99;
        EXPECT_EQ(getNumber(row, own, value), 0);
        if (stream.query) {
            ASSERT_EQ(shapes.count(row.name), 1u);
            EXPECT_EQ(value, shapes.at(row.name));
            EXPECT_EQ(getNumber(row, other, value), kLacksObject);
            EXPECT_EQ(value, 0.0);
        } else {
            EXPECT_EQ(value, simulated.count(row.name) ? simulated.at(row.name) : row.defaultValue);
            if (row.set) {
                const float64 wanted = type == "b32" ? 5 : type == "i32" ? -4321 : 4321;
                EXPECT_EQ(setNumber(row, own, wanted), 0);
                EXPECT_EQ(getNumber(row, own, value), 0);
                EXPECT_EQ(value, type == "b32" ? 1 : wanted);
                EXPECT_EQ(reinterpret_cast<int32 (*)(TaskHandle)>(row.reset)(own), 0);
                EXPECT_EQ(getNumber(row, own, value), 0);
                EXPECT_EQ(value, row.defaultValue);
            }
            // The task without the stream has no such attribute (the cached
            // read-all-available-samples setting needs none to be got).
            if (row.custom != tCustom::kReadAllAvailSamp) {
                EXPECT_EQ(getNumber(row, other, value), kWrongClass);
                EXPECT_EQ(value, type == "i32" && row.preset != tPreset::kNone ? -1 : 0);  // a fallback writes 0
                if (row.set) {
                    EXPECT_EQ(setNumber(row, other, 1), kWrongClass);
                }
                if (row.reset) {
                    EXPECT_EQ(reinterpret_cast<int32 (*)(TaskHandle)>(row.reset)(other), kWrongClass);
                }
            }
        }
        EXPECT_LT(getNumber(row, kBadTask, value), 0);
        EXPECT_EQ(value, type == "b32" || row.preset == tPreset::kNone ? 7 : type == "i32" ? -1 : 0);
        EXPECT_EQ(reinterpret_cast<int32 (*)(TaskHandle, void*)>(row.get)(own, nullptr), -200604);
    }
}

// A set of the value held (state set, no committal strategy) stores and marks
// nothing; with a committal strategy it commits again; a reset without
// committal strategy always marks the task's attributes not verified.
TEST_F(StreamProperties, UnchangedSetsLeaveTheTaskVerified) {
    ASSERT_EQ(OrvelSetReadRelativeTo(reading, Orvel_Val_FirstSample), 0);
    const int32 marks = vqsimTaskNotVerifiedMarks(reading);
    EXPECT_EQ(OrvelSetReadRelativeTo(reading, Orvel_Val_FirstSample), 0);
    EXPECT_EQ(vqsimTaskNotVerifiedMarks(reading), marks);
    EXPECT_EQ(OrvelSetReadRelativeTo(reading, Orvel_Val_MostRecentSample), 0);
    EXPECT_EQ(vqsimTaskNotVerifiedMarks(reading), marks + 1);

    ASSERT_EQ(vqsimChannelAttributeSetCommittalStrategy(reading, VQSIM_READER_OBJECT, 0x190A, 1, 0, 0), 0);
    EXPECT_EQ(OrvelSetReadRelativeTo(reading, Orvel_Val_MostRecentSample), 0);
    EXPECT_EQ(info(reading, VQSIM_READER_OBJECT, 0x190A).commitCalls, 1);
    EXPECT_EQ(vqsimTaskNotVerifiedMarks(reading), marks + 1);  // the commit reported no change

    EXPECT_EQ(OrvelResetReadAutoStart(reading), 0);
    EXPECT_EQ(OrvelResetReadAutoStart(reading), 0);
    EXPECT_EQ(vqsimTaskNotVerifiedMarks(reading), marks + 3);
}

// A set whose commit fails returns its error and puts the previous state and
// values back; a commit that reports a change marks the task.
TEST_F(StreamProperties, AFailedCommitRestoresTheAttribute) {
    const int32 where = VQSIM_WRITER_OBJECT;
    ASSERT_EQ(OrvelSetWriteRelativeTo(writing, Orvel_Val_FirstSample), 0);
    ASSERT_EQ(vqsimChannelAttributeSetCommittalStrategy(writing, where, 0x190C, 1, 1, kRefused), 0);
    const int32 marks = vqsimTaskNotVerifiedMarks(writing);
    EXPECT_EQ(OrvelSetWriteRelativeTo(writing, Orvel_Val_CurrentPosition), kRefused);
    int32 value = 0;
    EXPECT_EQ(OrvelGetWriteRelativeTo(writing, &value), 0);
    EXPECT_EQ(value, Orvel_Val_FirstSample);
    vqsimAttributeInfo held = info(writing, where, 0x190C);
    EXPECT_EQ(held.state, 1);
    EXPECT_EQ(held.requestedValue.integer, Orvel_Val_FirstSample);
    EXPECT_EQ(vqsimTaskNotVerifiedMarks(writing), marks);

    ASSERT_EQ(vqsimChannelAttributeSetCommittalStrategy(writing, where, 0x190C, 1, 1, 0), 0);
    EXPECT_EQ(OrvelSetWriteRelativeTo(writing, Orvel_Val_CurrentPosition), 0);
    EXPECT_EQ(vqsimTaskNotVerifiedMarks(writing), marks + 1);
}

// A locked owner refuses a store without committal strategy (also the
// inline int64 store) and nothing changes; an unchanged value is no store;
// a committal strategy takes the value in spite of the lock.
TEST_F(StreamProperties, ALockedOwnerRefusesPlainStores) {
    ASSERT_EQ(OrvelSetReadAutoStart(reading, 1), 0);
    ASSERT_EQ(OrvelSetWriteOffset(writing, 3), 0);
    ASSERT_EQ(vqsimChannelLock(reading, VQSIM_READER_OBJECT, 1), 0);
    ASSERT_EQ(vqsimChannelLock(writing, VQSIM_WRITER_OBJECT, 1), 0);
    const int32 marks = vqsimTaskNotVerifiedMarks(reading);
    EXPECT_EQ(OrvelSetReadAutoStart(reading, 0), kLocked);
    EXPECT_EQ(OrvelSetReadAutoStart(reading, 1), 0);  // the value held
    EXPECT_EQ(OrvelSetWriteOffset(writing, 4), kLocked);
    EXPECT_EQ(info(writing, VQSIM_WRITER_OBJECT, 0x190D).requestedValue.integer, 3);
    bool32 flag = 7;
    EXPECT_EQ(OrvelGetReadAutoStart(reading, &flag), 0);
    EXPECT_EQ(flag, 1u);
    EXPECT_EQ(vqsimTaskNotVerifiedMarks(reading), marks);
    ASSERT_EQ(vqsimChannelAttributeSetCommittalStrategy(reading, VQSIM_READER_OBJECT, 0x1826, 1, 1, 0), 0);
    EXPECT_EQ(OrvelSetReadAutoStart(reading, 0), 0);
    EXPECT_EQ(OrvelGetReadAutoStart(reading, &flag), 0);
    EXPECT_EQ(flag, 0u);
}

// A get whose retrieval strategy fails returns that failure with the coerced
// value written; a get whose verification fails leaves the preset (or, for a
// row without preset, the caller's value).
TEST_F(StreamProperties, AFailedRetrievalStillWritesTheValue) {
    ASSERT_EQ(vqsimAttributeSetValue(reading, VQSIM_READER_OBJECT, 0x1221, 77, nullptr), 0);
    ASSERT_EQ(vqsimChannelAttributeSetRetrievalStrategy(reading, VQSIM_READER_OBJECT, 0x1221, 1, kRefused), 0);
    uInt64 position = 0;
    EXPECT_EQ(OrvelGetReadCurrReadPos(reading, &position), kRefused);
    EXPECT_EQ(position, 77u);
    EXPECT_EQ(info(reading, VQSIM_READER_OBJECT, 0x1221).retrievalCalls, 1);

    vqsimInjectStatus("verifyAttributes", kRefused);
    position = 9;
    EXPECT_EQ(OrvelGetReadCurrReadPos(reading, &position), kRefused);
    EXPECT_EQ(position, 0u);
    vqsimInjectStatus("verifyAttributes", kRefused);
    int32 offset = 9;
    EXPECT_EQ(OrvelGetReadOffset(reading, &offset), kRefused);
    EXPECT_EQ(offset, 9);
}

// bool32: a held 5 reads as 1, a set of 5 stores 1, a failed lookup gives 0.
TEST_F(StreamProperties, Bool32TravelsAsZeroOrOne) {
    const int32 where = VQSIM_READER_OBJECT;
    ASSERT_EQ(vqsimAttributeSetValue(reading, where, 0x1826, 5, nullptr), 0);
    bool32 flag = 7;
    EXPECT_EQ(OrvelGetReadAutoStart(reading, &flag), 0);
    EXPECT_EQ(flag, 1u);
    EXPECT_EQ(OrvelSetReadAutoStart(reading, 5), 0);
    EXPECT_EQ(info(reading, where, 0x1826).requestedValue.integer, 1);
    ASSERT_EQ(vqsimChannelAttributeReplaceWithWrongClass(reading, where, 0x1826), 0);
    flag = 7;
    EXPECT_EQ(OrvelGetReadAutoStart(reading, &flag), kWrongClass);
    EXPECT_EQ(flag, 0u);
}

// uInt32 held as uInt64: the low 32 bits, and above 32 bits -50175 (without
// a raise site: unit_streamproperties.cpp).
TEST_F(StreamProperties, UInt32FallsBackToUInt64) {
    struct tCase {
        float64 held;
        uInt32 stored;
        int32 result;
    } const cases[] = {{4294967296.0 + 2, 2, kOutOfRange}, {4294967296.0, 0, kOutOfRange}, {4294967295.0, 4294967295u, 0}, {7, 7, 0}};
    struct tProperty {
        TaskHandle task;
        int32 where;
        uInt32 id;
        int32 (*get)(TaskHandle, uInt32*);
    } const properties[] = {{reading, VQSIM_READER_OBJECT, 0x1223, OrvelGetReadAvailSampPerChan},
                            {writing, VQSIM_WRITER_OBJECT, 0x1460, OrvelGetWriteSpaceAvail}};
    for (const tProperty& p : properties) {
        TaskHandle t = p.task;
        for (const tCase& c : cases) {
            SCOPED_TRACE(c.held);
            replaceWith(t, p.where, p.id, VQSIM_ATTR_U64, c.held);
            uInt32 v = 99;
            EXPECT_EQ(p.get(t, &v), c.result);
            EXPECT_EQ(v, c.stored);
        }
    }
}

// int32 held as int64 (the stand-in's class for the offsets): outside
// -2147483647..2147483647 -50175, the low 32 bits in every case; sets and
// resets reach the int64 attribute; the int32 class is read without
// fallback; neither class: -89000 and 0; another failure first: the
// caller's value stays.
TEST_F(StreamProperties, Int32FallsBackToInt64) {
    const int32 where = VQSIM_WRITER_OBJECT;
    struct tCase {
        float64 held;
        int32 stored;
        int32 result;
    } const cases[] = {{-5, -5, 0}, {2147483648.0, -2147483647 - 1, kOutOfRange}, {-2147483648.0, -2147483647 - 1, kOutOfRange},
                       {-2147483647.0, -2147483647, 0}, {4294967296.0 + 6, 6, kOutOfRange}};
    EXPECT_EQ(info(writing, where, 0x190D).kind, VQSIM_ATTR_I64);
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.held);
        ASSERT_EQ(vqsimAttributeSetValue(writing, where, 0x190D, c.held, nullptr), 0);
        int32 v = 99;
        EXPECT_EQ(OrvelGetWriteOffset(writing, &v), c.result);
        EXPECT_EQ(v, c.stored);
    }
    EXPECT_EQ(OrvelSetWriteOffset(writing, -7), 0);
    EXPECT_EQ(info(writing, where, 0x190D).requestedValue.integer, -7);
    EXPECT_EQ(OrvelResetWriteOffset(writing), 0);
    EXPECT_EQ(info(writing, where, 0x190D).state, 0);

    replaceWith(writing, where, 0x190D, VQSIM_ATTR_I32, -3);
    int32 v = 99;
    EXPECT_EQ(OrvelGetWriteOffset(writing, &v), 0);
    EXPECT_EQ(v, -3);

    ASSERT_EQ(vqsimChannelAttributeRemove(writing, where, 0x190D), 0);
    v = 99;
    EXPECT_EQ(OrvelGetWriteOffset(writing, &v), kWrongClass);
    EXPECT_EQ(v, 0);
    vqsimInjectStatus("getWriteAttributePtr", kRefused);
    v = 99;
    EXPECT_EQ(OrvelGetWriteOffset(writing, &v), kRefused);
    EXPECT_EQ(v, 99);
}

// The read-all-available-samples setting: got from the task's cached copy
// without any attribute lookup; a set stores 0 or 1 in the attribute and the
// copy (an unchanged set too, without marking); a failed set or a reset whose
// commit fails leaves the copy.
TEST_F(StreamProperties, ReadAllAvailableSamplesKeepsACopyInTheTask) {
    const int32 where = VQSIM_READER_OBJECT;
    bool32 flag = 7;
    EXPECT_EQ(OrvelSetReadReadAllAvailSamp(reading, 5), 0);
    EXPECT_EQ(info(reading, where, 0x1215).requestedValue.integer, 1);
    vqsimJournalClear();
    vqsimJournalEnable(1);
    EXPECT_EQ(OrvelGetReadReadAllAvailSamp(reading, &flag), 0);
    vqsimJournalEnable(0);
    EXPECT_EQ(flag, 1u);
    EXPECT_FALSE(frameworkJournalHas("getReadAttributePtr"));
    EXPECT_FALSE(frameworkJournalHas("verifyAttributes"));

    // The attribute holds 1 (set) while the copy says 0: an unchanged set writes the copy.
    EXPECT_EQ(OrvelResetReadReadAllAvailSamp(reading), 0);
    ASSERT_EQ(vqsimAttributeSetValue(reading, where, 0x1215, 1, nullptr), 0);
    EXPECT_EQ(OrvelGetReadReadAllAvailSamp(reading, &flag), 0);
    EXPECT_EQ(flag, 0u);
    const int32 marks = vqsimTaskNotVerifiedMarks(reading);
    EXPECT_EQ(OrvelSetReadReadAllAvailSamp(reading, 1), 0);
    EXPECT_EQ(vqsimTaskNotVerifiedMarks(reading), marks);
    EXPECT_EQ(OrvelGetReadReadAllAvailSamp(reading, &flag), 0);
    EXPECT_EQ(flag, 1u);

    // A reset whose commit fails: the attribute at its default, the copy as it was.
    ASSERT_EQ(vqsimChannelAttributeSetCommittalStrategy(reading, where, 0x1215, 1, 1, kRefused), 0);
    EXPECT_EQ(OrvelResetReadReadAllAvailSamp(reading), kRefused);
    EXPECT_EQ(info(reading, where, 0x1215).state, 0);
    EXPECT_EQ(OrvelGetReadReadAllAvailSamp(reading, &flag), 0);
    EXPECT_EQ(flag, 1u);

    // A set that cannot have the attribute leaves the copy.
    ASSERT_EQ(vqsimChannelAttributeReplaceWithWrongClass(reading, where, 0x1215), 0);
    EXPECT_EQ(OrvelSetReadReadAllAvailSamp(reading, 0), kWrongClass);
    EXPECT_EQ(OrvelGetReadReadAllAvailSamp(reading, &flag), 0);
    EXPECT_EQ(flag, 1u);
    EXPECT_EQ(OrvelGetReadReadAllAvailSamp(reading, nullptr), -200604);
}

// The logging file's path: a NULL buffer is refused (no size query), a
// size of 0 asks the size; a set of the path held in other letter case stores
// and marks nothing; NULL sets the empty path; a buffer too small stays as it was.
TEST_F(StreamProperties, TheLoggingPathRefusesANullBuffer) {
    ASSERT_EQ(OrvelSetLoggingFilePath(reading, "C:\\Data\\A.log"), 0);
    EXPECT_EQ(OrvelGetLoggingFilePath(reading, nullptr, 100), -200604);
    char text[16];
    EXPECT_EQ(OrvelGetLoggingFilePath(reading, text, 0), 14);
    const int32 marks = vqsimTaskNotVerifiedMarks(reading);
    EXPECT_EQ(OrvelSetLoggingFilePath(reading, "c:\\data\\a.LOG"), 0);
    EXPECT_EQ(vqsimTaskNotVerifiedMarks(reading), marks);
    memset(text, 'x', sizeof text);
    EXPECT_EQ(OrvelGetLoggingFilePath(reading, text, 13), -200228);
    EXPECT_EQ(text[0], 'x');
    EXPECT_EQ(OrvelGetLoggingFilePath(reading, text, sizeof text), 0);
    EXPECT_STREQ(text, "C:\\Data\\A.log");
    EXPECT_EQ(OrvelSetLoggingFilePath(reading, nullptr), 0);
    EXPECT_EQ(vqsimTaskNotVerifiedMarks(reading), marks + 1);
    EXPECT_EQ(OrvelGetLoggingFilePath(reading, text, 0), 0);
}

// The channel counts ask the reader for kinds 1 to 4 and the writer for 1
// to 3; a NULL output asks neither.
TEST_F(StreamProperties, ChannelCountsAskTheirKinds) {
    auto asked = [](const char* operation) {
        int32 n = 0;
        for (const std::string& name : frameworkJournal()) n += name == operation;
        return n;
    };
    uInt32 count = 0;
    vqsimJournalClear();
    vqsimJournalEnable(1);
    EXPECT_EQ(OrvelGetReadNumChans(reading, &count), 0);
    EXPECT_EQ(OrvelGetWriteNumChans(writing, &count), 0);
    EXPECT_EQ(OrvelGetReadNumChans(reading, nullptr), -200604);
    vqsimJournalEnable(0);
    EXPECT_EQ(asked("iReader::getNumChans"), 4);
    EXPECT_EQ(asked("iWriter::getNumChans"), 3);
}

// The records of a stream get: the handle, the pointer, the value as the
// pair {identifier, value}, the result; a bool32 set records the value as passed.
TEST_F(StreamProperties, CaptureRecordsOfAStreamGetAndABoolSet) {
    ASSERT_EQ(OrvelSetReadOffset(reading, -12), 0);
    int32 offset = 0;
    vqsimTapClear();
    vqsimTapSetCapture(1);
    ASSERT_EQ(OrvelGetReadOffset(reading, &offset), 0);
    ASSERT_EQ(OrvelSetReadAutoStart(reading, 7), 0);
    vqsimTapSetCapture(0);
    ASSERT_EQ(vqsimTapCallCount(), 2);
    const int32 P = VQSIM_TAP_PARAM, R = VQSIM_TAP_RETURN, F = VQSIM_TAP_FUNC_RETURN;
    EXPECT_STREQ(tapCall(0).fields.functionName, "OrvelGetReadOffset");
    expectTapRecords(tapCall(0), {{P, 0, "taskHandle", 93, 8, 8, tapBytes(reading), 0},
                                  {P, 1, "data", 86, 8, 8, tapBytes(&offset), 0},
                                  {R, 0, "*data", 103, 4, 8, tapEnumPair(0x190B, -12), 0},
                                  {F, 1, "retval", 75, 4, 4, tapBytes(int32(0)), 1}});
    EXPECT_EQ(tapCall(0).fields.endReturnsCount, 2);
    expectTapRecords(tapCall(1), {{P, 0, "taskHandle", 93, 8, 8, tapBytes(reading), 0},
                                  {P, 1, "data", 21, 4, 4, tapBytes(uInt32(7)), 0},
                                  {F, 0, "retval", 75, 4, 4, tapBytes(int32(0)), 1}});
    vqsimTapClear();
}

}  // namespace
