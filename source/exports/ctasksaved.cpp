// Saved configurations and the text forms of a task: saving a task, a
// channel of a task or a scale into the framework's configuration store,
// deleting saved entries, and turning a task into its text or INI form and
// back. Every function converts its strings and calls one framework function;
// the store and the text formats are the framework's.
#include <windows.h>

#include "ctask.h"
#include "cutility.h"
#include "frame.h"
#include "vqcbind.h"
#include "vqframe_config.h"
#include "vqframe_strings.h"

using namespace nVQCBIND100;

namespace {

// The option bits of a save, each one framework flag (0 or 1).
struct tSaveFlags {
    uInt32 bit0, bit1, bit2;
};
tSaveFlags saveFlags(uInt32 options) { return {options & 1, (options >> 1) & 1, (options >> 2) & 1}; }

// An author is free text: only its ends are trimmed, so that blanks inside
// it (also around a comma) are kept.
void toTrimmedWide(const char* text, tCaseInsensitiveBasicString& wide, tStatus2& status) {
    cStringToWideString(text, wide, status);
    if (wide.allocationFailed()) {
        if (status.isNotFatal()) raiseCode(status, kErrorOutOfMemory);
        return;
    }
    size_t begin = 0, end = wide.size();
    while (begin < end && iswspace(wide[begin])) ++begin;
    while (end > begin && iswspace(wide[end - 1])) --end;
    wide.truncate(end);
    if (begin) wide.assign(wide.c_str() + begin, end - begin);
}

// A caller's string as it stands: no conversion of the code page, no filter.
void toWide(const char* text, tCaseInsensitiveBasicString& wide, tStatus2& status) {
    cStringToWideString(text, wide, status);
    if (wide.allocationFailed() && status.isNotFatal()) raiseCode(status, kErrorOutOfMemory);
}
void copyWide(const wchar_t* text, tCaseInsensitiveBasicString& wide, tStatus2& status) {
    if (!wide.assign(text, wcslen(text)) && status.isNotFatal()) raiseCode(status, kErrorOutOfMemory);
}

// Refuses the first NULL among the required arguments with -200230 and its
// position (from 1) as item 101; true when one was refused.
bool refuseNullArgument(std::initializer_list<const void*> arguments, tStatus2& status, const tRaiseSite& site) {
    uInt32 position = 0;
    for (const void* argument : arguments) {
        ++position;
        if (argument) continue;
        const tReportItem items[] = {uInt32ReportItem(kKeyArgumentPosition, position)};
        raiseWithReportItems(status, site, items, 1);
        return true;
    }
    return false;
}

// The converted strings of a save: the item's name (a channel or a scale), saveAs, author.
struct tSaveStrings {
    tCaseInsensitiveBasicString name, saveAs, author;
};

// The frame of the saves: the task (locking ones), the item's name (when
// nameArgument is given), "saveAs", "author" and "options" captured in order;
// the strings converted in that order (names filtered, the author trimmed);
// then save with them and the flags.
template <class Save>
int32 saveFrame(const char* functionName, const tFrameSite& site, const char* nameArgument, const char* name,
                const char* saveAs, const char* author, uInt32 options, Save save) {
    return exportFrame(
        functionName, site,
        [&](tCapture& capture) {
            if (site.lockTask) capture.paramTask(site.task);
            if (nameArgument) capture.paramString(nameArgument, name);
            capture.paramString("saveAs", saveAs);
            capture.paramString("author", author);
            capture.paramScalar("options", options, kTapUInt32Arg);
        },
        [&](tCall& call) {
            tSaveStrings strings;
            if (nameArgument) toFilteredWide(name, strings.name, call.status);
            toFilteredWide(saveAs, strings.saveAs, call.status);
            toTrimmedWide(author, strings.author, call.status);
            save(call, strings, saveFlags(options));
        });
}

// Converts one name and hands it to a delete function of the framework.
int32 deleteSaved(const char* functionName, const tFrameSite& site, const char* argumentName, const char* name,
                  void (*remove)(const tCaseInsensitiveBasicString& name, tStatus2& status)) {
    return exportFrame(
        functionName, site, [&](tCapture& capture) { capture.paramString(argumentName, name); },
        [&](tCall& call) {
            tCaseInsensitiveBasicString wide;
            toFilteredWide(name, wide, call.status);
            remove(wide, call.status);
        });
}

void deleteGlobalChannel(const tCaseInsensitiveBasicString& name, tStatus2& status) {
    tCaseInsensitiveBasicString noTask;
    if (noTask.allocationFailed() && status.isNotFatal()) raiseCode(status, kErrorOutOfMemory);
    nVQTASKSVC100::MAPIDeleteChannelConfig(noTask, name, status);
}

}  // namespace

