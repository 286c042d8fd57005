// Call capture for the export frame: the records that an exported function
// sends to the call-capture library VqTapLog.dll, which is loaded on first use.
//
// One tCapture lives in the frame of each export for the whole call:
//
//     tCapture capture;
//     if (capture.start("OrvelGetAIThrmstrB")) {      // one cheap call when capture is off
//         capture.paramTask(taskHandle);
//         capture.paramString("channel", channel);
//         capture.paramPointer("data", data, kTapFloat64PropertyPointer);
//         capture.endParams();
//     }
//     ... lock, body, result ...
//     if (capture.active()) {
//         capture.returnValue("*data", data, kTapFloat64Value);   // left out when data is NULL
//         capture.functionReturn("retval", result);                 // success flag: result >= 0
//         capture.endReturns();
//     }
//
// Every record method does nothing unless start() returned true, so with
// capture off nothing is measured, read or built; the "if" blocks above only
// save the argument evaluation. Parameter and return records take their
// indexes in call order, each side counting from 0; endParams() and
// endReturns() pass the number of indexes used. The destructor ends the
// returns with the count 0 when a path left endReturns() out. The records
// never change the call: nothing the capture library returns is used.
//
// Caller memory is never read past the size the caller gave: strings are
// measured only when given as NUL-terminated input, caller buffers with
// strnlen bounded by their size, and array sizes are computed in 64 bits from
// a count that is taken as 0 when negative.
#pragma once
#include "vqframe_tap.h"
#include "vqtaplog.h"
#include "vqtypes.h"

#include <stddef.h>

namespace nVQCBIND100 {

// Capture type codes: what a record's data points to. "Pointer" codes record
// the 8 bytes of the caller's pointer argument itself.
enum tTapCode : int32 {
    kTapUInt32Value = 1,             // uInt32 property value
    kTapUInt32Array = 2,
    kTapInt32Value = 3,              // a returned int32 state
    kTapInt32Array = 4,
    kTapUInt16Array = 6,
    kTapInt16Array = 8,
    kTapUInt8Array = 10,
    kTapFloat64Value = 19,           // float64 property value
    kTapFloat64Array = 20,
    kTapBool32Value = 21,            // bool32 value or argument
    kTapBool32Pointer = 22,
    kTapTaskHandleOut = 51,          // task handle written back
    kTapArraySize = 58,              // uInt32 array size
    kTapUInt32Arg = 71,
    kTapInt32Arg = 75,               // int32 argument or result, every function-return record
    kTapString = 79,                 // narrow string without its NUL
    kTapFloat64Arg = 81,
    kTapUInt32Pointer = 82,          // also callback function pointers
    kTapInt32Pointer = 86,
    kTapCharBuffer = 89,             // caller's string buffer, its pointer
    kTapFloat64PropertyPointer = 91,
    kTapFloat64ReadPointer = 92,     // float64 output of a scalar read
    kTapValue8 = 93,                 // task handle, NULL pointer, callback data
    kTapUInt64Value = 95,
    kTapUInt64Pointer = 96,
    kTapInt32PropertyArray = 102,
    kTapEnumPair = 103,              // {attribute identifier, value}
    kTapTimestamp = 108,
    kTapTimestampPointer = 109,
};

// Arguments logged by name: the named constants of one argument, and how any
// other value is recorded: with otherCode as a 4-byte value, or, when
// otherCode is kTapEnumPair, as the pair {attributeID, value}.
struct tTapName {
    int32 value;
    const char* name;
};
struct tTapNames {
    const tTapName* entries;
    size_t count;
    int32 otherCode;
    uInt32 attributeID;  // only with kTapEnumPair
};

// The named constants the exports log (a float64 timeout of exactly -1.0 is
// logged as paramString("timeout", "Orvel_Val_WaitInfinitely") by its caller).
extern const tTapNames kTapTerminalConfigNames;  // -1 "Orvel_Val_Cfg_Default", else {0x1097, value}
extern const tTapNames kTapFillModeNames;        // 0 "Orvel_Val_GroupByChannel", 1 "Orvel_Val_GroupByScanNumber", else 21
extern const tTapNames kTapAutoNames;            // -1 "Orvel_Val_Auto", else 75 (numSampsPerChan of reads)
extern const tTapNames kTapTaskActionNames;      // 0..6 "Orvel_Val_Task_Start".."Orvel_Val_Task_Abort", else 75
extern const tTapNames kTapSignalNames;          // the exported signal identifiers, else 75
extern const tTapNames kTapEveryNSamplesNames;   // 1 "Orvel_Val_Acquired_Into_Buffer", 2 "..._Transferred_From_Buffer", else 75
extern const tTapNames kTapLineGroupingNames;    // 0 "Orvel_Val_ChanPerLine", 1 "Orvel_Val_ChanForAllLines", else 75

// The record functions of the capture library, found by name when it is
// loaded on the first captured call (capture.cpp). Read only while a call
// holds a cookie, which it gets only once they have all been found: the
// records then call them straight from their own frame.
struct tTapApi {
    decltype(&VqTapGetCookie) getCookie;
    decltype(&VqTapSetParamElementSize_generic) setParam;
    decltype(&VqTapEndParams) endParams;
    decltype(&VqTapSetReturnElementSize_generic) setReturn;
    decltype(&VqTapSetFuncReturnElementSize_generic) setFuncReturn;
    decltype(&VqTapEndReturns) endReturns;
};
extern tTapApi gTapApi;
// Finds them on the first call; false when the library or one of them is
// missing, and then capture stays off for the process.
bool loadTapApi();
inline bool tapApiLoaded() {
    static const bool loaded = loadTapApi();  // thread-safe, once
    return loaded;
}
// The length of a string record's text (out of line: the records never read
// the text of a call that is not captured).
size_t textLength(const char* text);

// What a return record through a NULL output pointer becomes.
enum class tTapNull { omit, recordNull };  // left out, or the NULL's 8 bytes with code 93

class tCapture {
public:
    tCapture() = default;
    ~tCapture() {
        if (cookie_) endReturnsWith(0);
    }
    tCapture(const tCapture&) = delete;
    tCapture& operator=(const tCapture&) = delete;

