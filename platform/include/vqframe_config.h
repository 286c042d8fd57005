// Measurement framework (vqframeu.dll): the configuration store of saved
// tasks, global channels and scales, the text forms of a task, and the TEDS
// data sheets of physical channels.
//
// The configuration store is one UTF-8 text file, "vqconfig.ini", in a
// directory: the one test control set, else the one the environment variable
// VQFRAME_CONFIG_DIR names, else "VqFrame" under the user's application data
// folder (%APPDATA%). The file holds one section per entry, each beginning
// with its name, author and flags:
//
//     [Task]                          [Channel]                 [Scale]
//     Name=Saved Task                 Name=Temperature          Name=Psi
//     Author=...                      Author=...                Author=...
//     AllowInteractiveEditing=1       AllowInteractiveEditing=0 ...
//     AllowInteractiveDeletion=0      AllowInteractiveDeletion=0
//     Channels=Voltage                Chan=MAPICreateAIVoltageChan   Type=12159
//     SampleTimingMode=1              Chan.PhysicalChans=Dev1/ai1    PreScaledUnits=12005
//     SampleRate=100                  Chan.Arg.minVal=-5             ScaledUnits=psi
//     SampsPerChan=100                Chan.Attr.17DD=1;4.5           Slope=2
//     Chan0=MAPICreateAIVoltageChan   ...                            YIntercept=0
//     Chan0.Name=Voltage
//     Chan0.PhysicalChans=Dev1/ai0
//     Chan0.Arg.minVal=-5
//     Chan0.Attr.17DD=1;4.5
//     SampleTiming=MAPICfgSampClkTiming
//     SampleTiming.Arg.rate=100
//     TimingObject0=Dev1
//     TimingObject0.Attr.1344=1;100
//     Property.186C=1000
//
// A task keeps its channel string (and, in ListedChannels, the names of it
// that no channel of the task makes, which the task only lists) and sample
// timing; each channel its
// creation function, name, physical channels, creation arguments (Arg.<name>)
// and every attribute whose state or value differs from a newly made
// channel's (Attr.<identifier in hex>=<state>;<value>, and Attr.<id>.Coerced
// when the value in force differs from the one asked for); each timing group
// (SampleTiming, StartTrigger, RefTrigger) the function that configured it and
// its arguments; the changed attributes of its timing objects, task-level
// device objects, lines (TimingObject<n>, DeviceObject<n>, Line<n>, each
// named by its value) and reader and writer (Reader.Attr, Writer.Attr); its
// task properties (Property.<id>); its logging settings (LoggingMode,
// LoggingOperation, LoggingFilePath, LoggingGroupName), its exported signal
// (ExportedSignal, ExportedSignalTerminal), and the device of a watchdog
// (Watchdog) or the connections of a switch scan list (ScanListConnections).
// A global channel keeps one channel's keys under "Chan" (none when it was a
// name that its task only listed); a scale its type, units and values
// (Slope, YIntercept; PrescaledMin, PrescaledMax, ScaledMin, ScaledMax;
// ForwardCoeffs, ReverseCoeffs; PrescaledVals, ScaledVals). Numbers read back
// exactly; a list is its count, then its elements, each after a ",".
//
// Values are kept exactly (inner and outer blanks included); a backslash, a
// line feed and a carriage return in a value are written as \\, \n and \r.
// Lines starting with ";" are comments. Keys, comments and sections this
// build does not know are kept in the store across saves, and so is an entry
// that is damaged (refused when asked for, kVQFrameErrorInvalidConfigText);
// a byte-order mark at the start of the file is read past.
// The text form of a task is the [Task] section alone, the same text as the
// store keeps. Names are compared case-insensitively; the store is read and
// written whole on every call, and a write replaces the file in one step (a
// new file beside it, flushed, then moved over it), so the file is never left
// half written. A saved name is data in the file, never part of a path.
//
// Every function takes the status last, returns at once when it already holds
// an error, and reports failures in it (vqframe_errors.h).
#pragma once
#include "vqframe.h"

#include <string>

namespace nVQSVC100 {

// Where a task's text form may look for the saved entries it names.
class VQFRAME_API tURL {
public:
    // The text formats of a task: 0 is the INI text above; no other is known.
    typedef uInt32 tFileFormat;
    static const tFileFormat kFormatINI = 0;

    // The store's directory, as it was when the location was made.
    const nVQSTRING100::tCaseInsensitiveBasicString& directory() const { return directory_; }

protected:
    tURL() = default;
    nVQSTRING100::tCaseInsensitiveBasicString directory_;
};

// The local configuration store.
class VQFRAME_API tLocalGilvarGlobalSystemStorageURL : public tURL {
public:
    explicit tLocalGilvarGlobalSystemStorageURL(nVQSTATUS100::tStatus2& status);
};

}  // namespace nVQSVC100

namespace nVQATTRDEF100 {

// How a TEDS image is written to the sensor's memory.
enum tWriteBasicTEDSOptions : int32 {
    kWriteToEEPROM = 15400,  // the sensor's rewritable memory
    kWriteToPROM = 15401,    // its write-once memory
    kDoNotWrite = 15402,     // the data sheet is kept for the channel only
};

}  // namespace nVQATTRDEF100