extern "C" {

int32 OrvelSaveTask(TaskHandle taskHandle, const char saveAs[], const char author[], uInt32 options) {
    return saveFrame("OrvelSaveTask", tFrameSite::locked(taskHandle), nullptr, nullptr, saveAs, author, options,
                     [](tCall& call, const tSaveStrings& s, const tSaveFlags& f) {
                         if (!call.ok()) return;
                         nVQTASKSVC100::MAPISaveTask(call.task(), s.saveAs, s.author, f.bit0, f.bit1, f.bit2, 1,
                                                     call.status);
                     });
}

int32 OrvelSaveGlobalChan(TaskHandle taskHandle, const char channelName[], const char saveAs[], const char author[],
                          uInt32 options) {
    return saveFrame("OrvelSaveGlobalChan", tFrameSite::locked(taskHandle), "channelName", channelName, saveAs,
                     author, options, [](tCall& call, const tSaveStrings& s, const tSaveFlags& f) {
                         if (!call.ok()) return;
                         nVQTASKSVC100::MAPISaveChannel(call.task(), s.name, s.saveAs, s.author, f.bit0, f.bit1,
                                                        f.bit2, 1, call.status);
                     });
}

int32 OrvelSaveScale(const char scaleName[], const char saveAs[], const char author[], uInt32 options) {
    return saveFrame("OrvelSaveScale", tFrameSite::none(), "scaleName", scaleName, saveAs, author, options,
                     [](tCall& call, tSaveStrings& s, const tSaveFlags& f) {
                         nVQTASKSVC100::MAPISaveScale(s.name, s.saveAs, s.author, f.bit0, f.bit1, f.bit2,
                                                      call.status);
                     });
}

int32 OrvelDeleteSavedTask(const char taskName[]) {
    return deleteSaved("OrvelDeleteSavedTask", tFrameSite::named(taskName), "taskName", taskName,
                       nVQTASKSVC100::MAPIDeleteTaskConfig);
}

int32 OrvelDeleteSavedGlobalChan(const char channelName[]) {
    return deleteSaved("OrvelDeleteSavedGlobalChan", tFrameSite::none(), "channelName", channelName,
                       deleteGlobalChannel);
}

int32 OrvelDeleteSavedScale(const char scaleName[]) {
    return deleteSaved("OrvelDeleteSavedScale", tFrameSite::none(), "scaleName", scaleName,
                       nVQTASKSVC100::MAPIDeleteScaleConfig);
}

int32 OrvelInternalCreateTaskFromString(const char text[], uInt32 format, const char taskName[],
                                        TaskHandle* taskHandle) {
    return exportFrame(kNotCaptured, tFrameSite::none(), tNoParams(), [&](tCall& call) {
        tCaseInsensitiveBasicString wideText, wideName;
        toWide(text, wideText, call.status);
        toWide(taskName, wideName, call.status);
        nVQTASKSVC100::MAPICreateTaskFromString(reinterpret_cast<tTask**>(taskHandle), wideText, format, wideName,
                                                nullptr, call.status);
        if (call.ok() && taskHandle) forgetEventsOf(*taskHandle);
    });
}

int32 OrvelInternalSaveTaskToString(TaskHandle taskHandle, const char saveAs[], uInt32 format, char buffer[],
                                    uInt32 bufferSize) {
    return exportFrame(kNotCaptured, tFrameSite::locked(taskHandle), tNoParams(), [&](tCall& call) {
        tCaseInsensitiveBasicString wideSaveAs, result;
        toWide(saveAs, wideSaveAs, call.status);
        nVQSVC100::tLocalGilvarGlobalSystemStorageURL location(call.status);
        nVQTASKSVC100::MAPISaveTaskToString(location, call.task(), wideSaveAs, format, result, call.status);
        bool sizeQuery = false;
        int32 size = copyWideToCallerString(result, buffer, bufferSize, sizeQuery, call.status);
        if (call.ok() && sizeQuery) call.answerSize(size);
    });
}

int32 OrvelCreateTaskFromINI(const wchar_t text[], const wchar_t taskName[], TaskHandle* taskHandle) {
    return exportFrame(kNotCaptured, tFrameSite::none(), tNoParams(), [&](tCall& call) {
        if (refuseNullArgument({text, taskName, taskHandle}, call.status, nRaiseSite::kNullCreateFromINIArgument)) return;
        tCaseInsensitiveBasicString wideText, wideName;
        copyWide(text, wideText, call.status);
        copyWide(taskName, wideName, call.status);
        nVQTASKSVC100::MAPICreateTaskFromINI(reinterpret_cast<tTask**>(taskHandle), wideText, nullptr, wideName,
                                             call.status);
        if (call.ok()) forgetEventsOf(*taskHandle);
    });
}

int32 OrvelGetTaskAsINI(const wchar_t saveAs[], TaskHandle* taskHandle, wchar_t buffer[], uInt32 bufferSize) {
    return exportFrame(kNotCaptured, tFrameSite::none(), tNoParams(), [&](tCall& call) {
        if (refuseNullArgument({saveAs, taskHandle}, call.status, nRaiseSite::kNullINIArgument)) return;
        tCaseInsensitiveBasicString result, wideSaveAs;
        copyWide(saveAs, wideSaveAs, call.status);
        nVQSVC100::tLocalGilvarGlobalSystemStorageURL location(call.status);
        nVQTASKSVC100::MAPISaveTaskToUTF8INIString(location, static_cast<tTask*>(*taskHandle), wideSaveAs,
                                                    nVQSVC100::tURL::kFormatINI, result, call.status);
        if (!call.ok()) return;
        const uInt64 n = result.size();
        if (!buffer || bufferSize == 0) {
            call.answerSize(int32(n + 1));
            return;
        }
        if (n > uInt64(bufferSize) - 1) {
            const tReportItem items[] = {int32ReportItem(kKeyNeededSize, int32(n + 1)), uInt32ReportItem(kKeyGivenSize, bufferSize)};
            raiseWithReportItems(call.status, nRaiseSite::kINIBufferTooSmall, items, 2);
            return;
        }
        memcpy(buffer, result.c_str(), size_t(n) * sizeof(wchar_t));
        buffer[n] = 0;
    });
}
}