    // Capture start: when the framework says the capture tool may be active
    // and this call is to be captured, opens the call record under
    // functionName. Returns whether the call is captured. The framework's
    // first answer is asked here, so that a call without capture makes one
    // call for it.
    bool start(const char* functionName) {
        if (cookie_) return true;
        if (!nVQTASKSVC100::tTapStatusChecker::IsTapPossiblyEnabled()) return false;
        return startCapture(functionName);
    }
    // The same start once the framework has said the capture tool may be
    // active (the frame asks it before it makes its capture).
    // Made in the caller's frame (a captured call's frame).
    __attribute__((always_inline)) bool startPossible(const char* functionName) { return openCapture(functionName); }
    bool active() const { return cookie_ != 0; }

    // ---- parameter records ----
    // A task handle: its 8 bytes, code 93 (event registrations name it "task").
    void paramTask(const void* taskHandle, const char* name = "taskHandle") {
        if (cookie_) pointerRecord(kParam, name, taskHandle, kTapValue8);
    }
    // A narrow string: code 79 with its characters, or code 93 when NULL.
    void paramString(const char* name, const char* text) {
        if (cookie_) stringRecord(kParam, name, text);
    }
    // A scalar argument or property value with its code (sizeof(T) bytes).
    template <class T>
    void paramScalar(const char* name, T value, int32 code) {
        if (cookie_) record(kParam, name, &value, sizeof(T), sizeof(T), code);
    }
    // An output pointer, an output array or any pointer logged as itself: the
    // pointer's own 8 bytes with the given code, also when it is NULL.
    void paramPointer(const char* name, const void* pointer, int32 code) {
        if (cookie_) pointerRecord(kParam, name, pointer, code);
    }
    // A caller's string buffer: its pointer with code 89, or 93 when NULL.
    void paramBuffer(const char* name, const char* buffer) {
        if (cookie_) pointerRecord(kParam, name, buffer, buffer ? kTapCharBuffer : kTapValue8);
    }
    // An input array: two records under name, the pointer with code, then the
    // count elements of elementSize bytes with code (93 with the pointer when NULL).
    void paramArray(const char* name, const void* array, int64 count, uInt32 elementSize, int32 code) {
        if (cookie_) {
            pointerRecord(kParam, name, array, code);
            arrayRecord(kParam, name, array, count, elementSize, code);
        }
    }
    // A value recorded as its bytes (element size 1), such as a 16-byte timestamp (code 108).
    void paramBytes(const char* name, const void* data, uInt32 size, int32 code) {
        if (cookie_) record(kParam, name, data, 1, size, code);
    }
    // An enumerated argument or property value: the pair {attributeID, value}, code 103.
    void paramEnum(const char* name, uInt32 attributeID, int32 value) {
        if (cookie_) enumRecord(kParam, name, attributeID, value);
    }
    // An argument logged by name: the constant's name (code 79) when value is
    // one of names, else the value as names says.
    void paramNamed(const char* name, int32 value, const tTapNames& names) {
        if (cookie_) namedRecord(name, value, names);
    }
    void endParams() {
        if (cookie_) gTapApi.endParams(cookie_, params_);
    }