namespace nVQTASKSVC100 {

// ---- Saving and deleting entries ----
// The save flags: overwrite an entry of the same name (else kVQFrameErrorNameInUse),
// allow interactive editing, allow interactive deletion (each 0 or 1; the
// last two are kept with the entry). The fourth flag of a task and a channel
// is not used. An empty saveAs saves under the item's own name.
VQFRAME_API void MAPISaveTask(tTask* task, const nVQSTRING100::tCaseInsensitiveBasicString& saveAs,
                              const nVQSTRING100::tCaseInsensitiveBasicString& author, uInt32 overwrite,
                              uInt32 allowInteractiveEditing, uInt32 allowInteractiveDeletion, uInt32 reserved,
                              nVQSTATUS100::tStatus2& status);
// Saves a channel of the task (kVQFrameErrorChannelNotInTask) as a global channel.
VQFRAME_API void MAPISaveChannel(tTask* task, const nVQSTRING100::tCaseInsensitiveBasicString& channelName,
                                 const nVQSTRING100::tCaseInsensitiveBasicString& saveAs,
                                 const nVQSTRING100::tCaseInsensitiveBasicString& author, uInt32 overwrite,
                                 uInt32 allowInteractiveEditing, uInt32 allowInteractiveDeletion, uInt32 reserved,
                                 nVQSTATUS100::tStatus2& status);
// Saves the scale of that name made in this process (MAPICreateLinScale and
// its siblings), else the one the configuration store holds, under saveAs
// (which receives the name saved under). A saved scale saved again under its
// own name needs no overwrite flag.
VQFRAME_API void MAPISaveScale(const nVQSTRING100::tCaseInsensitiveBasicString& scaleName,
                               nVQSTRING100::tCaseInsensitiveBasicString& saveAs,
                               const nVQSTRING100::tCaseInsensitiveBasicString& author, uInt32 overwrite,
                               uInt32 allowInteractiveEditing, uInt32 allowInteractiveDeletion,
                               nVQSTATUS100::tStatus2& status);
// Delete the saved entry of that name (kVQFrameErrorSavedItemNotFound).
VQFRAME_API void MAPIDeleteTaskConfig(const nVQSTRING100::tCaseInsensitiveBasicString& taskName,
                                      nVQSTATUS100::tStatus2& status);
// taskName empty: a global channel. The store keeps no channels local to a
// saved task, so a non-empty taskName finds nothing.
VQFRAME_API void MAPIDeleteChannelConfig(const nVQSTRING100::tCaseInsensitiveBasicString& taskName,
                                         const nVQSTRING100::tCaseInsensitiveBasicString& channelName,
                                         nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIDeleteScaleConfig(const nVQSTRING100::tCaseInsensitiveBasicString& scaleName,
                                       nVQSTATUS100::tStatus2& status);

// ---- Text forms of a task ----
// Creates a task from its text form (format: tURL::kFormatINI, else
// kVQFrameErrorUnsupportedFileFormat; a text that is not one task's section:
// kVQFrameErrorInvalidConfigText) under taskName, or under the name in the
// text when taskName is empty. Writes the handle (NULL on failure).
VQFRAME_API void MAPICreateTaskFromString(tTask** taskHandle, const nVQSTRING100::tCaseInsensitiveBasicString& text,
                                          nVQSVC100::tURL::tFileFormat format,
                                          const nVQSTRING100::tCaseInsensitiveBasicString& taskName,
                                          iTaskRegistrar* registrar, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPICreateTaskFromINI(tTask** taskHandle, const nVQSTRING100::tCaseInsensitiveBasicString& text,
                                       iTaskRegistrar* registrar,
                                       const nVQSTRING100::tCaseInsensitiveBasicString& taskName,
                                       nVQSTATUS100::tStatus2& status);
// The text form of a task into result, named saveAs (empty: the task's own
// name). MAPISaveTaskToString expects the caller to hold the task's lock;
// MAPISaveTaskToUTF8INIString takes it itself while it reads the task, so it
// must not be called by a thread that holds it.
VQFRAME_API void MAPISaveTaskToString(const nVQSVC100::tURL& location, tTask* task,
                                      const nVQSTRING100::tCaseInsensitiveBasicString& saveAs,
                                      nVQSVC100::tURL::tFileFormat format,
                                      nVQSTRING100::tCaseInsensitiveBasicString& result,
                                      nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPISaveTaskToUTF8INIString(const nVQSVC100::tURL& location, tTask* task,
                                             const nVQSTRING100::tCaseInsensitiveBasicString& saveAs,
                                             nVQSVC100::tURL::tFileFormat format,
                                             nVQSTRING100::tCaseInsensitiveBasicString& result,
                                             nVQSTATUS100::tStatus2& status);

// ---- TEDS ----
// A TEDS image (and a TEDS file) is the bytes "VQTEDS", the version byte 1,
// then the sensor's description in UTF-8 (1 to 4096 bytes, no NUL). The data
// sheets are kept per physical channel (a TEDS-capable analog input) for the
// life of the process; the TEDS channel creators make their channels from them.

// Removes white space at both ends of a narrow string, never inside it.
VQFRAME_API void filterWhiteSpacemb(std::string& text, nVQSTATUS100::tStatus2& status);
// Reads the data sheet from the file at path (opened as given) for the channel.
VQFRAME_API void MAPIConfigureTeds(const nVQSTRING100::tCaseInsensitiveBasicString& physicalChannel,
                                   const std::string& path, nVQSTATUS100::tStatus2& status);
// Removes the channel's data sheet (nothing to remove is no error).
VQFRAME_API void MAPIClearTeds(const nVQSTRING100::tCaseInsensitiveBasicString& physicalChannel,
                               nVQSTATUS100::tStatus2& status);
// Writes a TEDS image to the channel's sensor: from the file at path, or from
// image when path is empty; exactly one of them must be given
// (kVQFrameErrorInvalidTEDSData). options: tWriteBasicTEDSOptions.
VQFRAME_API void MAPIWriteToTeds(const nVQSTRING100::tCaseInsensitiveBasicString& physicalChannel,
                                 const std::string& path, const nVQSTRING100::tVector<uInt8>& image, int32 options,
                                 nVQSTATUS100::tStatus2& status);

}  // namespace nVQTASKSVC100
