// Call capture: VqTapLog.dll is loaded on the first captured call and its
// record functions found by name; the records that measure or choose (strings,
// arrays, named arguments, buffers) are built here.
#include "capture.h"

#include "vqattribute_ids.h"
#include "vqframe_tap.h"
#include "vqstatus.h"
#include "vqtaplog.h"

#include <windows.h>

#include <string.h>

namespace nVQCBIND100 {

tTapApi gTapApi;

namespace {

template <class T>
bool find(HMODULE module, const char* name, T& function) {
    FARPROC address = GetProcAddress(module, name);
    function = reinterpret_cast<T>(reinterpret_cast<void (*)()>(address));
    return address != nullptr;
}

uInt64 sizeFromCount(int64 count, uInt32 elementSize) { return count > 0 ? uInt64(count) * elementSize : 0; }

}  // namespace

// The library stays loaded until the process ends: it must not be unloaded
// from inside our own detach.
bool loadTapApi() {
    tTapApi& api = gTapApi;
    HMODULE module = LoadLibraryA("VqTapLog.dll");
    if (!module) return false;
    bool complete = find(module, "VqTapGetCookie", api.getCookie) &&
                    find(module, "VqTapSetParamElementSize_generic", api.setParam) &&
                    find(module, "VqTapEndParams", api.endParams) &&
                    find(module, "VqTapSetReturnElementSize_generic", api.setReturn) &&
                    find(module, "VqTapSetFuncReturnElementSize_generic", api.setFuncReturn) &&
                    find(module, "VqTapEndReturns", api.endReturns);
    if (!complete) {
        FreeLibrary(module);
        return false;
    }
    return true;
}

size_t textLength(const char* text) { return strlen(text); }

bool tCapture::startCapture(const char* functionName) { return openCapture(functionName); }

void tCapture::arrayRecord(tSide side, const char* name, const void* array, int64 count, uInt32 elementSize,
                           int32 code) {
    if (array) {
        record(side, name, array, elementSize, sizeFromCount(count, elementSize), code);
    } else {
        pointerRecord(side, name, array, kTapValue8);
    }
}

void tCapture::enumRecord(tSide side, const char* name, uInt32 attributeID, int32 value) {
    uInt32 pair[2] = {attributeID, uInt32(value)};
    record(side, name, pair, 4, sizeof pair, kTapEnumPair);
}

void tCapture::namedRecord(const char* name, int32 value, const tTapNames& names) {
    for (size_t i = 0; i < names.count; ++i) {
        if (names.entries[i].value == value) {
            stringRecord(kParam, name, names.entries[i].name);
            return;
        }
    }
    if (names.otherCode == kTapEnumPair) {
        enumRecord(kParam, name, names.attributeID, value);
    } else {
        record(kParam, name, &value, 4, 4, names.otherCode);
    }
}

void tCapture::bufferRecord(const char* name, const char* buffer, int64 bufferSize, bool written) {
    if (!buffer) {
        pointerRecord(kReturn, name, buffer, kTapValue8);
    } else if (!written || bufferSize <= 0) {
        pointerRecord(kReturn, name, buffer, kTapCharBuffer);
    } else {
        record(kReturn, name, buffer, 1, strnlen(buffer, size_t(bufferSize)), kTapString);
    }
}

// ---- the named constants of the arguments logged by name ----

namespace {
const tTapName kTerminalConfig[] = {{-1, "Orvel_Val_Cfg_Default"}};
const tTapName kFillMode[] = {{0, "Orvel_Val_GroupByChannel"}, {1, "Orvel_Val_GroupByScanNumber"}};
const tTapName kAuto[] = {{-1, "Orvel_Val_Auto"}};
const tTapName kTaskAction[] = {
    {0, "Orvel_Val_Task_Start"},  {1, "Orvel_Val_Task_Stop"},      {2, "Orvel_Val_Task_Verify"},
    {3, "Orvel_Val_Task_Commit"}, {4, "Orvel_Val_Task_Reserve"},   {5, "Orvel_Val_Task_Unreserve"},
    {6, "Orvel_Val_Task_Abort"},
};
const tTapName kSignal[] = {
    {12484, "Orvel_Val_AIConvertClock"},       {12536, "Orvel_Val_10MHzRefClock"},
    {12486, "Orvel_Val_20MHzTimebaseClock"},   {12487, "Orvel_Val_SampleClock"},
    {12488, "Orvel_Val_ReferenceTrigger"},     {12491, "Orvel_Val_StartTrigger"},
    {12492, "Orvel_Val_AIHoldCmpltEvent"},     {12494, "Orvel_Val_CounterOutputEvent"},
    {12511, "Orvel_Val_ChangeDetectionEvent"}, {12512, "Orvel_Val_WDTExpiredEvent"},
    {12530, "Orvel_Val_SampleCompleteEvent"},
};
const tTapName kEveryNSamples[] = {{1, "Orvel_Val_Acquired_Into_Buffer"}, {2, "Orvel_Val_Transferred_From_Buffer"}};
const tTapName kLineGrouping[] = {{0, "Orvel_Val_ChanPerLine"}, {1, "Orvel_Val_ChanForAllLines"}};

template <size_t N>
constexpr tTapNames names(const tTapName (&entries)[N], int32 otherCode, uInt32 attributeID = 0) {
    return tTapNames{entries, N, otherCode, attributeID};
}
}  // namespace

const tTapNames kTapTerminalConfigNames = names(kTerminalConfig, kTapEnumPair, nVQATTRID::kAITermCfg);
const tTapNames kTapFillModeNames = names(kFillMode, kTapBool32Value);
const tTapNames kTapAutoNames = names(kAuto, kTapInt32Arg);
const tTapNames kTapTaskActionNames = names(kTaskAction, kTapInt32Arg);
const tTapNames kTapSignalNames = names(kSignal, kTapInt32Arg);
const tTapNames kTapEveryNSamplesNames = names(kEveryNSamples, kTapInt32Arg);
const tTapNames kTapLineGroupingNames = names(kLineGrouping, kTapInt32Arg);

}  // namespace nVQCBIND100
