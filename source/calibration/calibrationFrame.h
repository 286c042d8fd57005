// The calibration export frame: the frame that every calibration export (and
// every hand-written calibration worker that per-model exports call) runs in.
//
//     return calibrationFrame(
//         "OrvelInitExtCal", tFrameSite::none(),             // a task-level one: tFrameSite::locked(taskHandle)
//         [&](tCapture& capture) {                          // parameter records, capture on only
//             capture.paramString("deviceName", deviceName);
//             capturePassword(capture, "password", password);
//             capture.paramPointer("calHandle", calHandle, kTapUInt32Pointer);
//         },
//         [&](tCall& call) {                                // checks, strings, the framework call
//             tCalStrings<2> strings({{deviceName}, {password, tCalText::secret}}, call.status);
//             nVQTASKSVC100::MAPIInitExtCal(strings[0], strings[1], calHandle, call.status);
//         },
//         [&](tCapture& capture, tCall&) { captureUInt32Output(capture, "*calHandle", calHandle); });
//
// In order: a status and a last-error recorder (the frame's task, or none:
// an empty task name); the parameter records; the task lock when the frame
// asks for it; the body; the output records and "retval" (code 75,
// successful when the code is 0 or above); the unlock; the last-error
// record. The body always runs, after the lock: one that does library work
// of its own while the lock failed checks call.ok() first.
//
// A body that answers a size query (call.answerSize(n)) returns n instead of
// the status code, and its call record is closed without output records or
// "retval".
//
// Capture type codes of the calibration exports (tTapCode): 79 a C string
// (93 with the pointer when NULL), 93 a task handle or a NULL pointer, 71 a
// uInt32 (a handle, a date field, a uInt32 output), 75 an int32 (actions,
// enumerations, flags, the return value), 81 a float64, 82 and 22 a uInt32
// and a bool32 output pointer as itself, 21 a bool32 output, 103 an
// enumerated argument as the pair {property identifier, value}
// (capture.paramEnum; some records are named with their quotes, as
// "\"coupling\""), and 79 with a display name for the arguments recorded by
// name (displayName below).
#pragma once
#include "capture.h"
#include "cutility.h"
#include "frame.h"
#include "vqframe_strings.h"

#include <stddef.h>

namespace nVQCBIND100 {

// The source file of the calibration exports' own raise sites.
constexpr const char* kCalibrationSource = "ccalibration";
// A password argument is recorded as this text, never as its own.
constexpr const char* kPasswordMask = "********";

template <class Params, class Body, class Returns = tNoReturns>
int32 calibrationFrame(const char* functionName, const tFrameSite& frame, Params&& params, Body&& body,
                       Returns&& returns = Returns()) {
    return exportFrame(functionName, frame.sizeUnrecorded(), params, body, returns);
}

// ---- Capture records ----
// A password: the mask (code 79) for any text, the NULL pointer (93) for NULL.
inline void capturePassword(tCapture& capture, const char* name, const char* password) {
    capture.paramString(name, password ? kPasswordMask : nullptr);
}
// A uInt32 output after the call: its value (71), or the NULL pointer (93).
inline void captureUInt32Output(tCapture& capture, const char* name, const uInt32* output) {
    capture.returnValue(name, output, kTapUInt32Arg, tTapNull::recordNull);
}

// The display name of an argument recorded by name: a row's name, or the
// empty name for a value without a row.
struct tDisplayName {
    int32 value;
    const char* name;
};
template <size_t N>
const char* displayName(const tDisplayName (&rows)[N], int32 value) {
    for (const tDisplayName& row : rows)
        if (row.value == value) return row.name;
    return "";
}

// ---- String arguments ----
// A secret's copies are wiped before their storage is freed, and it is never
// recorded (capturePassword).
enum class tCalText { plain, secret };
struct tCalArgument {
    const char* text;
    tCalText kind = tCalText::plain;
};

// A secret C string into a wide string just made, as cStringToWideString
// converts (nothing while the status holds an error; NULL and "" give ""):
// the wide string gets its room at once, the one temporary copy is wiped
// before it is freed, and held becomes the characters the wide string holds.
void secretToWideString(const char* text, tCaseInsensitiveBasicString& wide, size_t& held, tStatus2& status);
// Zeroes the first held characters of a wide string and its terminator.
void wipeWideString(tCaseInsensitiveBasicString& wide, size_t held);

// The string step of the calibration exports: every wide string is made
// first, in parameter order (a string whose first buffer cannot be allocated
// gives -50352, the code alone, unless the status holds an error); then each
// in turn is converted while the status holds no error (NULL and "" give the
// empty string) and filtered of white space by the framework whatever the
// status. A secret is wiped when the strings are freed.
template <size_t N>
class tCalStrings {
public:
    tCalStrings(const tCalArgument (&arguments)[N], tStatus2& status) {
        for (size_t i = 0; i < N; ++i)
            if (wide_[i].allocationFailed() && status.isNotFatal()) raiseCode(status, kErrorOutOfMemory);
        for (size_t i = 0; i < N; ++i) {
            secret_[i] = arguments[i].kind == tCalText::secret;
            if (secret_[i]) {
                secretToWideString(arguments[i].text, wide_[i], held_[i], status);
            } else {
                cStringToWideString(arguments[i].text, wide_[i], status);
            }
            nVQTASKSVC100::filterWhiteSpaceW(wide_[i], status);
        }
    }
    ~tCalStrings() {
        for (size_t i = 0; i < N; ++i)
            if (secret_[i]) wipeWideString(wide_[i], held_[i]);
    }
    tCalStrings(const tCalStrings&) = delete;
    tCalStrings& operator=(const tCalStrings&) = delete;

    const tCaseInsensitiveBasicString& operator[](size_t i) const { return wide_[i]; }

private:
    tCaseInsensitiveBasicString wide_[N];
    bool secret_[N] = {};
    size_t held_[N] = {};  // the most characters a secret held
};

}  // namespace nVQCBIND100
