// The attribute value operations by the names their callers use; each is one
// instantiation of the operations in attributeValues.h.
#include "attributeValues.h"

namespace nVQCBIND100 {

namespace {
// Local shorthand for the string type the header's declarations spell out; being an alias, it
// leaves the signatures below matching them.
typedef tCaseInsensitiveBasicString tString;
}

// The result is 0 when nothing was stored: with 5 already set, setting 5 again gives 0. If 5 is
// merely the default in force, setting 5 gives 1, because the state still has to change to set.
uInt32 setAttributeValueU32(tU32Attribute& a, const uInt32& v, tStatus2& s) { return setAttributeValue(a, v, s); }
uInt32 setAttributeValueU32(tI32Attribute& a, const int32& v, tStatus2& s) { return setAttributeValue(a, v, s); }
// An unchanged value still reaches the committal strategy, whose result is returned, so nonzero
// here doesn't prove that the value differs.
uInt32 commitAttributeValueU32(tU32Attribute& a, const uInt32& v, tStatus2& s) { return commitAttributeValue(a, v, s); }
uInt32 commitAttributeValueU32(tI32Attribute& a, const int32& v, tStatus2& s) { return commitAttributeValue(a, v, s); }
uInt32 setAttributeValueU64(tU64Attribute& a, const uInt64& v, tStatus2& s) { return setAttributeValue(a, v, s); }
uInt32 setAttributeValueU64(tI64Attribute& a, const int64& v, tStatus2& s) { return setAttributeValue(a, v, s); }
uInt32 commitAttributeValueU64(tU64Attribute& a, const uInt64& v, tStatus2& s) { return commitAttributeValue(a, v, s); }
uInt32 commitAttributeValueU64(tI64Attribute& a, const int64& v, tStatus2& s) { return commitAttributeValue(a, v, s); }
// A NaN never equals the stored value, so setting it repeatedly gives 1 each time; +0 over a
// stored -0 gives 0 and keeps -0.
uInt32 setAttributeValueF64NoCommit(tF64Attribute& a, const float64& v, tStatus2& s) {
    return setAttributeValue(a, v, s);
}
// Commits, unlike the integer and string functions named setAttributeValue; the plain float64 set
// is the NoCommit one above.
uInt32 setAttributeValueF64(tF64Attribute& a, const float64& v, tStatus2& s) { return commitAttributeValue(a, v, s); }
// Letter case doesn't count as a change: with "Dev1" set, "dev1" gives 0 and the old spelling
// stays.
uInt32 setAttributeValueString(tStringAttribute& a, const tString& v, tStatus2& s) { return setAttributeValue(a, v, s); }
uInt32 setReadAttributeString(tStringAttribute& a, const tString& v, tStatus2& s) {
    return commitAttributeValue(a, v, s);
}
// Runs no committal strategy itself; a caller that needs the commit passes this result on to
// commitAfterReset.
uInt32 resetReadAttributeString(tStringAttribute& a, tStatus2& s) { return resetAttributeValue(a, s); }
// Same value type and comparison as the plain string; the attribute's strategy type selects the
// raise site used when an allocation fails.
uInt32 setAttributeValueChannelName(tChannelNameAttribute& a, const tString& v, tStatus2& s) {
    return setAttributeValue(a, v, s);
}
uInt32 commitAttributeValueChannelName(tChannelNameAttribute& a, const tString& v, tStatus2& s) {
    return commitAttributeValue(a, v, s);
}
uInt32 resetAttributeValueChannelName(tChannelNameAttribute& a, tStatus2& s) { return resetAttributeValue(a, s); }
uInt32 setAttributeValueScaleName(tScaleNameAttribute& a, const tString& v, tStatus2& s) {
    return setAttributeValue(a, v, s);
}
uInt32 commitAttributeValueScaleName(tScaleNameAttribute& a, const tString& v, tStatus2& s) {
    return commitAttributeValue(a, v, s);
}
uInt32 resetAttributeValueScaleName(tScaleNameAttribute& a, tStatus2& s) { return resetAttributeValue(a, s); }
// Entries are compared by position without letter case: {"a", "B"} equals {"A", "b"} but not {"B",
// "a"}.
uInt32 setAttributeValueStringList(tStringListAttribute& a, const tWideStringVector& v, tStatus2& s) {
    return setAttributeValue(a, v, s);
}
// Both old lists are copied before the set; if either copy fails, the result is 0 and the
// attribute is untouched.
uInt32 commitAttributeValueStringList(tStringListAttribute& a, const tWideStringVector& v, tStatus2& s) {
    return commitAttributeValue(a, v, s);
}
uInt32 resetAttributeValueStringList(tStringListAttribute& a, tStatus2& s) { return resetAttributeValue(a, s); }
// One NaN element makes a vector differ even from an identical copy, so it is stored again.
uInt32 setAttributeValueF64Vector(tF64VectorAttribute& a, const tVector<float64>& v, tStatus2& s) {
    return setAttributeValue(a, v, s);
}
uInt32 commitAttributeValueF64Vector(tF64VectorAttribute& a, const tVector<float64>& v, tStatus2& s) {
    return commitAttributeValue(a, v, s);
}
uInt32 resetAttributeValueF64Vector(tF64VectorAttribute& a, tStatus2& s) { return resetAttributeValue(a, s); }
uInt32 setAttributeValueI32Vector(tI32VectorAttribute& a, const tVector<int32>& v, tStatus2& s) {
    return setAttributeValue(a, v, s);
}
uInt32 commitAttributeValueI32Vector(tI32VectorAttribute& a, const tVector<int32>& v, tStatus2& s) {
    return commitAttributeValue(a, v, s);
}
uInt32 resetAttributeValueI32Vector(tI32VectorAttribute& a, tStatus2& s) { return resetAttributeValue(a, s); }
uInt32 setAttributeValueTime(tTimeAttribute& a, const tMKTimeAbsolute& v, tStatus2& s) {
    return setAttributeValue(a, v, s);
}
// The time counterpart of the commitAttributeValue functions, despite its shorter name.
uInt32 commitAttribute(tTimeAttribute& a, const tMKTimeAbsolute& v, tStatus2& s) { return commitAttributeValue(a, v, s); }
// An unchanged value still notifies the observer and runs the committal strategy, which may turn
// the set's 0 into a nonzero result.
uInt32 setObservableAttributeValueI32(tObservableI32Attribute& a, const int32& v, tStatus2& s) {
    return setObservableAttributeValue(a, v, s);
}
// Unlike the plain resets, this one includes the commit.
uInt32 resetObservableAttributeValueI32(tObservableI32Attribute& a, tStatus2& s) {
    return resetObservableAttributeValue(a, s);
}
uInt32 setObservableAttributeValueF64(tObservableF64Attribute& a, const float64& v, tStatus2& s) {
    return setObservableAttributeValue(a, v, s);
}
uInt32 resetObservableAttributeValueF64(tObservableF64Attribute& a, tStatus2& s) {
    return resetObservableAttributeValue(a, s);
}
// The snapshot's strings are checked for allocation failure before the change, so such a failure
// leaves the attribute as it was.
uInt32 setObservableAttributeValueString(tObservableStringAttribute& a, const tString& v, tStatus2& s) {
    return setObservableAttributeValue(a, v, s);
}
uInt32 resetObservableAttributeValueString(tObservableStringAttribute& a, tStatus2& s) {
    return resetObservableAttributeValue(a, s);
}
uInt32 setObservableAttributeValueChannelName(tObservableChannelNameAttribute& a, const tString& v, tStatus2& s) {
    return setObservableAttributeValue(a, v, s);
}
// The snapshot undoes a reset that the observer refuses, but not one whose later commit fails: the
// defaults then stay in place.
uInt32 resetObservableAttributeValueChannelName(tObservableChannelNameAttribute& a, tStatus2& s) {
    return resetObservableAttributeValue(a, s);
}

}  // namespace nVQCBIND100
