// The framework's timing and trigger configuration: one call configures a
// task's sample timing, its start trigger or its reference trigger.
//
// Each function checks its arguments (enumeration members, terminals and
// channels that exist, a rate above 0, finite levels, a window whose top is
// not below its bottom, a pattern that fits the lines) and refuses a running
// task; a refused call leaves the task's settings as they were. A stored
// configuration replaces the earlier one of its group and leaves the task
// unverified. The sample timing (mode, rate, samples per channel) is what the
// task's acquisition and generation run by.
//
// Sources: "" stands for the device's own clock in the sample-timing
// functions; every trigger needs a source. An analog trigger source is a
// terminal, an analog-input physical channel or a channel of the task.
#pragma once
#include "vqframe.h"
#include "vqframe_create.h"
#include "vqtime.h"

namespace nVQTASKSVC100 {

typedef nVQSTRING100::tCaseInsensitiveBasicString tTimingText;

// ---- Sample timing ----
VQFRAME_API void MAPICfgSampClkTiming(tTask* task, const tTimingText& source, float64 rate, nVQATTRDEF100::tEdge activeEdge,
                                      nVQATTRDEF100::tAcquisitionType sampleMode, uInt64 sampsPerChan,
                                      nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPICfgPipelinedSampClkTiming(tTask* task, const tTimingText& source, float64 rate,
                                               nVQATTRDEF100::tEdge activeEdge,
                                               nVQATTRDEF100::tAcquisitionType sampleMode, uInt64 sampsPerChan,
                                               nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPICfgHandshakingTiming(tTask* task, nVQATTRDEF100::tAcquisitionType sampleMode, uInt64 sampsPerChan,
                                          nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPICfgImplicitTiming(tTask* task, nVQATTRDEF100::tAcquisitionType sampleMode, uInt64 sampsPerChan,
                                       nVQSTATUS100::tStatus2& status);
// The lines (or ports) whose rising and falling edges clock the task.
VQFRAME_API void MAPICfgChangeDetectionTiming(tTask* task, const nVQSTRING100::tWideStringVector& risingEdgeChan,
                                              const nVQSTRING100::tWideStringVector& fallingEdgeChan,
                                              nVQATTRDEF100::tAcquisitionType sampleMode, uInt64 sampsPerChan,
                                              nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPICfgBurstHandshakingTimingImportClock(
    tTask* task, nVQATTRDEF100::tAcquisitionType sampleMode, uInt64 sampsPerChan, float64 sampleClkRate,
    const tTimingText& sampleClkSrc, nVQATTRDEF100::tEdge sampleClkActiveEdge, nVQATTRDEF100::tLevel pauseWhen,
    nVQATTRDEF100::tPolarity readyEventActiveLevel, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPICfgBurstHandshakingTimingExportClock(
    tTask* task, nVQATTRDEF100::tAcquisitionType sampleMode, uInt64 sampsPerChan, float64 sampleClkRate,
    const nVQSTRING100::tWideStringVector& sampleClkOutpTerm, nVQATTRDEF100::tPolarity sampleClkPulsePolarity,
    nVQATTRDEF100::tLevel pauseWhen, nVQATTRDEF100::tPolarity readyEventActiveLevel, nVQSTATUS100::tStatus2& status);

// ---- Start trigger ----
VQFRAME_API void MAPIDisableStartTrig(tTask* task, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPICfgDigEdgeStartTrig(tTask* task, const tTimingText& triggerSource, nVQATTRDEF100::tEdge triggerEdge,
                                         nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPICfgAnlgEdgeStartTrig(tTask* task, const tTimingText& triggerSource,
                                          nVQATTRDEF100::tSlope triggerSlope, float64 triggerLevel,
                                          nVQSTATUS100::tStatus2& status);
// triggerSources: a comma-separated list, one slope and one level per source.
VQFRAME_API void MAPICfgAnlgMultiEdgeStartTrig(tTask* task, const tTimingText& triggerSources,
                                               const nVQSTRING100::tVector<int32>& triggerSlopes,
                                               const nVQSTRING100::tVector<float64>& triggerLevels,
                                               nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPICfgAnlgWindowStartTrig(tTask* task, const tTimingText& triggerSource,
                                            nVQATTRDEF100::tWindowTriggerCondition1 triggerWhen, float64 windowTop,
                                            float64 windowBottom, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPICfgTimeStartTrig(tTask* task, tMKTimeAbsolute when, nVQATTRDEF100::tTimescale timescale,
                                      nVQSTATUS100::tStatus2& status);
// triggerPattern: one of '0', '1', 'X' (either) per line of the source lines.
VQFRAME_API void MAPICfgDigPatternStartTrig(tTask* task, const nVQSTRING100::tWideStringVector& triggerSource,
                                            const tTimingText& triggerPattern, int32 triggerWhen,
                                            nVQSTATUS100::tStatus2& status);

// ---- Reference trigger ----
VQFRAME_API void MAPIDisableRefTrig(tTask* task, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPICfgDigEdgeRefTrig(tTask* task, const tTimingText& triggerSource, nVQATTRDEF100::tEdge triggerEdge,
                                       uInt32 pretriggerSamples, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPICfgAnlgEdgeRefTrig(tTask* task, const tTimingText& triggerSource, nVQATTRDEF100::tSlope triggerSlope,
                                        float64 triggerLevel, uInt32 pretriggerSamples, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPICfgAnlgWindowRefTrig(tTask* task, const tTimingText& triggerSource,
                                          nVQATTRDEF100::tWindowTriggerCondition1 triggerWhen, float64 windowTop,
                                          float64 windowBottom, uInt32 pretriggerSamples,
                                          nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPICfgAnlgMultiEdgeRefTrig(tTask* task, const tTimingText& triggerSources,
                                             const nVQSTRING100::tVector<int32>& triggerSlopes,
                                             const nVQSTRING100::tVector<float64>& triggerLevels,
                                             uInt32 pretriggerSamples, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPICfgDigPatternRefTrig(tTask* task, const nVQSTRING100::tWideStringVector& triggerSource,
                                          const tTimingText& triggerPattern, int32 triggerWhen,
                                          uInt32 pretriggerSamples, nVQSTATUS100::tStatus2& status);

}  // namespace nVQTASKSVC100
