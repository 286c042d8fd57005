// Measurement framework (vqframeu.dll): task events and the actions that the
// caller hands over to be fired.
//
// A successful registration gives the action to the framework, which owns it
// from then on and deletes it (through its virtual destructor) when the event
// is unregistered or registered again, or when the task is destroyed; after a
// failed registration the action stays the caller's. Actions fire from a framework thread of their own, never
// while a framework lock is held: an action may call any framework function,
// also unregister its own event or destroy its task.
#pragma once
#include "vqframe.h"

namespace nVQTASKSVC100 {

class VQFRAME_API iDoneEventAction {
public:
    virtual ~iDoneEventAction();
    // The task finished without a status of its own.
    virtual void fire() = 0;
    // The task finished; status carries its error or warning, if any.
    virtual void fire(nVQSTATUS100::tStatus2& status) = 0;
};

class VQFRAME_API iEveryNSamplesEventAction {
public:
    virtual ~iEveryNSamplesEventAction();
    // count more blocks of N samples were acquired or transferred.
    virtual void fire(uInt64& count) = 0;
};

class VQFRAME_API iSignalEventAction {
public:
    virtual ~iSignalEventAction();
    // The signal occurred count times.
    virtual void fire(uInt64& count) = 0;
};

// Event identifiers of unregisterEvent.
enum tEventID : int32 {
    kEventSignal = 12575,
    kEventDone = 12576,
    kEventEveryNSamplesAcquired = 12580,
    kEventEveryNSamplesTransferred = 12581,
};

// directCall: 1 when the caller delivers on the firing thread, 0 when it
// passes the event on to a thread of its own (the framework fires the same way).
VQFRAME_API void registerEveryNSamplesAcqIntoBufferEvent(tTask* task, uInt32 nSamples,
                                                         iEveryNSamplesEventAction* action, uInt8 directCall,
                                                         nVQSTATUS100::tStatus2& status);
VQFRAME_API void registerEveryNSamplesTransferredFromBufferEvent(tTask* task, uInt32 nSamples,
                                                                 iEveryNSamplesEventAction* action,
                                                                 uInt8 directCall, nVQSTATUS100::tStatus2& status);
VQFRAME_API void registerDoneStatusEvent(tTask* task, iDoneEventAction* action, uInt8 directCall,
                                         nVQSTATUS100::tStatus2& status);
// One signal event per task; signalID is one of the task's exportable signals.
VQFRAME_API void registerSignalEvent(tTask* task, int32 signalID, iSignalEventAction* action, uInt8 directCall,
                                     nVQSTATUS100::tStatus2& status);
// Unregisters (and deletes the action of) one event of the task (tEventID);
// an event that is not registered is no error.
VQFRAME_API void unregisterEvent(tTask* task, int32 eventID, nVQSTATUS100::tStatus2& status);

}  // namespace nVQTASKSVC100
