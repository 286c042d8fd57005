// Timing and trigger configuration: sample timing of every kind, start and
// reference triggers of every source kind, and switching them off.
//
// Each export is an adapter inside the locked export frame: it records its
// call, converts its strings (filtered of white space, split into lists, or
// through the single-terminal rule) and arrays in parameter order, and hands
// everything in one call to the framework, which checks and stores the
// settings. The conversions and the framework call run also after a failure:
// each does nothing while the status holds an error, so a failed call leaves
// the task's settings as they were. Enumerated arguments pass unchanged.
#include "ccreatechannel.h"
#include "cutility.h"
#include "frame.h"
#include "vqcbind.h"
#include "vqframe_strings.h"
#include "vqframe_timing.h"

#include <string.h>

using namespace nVQCBIND100;
namespace fw = nVQTASKSVC100;
namespace attr = nVQATTRDEF100;

namespace {

// The properties whose identifiers the enumerated arguments are recorded with.
enum tTimingAttribute : uInt32 {
    kAttrSampQuantSampMode = 0x1300,
    kAttrSampClkActiveEdge = 0x1301,
    kAttrDigLvlPauseTrigWhen = 0x1380,
    kAttrInterlockedHshkTrigAssertedLvl = 0x22B9,
    kAttrExportedHshkEventInterlockedAssertedLvl = 0x22BD,
    kAttrAnlgEdgeStartTrigSlope = 0x1397,
    kAttrAnlgWinStartTrigWhen = 0x1401,
    kAttrDigEdgeStartTrigEdge = 0x1404,
    kAttrDigEdgeStartTrigSrc = 0x1407,
    kAttrDigPatternStartTrigWhen = 0x1411,
    kAttrAnlgEdgeRefTrigSlope = 0x1423,
    kAttrAnlgWinRefTrigWhen = 0x1427,
    kAttrDigEdgeRefTrigEdge = 0x1430,
    kAttrDigEdgeRefTrigSrc = 0x1434,
    kAttrDigPatternRefTrigWhen = 0x1438,
    kAttrStartTrigTimescale = 0x3036,
};

// The frame of every export here: the task's lock, the records, the body.
template <class Params, class Body>
int32 configureFrame(const char* functionName, TaskHandle taskHandle, Params&& params, Body&& body) {
    return exportFrame(
        functionName, tFrameSite::locked(taskHandle),
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            params(capture);
        },
        [&](tCall& call) { body(call.task(), call.status); });
}

void captureSampleMode(tCapture& capture, int32 sampleMode, uInt64 sampsPerChan) {
    capture.paramEnum("sampleMode", kAttrSampQuantSampMode, sampleMode);
    capture.paramScalar("sampsPerChan", sampsPerChan, kTapUInt64Value);
}

typedef void (*tSampleClockFunction)(tTask*, const fw::tTimingText&, float64, attr::tEdge, attr::tAcquisitionType,
                                     uInt64, tStatus2&);

// The two sample-clock exports: the same arguments to their own framework function.
int32 sampleClockTiming(const char* functionName, tSampleClockFunction framework, TaskHandle taskHandle,
                        const char* source, float64 rate, int32 activeEdge, int32 sampleMode, uInt64 sampsPerChan) {
    return configureFrame(
        functionName, taskHandle,
        [&](tCapture& capture) {
            capture.paramString("source", source);
            capture.paramScalar("rate", rate, kTapFloat64Arg);
            capture.paramEnum("activeEdge", kAttrSampClkActiveEdge, activeEdge);
            captureSampleMode(capture, sampleMode, sampsPerChan);
        },
        [&](tTask* task, tStatus2& status) {
            tCaseInsensitiveBasicString wide;
            cStringToFilteredWideString(source, wide, status);
            framework(task, wide, rate, attr::tEdge(activeEdge), attr::tAcquisitionType(sampleMode), sampsPerChan,
                      status);
        });
}

