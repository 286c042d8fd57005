// The framework's string functions that the library calls on the strings it
// hands over.
#pragma once
#include "vqstatus.h"
#include "vqstring.h"
#include "vqtypes.h"

namespace nVQTASKSVC100 {

// Removes white space at both ends of text and around each list comma, in
// place; white space inside a name, path or text stays (" ai0 , ai1 " gives
// "ai0,ai1", " C:\My Files\a.ted " gives "C:\My Files\a.ted"). A string whose
// allocation failed raises the out-of-memory code.
VQFRAME_API void filterWhiteSpaceW(nVQSTRING100::tCaseInsensitiveBasicString& text, nVQSTATUS100::tStatus2& status);

}  // namespace nVQTASKSVC100
