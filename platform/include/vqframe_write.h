// Framework (vqframeu.dll): what writing needs besides the writer itself (see
// iWriter in vqframe_channels.h): the writer's timeout attribute and the
// task's write auto-start attribute.
#pragma once
#include "vqframe.h"
#include "vqframe_read.h"
#include "vqobjrt.h"

namespace nVQTASKSVC100 {

// The writer's write timeout in seconds (-1: wait without limit).
constexpr uInt32 kAttributeWriteTimeout = 0x1461;

// The writer's float64 attributes are of the reader's float64 attribute class
// (one class identity for the framework's float64 attributes of both sides).
typedef tReaderAttributeF64 tWriterAttributeF64;

VQFRAME_API const nVQOBJRT100::tClass* _writerAttributeU32Class();

// A uInt32 attribute of a task's writes: default, requested and coerced
// values, set state, and optionally a committal strategy that applies the
// value. (The write auto-start flag, until the framework's typed attribute
// objects serve the writes too.)
class tWriterAttributeU32 : public virtual nVQOBJRT100::tObject {
public:
    static const nVQOBJRT100::tClass* classObject() { return _writerAttributeU32Class(); }
    void* ___CPPKRLDynamicCast(const nVQOBJRT100::tClass* target) override {
        return target && target == classObject() ? this : nullptr;
    }
    const nVQOBJRT100::tClass* getClass() const override { return classObject(); }

    // Whether the owner of the attribute refuses sets.
    virtual bool isOwnerLocked() const = 0;
    virtual bool hasCommittalStrategy() const = 0;
    // Applies value; 1 when what the task uses changed. A refused value raises.
    virtual uInt32 _invokeCommittalStrategy(nVQSTATUS100::tStatus2& status) = 0;

    uInt32 defaultValue = 0;
    uInt32 value = 0;
    uInt32 coercedValue = 0;
    uInt32 state = 0;  // 1 once set
    uInt32 state2 = 0;
};

}  // namespace nVQTASKSVC100
