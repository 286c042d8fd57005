// The framework's string helpers: white-space filtering, splitting a list
// string into its entries and joining a list into one string.
//
// Each takes the status last and returns at once when it already holds an
// error; an allocation failure raises -50352.
#pragma once
#include "vqframe.h"

namespace nVQTASKSVC100 {

// Removes white space at both ends of the string and around the commas of a
// list, never inside an entry: " ai0 , ai1 " gives "ai0,ai1",
// " C:\My Files\a.ted " gives "C:\My Files\a.ted".
VQFRAME_API void filterWhiteSpaceW(nVQSTRING100::tCaseInsensitiveBasicString& text, nVQSTATUS100::tStatus2& status);

// Splits a comma-separated list into its entries (white space around them
// removed, empty entries dropped) and expands each range "<prefix><a>:<b>"
// into "<prefix><a>" ... "<prefix><b>" (also counting down); "" gives no entries.
VQFRAME_API void cpStringWcToVector(const nVQSTRING100::tCaseInsensitiveBasicString& text,
                                    nVQSTRING100::tWideStringVector& entries, nVQSTATUS100::tStatus2& status);

// The list split of the timing and trigger functions and of the watchdog
// configuration's channel names: the same entries as cpStringWcToVector
// (ranges expanded, "" gives no entries).
VQFRAME_API void parseColonSyntaxStringToVectorW(const nVQSTRING100::tCaseInsensitiveBasicString& text,
                                                 nVQSTRING100::tWideStringVector& entries,
                                                 nVQSTATUS100::tStatus2& status);

// The same split into a list (the device names of per-device timing properties).
VQFRAME_API void parseColonSyntaxStringToListW(const nVQSTRING100::tCaseInsensitiveBasicString& text,
                                               nVQSTRING100::tWideStringList& entries, nVQSTATUS100::tStatus2& status);

// Joins the list's names with ", " into text (replacing what it held).
VQFRAME_API void cpListToStringW(const nVQSTRING100::tWideStringList& list,
                                 nVQSTRING100::tCaseInsensitiveBasicString& text, nVQSTATUS100::tStatus2& status);

// The same join of a vector (the terminal lists of timing properties).
VQFRAME_API void cpVectorToStringWc(const nVQSTRING100::tWideStringVector& names,
                                    nVQSTRING100::tCaseInsensitiveBasicString& text, nVQSTATUS100::tStatus2& status);

}  // namespace nVQTASKSVC100