// The records of the two burst handshaking exports: the sample mode, the rate,
// the clock's terminal and its edge or polarity, the pause and ready levels.
struct tBurstClock {
    const char* terminalName;
    const char* terminal;
    const char* clockName;
    uInt32 clockID;
    int32 clock;
};
void captureBurst(tCapture& capture, int32 sampleMode, uInt64 sampsPerChan, float64 sampleClkRate,
                  const tBurstClock& clock, int32 pauseWhen, int32 readyEventActiveLevel) {
    captureSampleMode(capture, sampleMode, sampsPerChan);
    capture.paramScalar("sampleClkRate", sampleClkRate, kTapFloat64Arg);
    capture.paramString(clock.terminalName, clock.terminal);
    capture.paramEnum(clock.clockName, clock.clockID, clock.clock);
    capture.paramEnum("pauseWhen", kAttrDigLvlPauseTrigWhen, pauseWhen);
    capture.paramEnum("readyEventActiveLevel", kAttrInterlockedHshkTrigAssertedLvl, readyEventActiveLevel);
}

// A list argument: wide, filtered, then split by the framework.
void cStringToList(const char* text, tWideStringVector& entries, tStatus2& status) {
    tCaseInsensitiveBasicString wide;
    cStringToFilteredWideString(text, wide, status);
    fw::parseColonSyntaxStringToVectorW(wide, entries, status);
}

// A digital-edge trigger source: one terminal at most.
void cStringToSingleTerminal(uInt32 propertyID, const char* text, tCaseInsensitiveBasicString& wide,
                             tStatus2& status) {
    if (wide.allocationFailed() && status.isNotFatal()) raiseCode(status, kErrorOutOfMemory);
    if (status.isNotFatal()) requireSingleTerminal(int32(propertyID), text, wide, status);
}

// The sources, slopes and levels of a multi-edge analog trigger. The sources
// pass as given (the framework splits them); each array only while no error.
struct tMultiEdgeArgs {
    tCaseInsensitiveBasicString sources;
    tVector<int32> slopes;
    tVector<float64> levels;

    tMultiEdgeArgs(const char* triggerSources, const int32* slopeArray, const float64* levelArray, uInt32 arraySize,
                   tStatus2& status) {
        cStringToNewWideString(triggerSources, sources, status);
        if (status.isNotFatal()) callerI32ArrayToVector(slopeArray, arraySize, slopes, status);
        if (status.isNotFatal()) callerF64ArrayToVector(levelArray, arraySize, levels, status);
    }
};

void captureMultiEdge(tCapture& capture, const char* triggerSources, const int32* slopeArray,
                      const float64* levelArray) {
    capture.paramString("triggerSources", triggerSources);
    capture.paramPointer("triggerSlopeArray", slopeArray, kTapInt32Arg);
    capture.paramPointer("triggerLevelArray", levelArray, kTapFloat64Array);
}

// The lines and the pattern of a digital-pattern trigger, in that order.
struct tPatternArgs {
    tWideStringVector lines;
    tCaseInsensitiveBasicString pattern;

    tPatternArgs(const char* triggerSource, const char* triggerPattern, tStatus2& status) {
        cStringToList(triggerSource, lines, status);
        cStringToFilteredWideString(triggerPattern, pattern, status);
    }
};

void capturePattern(tCapture& capture, const char* triggerSource, const char* triggerPattern, uInt32 whenID,
                    int32 triggerWhen) {
    capture.paramString("triggerSource", triggerSource);
    capture.paramString("triggerPattern", triggerPattern);
    capture.paramEnum("triggerWhen", whenID, triggerWhen);
}

void captureWindow(tCapture& capture, const char* triggerSource, uInt32 whenID, int32 triggerWhen, float64 windowTop,
                   float64 windowBottom) {
    capture.paramString("triggerSource", triggerSource);
    capture.paramEnum("triggerWhen", whenID, triggerWhen);
    capture.paramScalar("windowTop", windowTop, kTapFloat64Arg);
    capture.paramScalar("windowBottom", windowBottom, kTapFloat64Arg);
}