    // ---- return records ----
    // A value through an output pointer ("*data"): sizeof(T) bytes with code.
    template <class T>
    void returnValue(const char* name, const T* pointer, int32 code, tTapNull ifNull = tTapNull::omit) {
        if (!cookie_) return;
        if (pointer) {
            record(kReturn, name, pointer, sizeof(T), sizeof(T), code);
        } else if (ifNull == tTapNull::recordNull) {
            pointerRecord(kReturn, name, nullptr, kTapValue8);
        }
    }
    // An enumerated value through an output pointer: the pair {attributeID, *pointer}.
    void returnEnum(const char* name, uInt32 attributeID, const int32* pointer, tTapNull ifNull = tTapNull::omit) {
        if (!cookie_) return;
        if (pointer) {
            enumRecord(kReturn, name, attributeID, *pointer);
        } else if (ifNull == tTapNull::recordNull) {
            pointerRecord(kReturn, name, nullptr, kTapValue8);
        }
    }
    // A value the frame holds itself (for example "*callbackData", code 93).
    template <class T>
    void returnScalar(const char* name, T value, int32 code) {
        if (cookie_) record(kReturn, name, &value, sizeof(T), sizeof(T), code);
    }
    // A NUL-terminated string: code 79 with its characters, or 93 when NULL.
    void returnString(const char* name, const char* text) {
        if (cookie_) stringRecord(kReturn, name, text);
    }
    // A caller's string buffer after the body: when NULL, its 8 bytes with code
    // 93; when nothing was written into it (written false, or a size of 0 or
    // below), its pointer with code 89; else its text up to the first NUL but
    // never more than bufferSize characters, code 79.
    void returnBuffer(const char* name, const char* buffer, int64 bufferSize, bool written) {
        if (cookie_) bufferRecord(name, buffer, bufferSize, written);
    }
    // An output array: count elements of elementSize bytes with code, or 93
    // with the pointer when NULL.
    void returnArray(const char* name, const void* array, int64 count, uInt32 elementSize, int32 code) {
        if (cookie_) arrayRecord(kReturn, name, array, count, elementSize, code);
    }
    // The function-return record ("retval", "size" or "error"): the result,
    // code 75, with the success flag result >= 0, or as given.
    void functionReturn(const char* name, int32 result) { functionReturn(name, result, result >= 0); }
    void functionReturn(const char* name, int32 result, bool success) {
        if (cookie_) gTapApi.setFuncReturn(cookie_, returns_++, &result, 4, 4, name, kTapInt32Arg, success ? 1 : 0);
    }
    // Ends the returns with the number of return indexes used; clears the cookie.
    void endReturns() {
        if (cookie_) endReturnsWith(returns_);
    }

private:
    enum tSide { kParam, kReturn };
    // The records of a captured call, made in its own frame: each is one call
    // of the capture library with the next index of its side.
    __attribute__((always_inline)) void record(tSide side, const char* name, const void* data, uInt32 elementSize,
                                               uInt64 totalSize, int32 code) {
        if (side == kParam) {
            gTapApi.setParam(cookie_, params_++, data, elementSize, totalSize, name, code);
        } else {
            gTapApi.setReturn(cookie_, returns_++, data, elementSize, totalSize, name, code);
        }
    }
    __attribute__((always_inline)) void pointerRecord(tSide side, const char* name, const void* pointer, int32 code) {
        record(side, name, &pointer, 8, 8, code);
    }
    // A NULL text is recorded as its pointer's 8 bytes, code 93.
    __attribute__((always_inline)) void stringRecord(tSide side, const char* name, const char* text) {
        if (text) {
            record(side, name, text, 1, textLength(text), kTapString);
        } else {
            pointerRecord(side, name, text, kTapValue8);
        }
    }
    void arrayRecord(tSide side, const char* name, const void* array, int64 count, uInt32 elementSize, int32 code);
    void enumRecord(tSide side, const char* name, uInt32 attributeID, int32 value);
    void namedRecord(const char* name, int32 value, const tTapNames& names);
    void bufferRecord(const char* name, const char* buffer, int64 bufferSize, bool written);
    void endReturnsWith(uInt32 count) {
        gTapApi.endReturns(&cookie_, count);
        cookie_ = 0;  // the capture library clears it too; never end a call twice
    }
    bool startCapture(const char* functionName);  // the capture tool may be active: openCapture
    __attribute__((always_inline)) bool openCapture(const char* functionName) {
        nVQSTATUS100::tStatus2 probe;  // discarded whatever it holds
        if (nVQTASKSVC100::tTapStatusChecker::IsTapCaptureEnabled(probe)) {
            params_ = 0;
            returns_ = 0;
            if (tapApiLoaded()) cookie_ = gTapApi.getCookie(5, 0, 1, functionName);
        }
        return cookie_ != 0;
    }

    uInt64 cookie_ = 0;
    uInt32 params_;   // next parameter index, set by start() with cookie_
    uInt32 returns_;  // next return index, set by start() with cookie_
};

}  // namespace nVQCBIND100