void captureAnalogEdge(tCapture& capture, const char* triggerSource, uInt32 slopeID, int32 triggerSlope,
                       float64 triggerLevel) {
    capture.paramString("triggerSource", triggerSource);
    capture.paramEnum("triggerSlope", slopeID, triggerSlope);
    capture.paramScalar("triggerLevel", triggerLevel, kTapFloat64Arg);
}

void capturePretrigger(tCapture& capture, uInt32 pretriggerSamples) {
    capture.paramScalar("pretriggerSamples", pretriggerSamples, kTapUInt32Arg);
}

static_assert(sizeof(OrvelAbsoluteTime) == sizeof(tMKTimeAbsolute), "an absolute time is 16 bytes");

}  // namespace

extern "C" {

// ---- Sample timing ----
int32 OrvelCfgSampClkTiming(TaskHandle taskHandle, const char source[], float64 rate, int32 activeEdge,
                            int32 sampleMode, uInt64 sampsPerChan) {
    return sampleClockTiming("OrvelCfgSampClkTiming", fw::MAPICfgSampClkTiming, taskHandle, source, rate, activeEdge,
                             sampleMode, sampsPerChan);
}

int32 OrvelCfgPipelinedSampClkTiming(TaskHandle taskHandle, const char source[], float64 rate, int32 activeEdge,
                                     int32 sampleMode, uInt64 sampsPerChan) {
    return sampleClockTiming("OrvelCfgPipelinedSampClkTiming", fw::MAPICfgPipelinedSampClkTiming, taskHandle, source,
                             rate, activeEdge, sampleMode, sampsPerChan);
}

int32 OrvelCfgHandshakingTiming(TaskHandle taskHandle, int32 sampleMode, uInt64 sampsPerChan) {
    return configureFrame(
        "OrvelCfgHandshakingTiming", taskHandle,
        [&](tCapture& capture) { captureSampleMode(capture, sampleMode, sampsPerChan); },
        [&](tTask* task, tStatus2& status) {
            fw::MAPICfgHandshakingTiming(task, attr::tAcquisitionType(sampleMode), sampsPerChan, status);
        });
}

int32 OrvelCfgImplicitTiming(TaskHandle taskHandle, int32 sampleMode, uInt64 sampsPerChan) {
    return configureFrame(
        "OrvelCfgImplicitTiming", taskHandle,
        [&](tCapture& capture) { captureSampleMode(capture, sampleMode, sampsPerChan); },
        [&](tTask* task, tStatus2& status) {
            fw::MAPICfgImplicitTiming(task, attr::tAcquisitionType(sampleMode), sampsPerChan, status);
        });
}

int32 OrvelCfgChangeDetectionTiming(TaskHandle taskHandle, const char risingEdgeChan[], const char fallingEdgeChan[],
                                    int32 sampleMode, uInt64 sampsPerChan) {
    return configureFrame(
        "OrvelCfgChangeDetectionTiming", taskHandle,
        [&](tCapture& capture) {
            capture.paramString("risingEdgeChan", risingEdgeChan);
            capture.paramString("fallingEdgeChan", fallingEdgeChan);
            captureSampleMode(capture, sampleMode, sampsPerChan);
        },
        [&](tTask* task, tStatus2& status) {
            tWideStringVector rising, falling;
            cStringToList(risingEdgeChan, rising, status);
            cStringToList(fallingEdgeChan, falling, status);
            fw::MAPICfgChangeDetectionTiming(task, rising, falling, attr::tAcquisitionType(sampleMode), sampsPerChan,
                                             status);
        });
}

int32 OrvelCfgBurstHandshakingTimingImportClock(TaskHandle taskHandle, int32 sampleMode, uInt64 sampsPerChan,
                                                float64 sampleClkRate, const char sampleClkSrc[],
                                                int32 sampleClkActiveEdge, int32 pauseWhen,
                                                int32 readyEventActiveLevel) {
    return configureFrame(
        "OrvelCfgBurstHandshakingTimingImportClock", taskHandle,
        [&](tCapture& capture) {
            captureBurst(capture, sampleMode, sampsPerChan, sampleClkRate,
                         {"sampleClkSrc", sampleClkSrc, "sampleClkActiveEdge", kAttrSampClkActiveEdge,
                          sampleClkActiveEdge},
                         pauseWhen, readyEventActiveLevel);
        },
        [&](tTask* task, tStatus2& status) {
            tCaseInsensitiveBasicString wide;
            cStringToFilteredWideString(sampleClkSrc, wide, status);
            fw::MAPICfgBurstHandshakingTimingImportClock(task, attr::tAcquisitionType(sampleMode), sampsPerChan,
                                                         sampleClkRate, wide, attr::tEdge(sampleClkActiveEdge),
                                                         attr::tLevel(pauseWhen),
                                                         attr::tPolarity(readyEventActiveLevel), status);
        });
}

int32 OrvelCfgBurstHandshakingTimingExportClock(TaskHandle taskHandle, int32 sampleMode, uInt64 sampsPerChan,
                                                float64 sampleClkRate, const char sampleClkOutpTerm[],
                                                int32 sampleClkPulsePolarity, int32 pauseWhen,
                                                int32 readyEventActiveLevel) {
    return configureFrame(
        "OrvelCfgBurstHandshakingTimingExportClock", taskHandle,
        [&](tCapture& capture) {
            captureBurst(capture, sampleMode, sampsPerChan, sampleClkRate,
                         {"sampleClkOutpTerm", sampleClkOutpTerm, "sampleClkPulsePolarity",
                          kAttrExportedHshkEventInterlockedAssertedLvl, sampleClkPulsePolarity},
                         pauseWhen, readyEventActiveLevel);
        },
        [&](tTask* task, tStatus2& status) {
            tWideStringVector terminals;
            cStringToList(sampleClkOutpTerm, terminals, status);
            fw::MAPICfgBurstHandshakingTimingExportClock(task, attr::tAcquisitionType(sampleMode), sampsPerChan,
                                                         sampleClkRate, terminals,
                                                         attr::tPolarity(sampleClkPulsePolarity),
                                                         attr::tLevel(pauseWhen),
                                                         attr::tPolarity(readyEventActiveLevel), status);
        });
}

// ---- Start trigger ----
int32 OrvelDisableStartTrig(TaskHandle taskHandle) {
    return configureFrame(
        "OrvelDisableStartTrig", taskHandle, [](tCapture&) {},
        [&](tTask* task, tStatus2& status) { fw::MAPIDisableStartTrig(task, status); });
}

int32 OrvelCfgDigEdgeStartTrig(TaskHandle taskHandle, const char triggerSource[], int32 triggerEdge) {
    return configureFrame(
        "OrvelCfgDigEdgeStartTrig", taskHandle,
        [&](tCapture& capture) {
            capture.paramString("triggerSource", triggerSource);
            capture.paramEnum("triggerEdge", kAttrDigEdgeStartTrigEdge, triggerEdge);
        },
        [&](tTask* task, tStatus2& status) {
            tCaseInsensitiveBasicString wide;
            cStringToSingleTerminal(kAttrDigEdgeStartTrigSrc, triggerSource, wide, status);
            fw::MAPICfgDigEdgeStartTrig(task, wide, attr::tEdge(triggerEdge), status);
        });
}

int32 OrvelCfgAnlgEdgeStartTrig(TaskHandle taskHandle, const char triggerSource[], int32 triggerSlope,
                                float64 triggerLevel) {
    return configureFrame(
        "OrvelCfgAnlgEdgeStartTrig", taskHandle,
        [&](tCapture& capture) {
            captureAnalogEdge(capture, triggerSource, kAttrAnlgEdgeStartTrigSlope, triggerSlope, triggerLevel);
        },
        [&](tTask* task, tStatus2& status) {
            tCaseInsensitiveBasicString wide;
            cStringToFilteredWideString(triggerSource, wide, status);
            fw::MAPICfgAnlgEdgeStartTrig(task, wide, attr::tSlope(triggerSlope), triggerLevel, status);
        });
}

int32 OrvelCfgAnlgMultiEdgeStartTrig(TaskHandle taskHandle, const char triggerSources[],
                                     const int32 triggerSlopeArray[], const float64 triggerLevelArray[],
                                     uInt32 arraySize) {
    return configureFrame(
        "OrvelCfgAnlgMultiEdgeStartTrig", taskHandle,
        [&](tCapture& capture) {
            captureMultiEdge(capture, triggerSources, triggerSlopeArray, triggerLevelArray);
            capture.paramScalar("arraySize", arraySize, kTapUInt32Arg);
        },
        [&](tTask* task, tStatus2& status) {
            tMultiEdgeArgs args(triggerSources, triggerSlopeArray, triggerLevelArray, arraySize, status);
            fw::MAPICfgAnlgMultiEdgeStartTrig(task, args.sources, args.slopes, args.levels, status);
        });
}

int32 OrvelCfgAnlgWindowStartTrig(TaskHandle taskHandle, const char triggerSource[], int32 triggerWhen,
                                  float64 windowTop, float64 windowBottom) {
    return configureFrame(
        "OrvelCfgAnlgWindowStartTrig", taskHandle,
        [&](tCapture& capture) {
            captureWindow(capture, triggerSource, kAttrAnlgWinStartTrigWhen, triggerWhen, windowTop, windowBottom);
        },
        [&](tTask* task, tStatus2& status) {
            tCaseInsensitiveBasicString wide;
            cStringToFilteredWideString(triggerSource, wide, status);
            fw::MAPICfgAnlgWindowStartTrig(task, wide, attr::tWindowTriggerCondition1(triggerWhen), windowTop,
                                           windowBottom, status);
        });
}

int32 OrvelCfgTimeStartTrig(TaskHandle taskHandle, OrvelAbsoluteTime timestamp, int32 timescale) {
    return configureFrame(
        "OrvelCfgTimeStartTrig", taskHandle,
        [&](tCapture& capture) {
            capture.paramBytes("timestamp", &timestamp, sizeof timestamp, kTapTimestamp);
            capture.paramEnum("timescale", kAttrStartTrigTimescale, timescale);
        },
        [&](tTask* task, tStatus2& status) {
            tMKTimeAbsolute when;
            memcpy(&when, &timestamp, sizeof when);
            fw::MAPICfgTimeStartTrig(task, when, attr::tTimescale(timescale), status);
        });
}

int32 OrvelCfgDigPatternStartTrig(TaskHandle taskHandle, const char triggerSource[], const char triggerPattern[],
                                  int32 triggerWhen) {
    return configureFrame(
        "OrvelCfgDigPatternStartTrig", taskHandle,
        [&](tCapture& capture) {
            capturePattern(capture, triggerSource, triggerPattern, kAttrDigPatternStartTrigWhen, triggerWhen);
        },
        [&](tTask* task, tStatus2& status) {
            tPatternArgs args(triggerSource, triggerPattern, status);
            fw::MAPICfgDigPatternStartTrig(task, args.lines, args.pattern, triggerWhen, status);
        });
}

// ---- Reference trigger ----
int32 OrvelDisableRefTrig(TaskHandle taskHandle) {
    return configureFrame(
        "OrvelDisableRefTrig", taskHandle, [](tCapture&) {},
        [&](tTask* task, tStatus2& status) { fw::MAPIDisableRefTrig(task, status); });
}

int32 OrvelCfgDigEdgeRefTrig(TaskHandle taskHandle, const char triggerSource[], int32 triggerEdge,
                             uInt32 pretriggerSamples) {
    return configureFrame(
        "OrvelCfgDigEdgeRefTrig", taskHandle,
        [&](tCapture& capture) {
            capture.paramString("triggerSource", triggerSource);
            capture.paramEnum("triggerEdge", kAttrDigEdgeRefTrigEdge, triggerEdge);
            capturePretrigger(capture, pretriggerSamples);
        },
        [&](tTask* task, tStatus2& status) {
            tCaseInsensitiveBasicString wide;
            cStringToSingleTerminal(kAttrDigEdgeRefTrigSrc, triggerSource, wide, status);
            fw::MAPICfgDigEdgeRefTrig(task, wide, attr::tEdge(triggerEdge), pretriggerSamples, status);
        });
}

int32 OrvelCfgAnlgEdgeRefTrig(TaskHandle taskHandle, const char triggerSource[], int32 triggerSlope,
                              float64 triggerLevel, uInt32 pretriggerSamples) {
    return configureFrame(
        "OrvelCfgAnlgEdgeRefTrig", taskHandle,
        [&](tCapture& capture) {
            captureAnalogEdge(capture, triggerSource, kAttrAnlgEdgeRefTrigSlope, triggerSlope, triggerLevel);
            capturePretrigger(capture, pretriggerSamples);
        },
        [&](tTask* task, tStatus2& status) {
            tCaseInsensitiveBasicString wide;
            cStringToFilteredWideString(triggerSource, wide, status);
            fw::MAPICfgAnlgEdgeRefTrig(task, wide, attr::tSlope(triggerSlope), triggerLevel, pretriggerSamples,
                                       status);
        });
}

int32 OrvelCfgAnlgWindowRefTrig(TaskHandle taskHandle, const char triggerSource[], int32 triggerWhen,
                                float64 windowTop, float64 windowBottom, uInt32 pretriggerSamples) {
    return configureFrame(
        "OrvelCfgAnlgWindowRefTrig", taskHandle,
        [&](tCapture& capture) {
            captureWindow(capture, triggerSource, kAttrAnlgWinRefTrigWhen, triggerWhen, windowTop, windowBottom);
            capturePretrigger(capture, pretriggerSamples);
        },
        [&](tTask* task, tStatus2& status) {
            tCaseInsensitiveBasicString wide;
            cStringToFilteredWideString(triggerSource, wide, status);
            fw::MAPICfgAnlgWindowRefTrig(task, wide, attr::tWindowTriggerCondition1(triggerWhen), windowTop,
                                         windowBottom, pretriggerSamples, status);
        });
}

int32 OrvelCfgAnlgMultiEdgeRefTrig(TaskHandle taskHandle, const char triggerSources[], const int32 triggerSlopeArray[],
                                   const float64 triggerLevelArray[], uInt32 pretriggerSamples, uInt32 arraySize) {
    return configureFrame(
        "OrvelCfgAnlgMultiEdgeRefTrig", taskHandle,
        [&](tCapture& capture) {
            captureMultiEdge(capture, triggerSources, triggerSlopeArray, triggerLevelArray);
            capturePretrigger(capture, pretriggerSamples);
            capture.paramScalar("arraySize", arraySize, kTapUInt32Arg);
        },
        [&](tTask* task, tStatus2& status) {
            tMultiEdgeArgs args(triggerSources, triggerSlopeArray, triggerLevelArray, arraySize, status);
            fw::MAPICfgAnlgMultiEdgeRefTrig(task, args.sources, args.slopes, args.levels, pretriggerSamples, status);
        });
}

int32 OrvelCfgDigPatternRefTrig(TaskHandle taskHandle, const char triggerSource[], const char triggerPattern[],
                                int32 triggerWhen, uInt32 pretriggerSamples) {
    return configureFrame(
        "OrvelCfgDigPatternRefTrig", taskHandle,
        [&](tCapture& capture) {
            capturePattern(capture, triggerSource, triggerPattern, kAttrDigPatternRefTrigWhen, triggerWhen);
            capturePretrigger(capture, pretriggerSamples);
        },
        [&](tTask* task, tStatus2& status) {
            tPatternArgs args(triggerSource, triggerPattern, status);
            fw::MAPICfgDigPatternRefTrig(task, args.lines, args.pattern, triggerWhen, pretriggerSamples, status);
        });
}
}
