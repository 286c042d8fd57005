// The scale names that a set's scale-name attributes hold: all of them, or
// the first, found through the slots the set keeps for a read.
#include "attribute_set.h"

namespace nVQTASKSVC100 {

bool scaleNamesIn(const tChannelAttributes* set, std::vector<std::wstring>& out) {
    bool held = false;
    if (!set) return false;
    for (tAttributeBase* a : set->attributes) {
        visitAttribute(a, [&](auto& typed, auto*) {
            typedef typename std::remove_reference<decltype(typed)>::type tTyped;
            if constexpr (std::is_same<typename tTyped::tSerialization, tScaleNameAttributeSerializationStrategy>::value) {
                held = true;
                if (!typed.coercedValue.empty())
                    out.push_back(std::wstring(typed.coercedValue.c_str(), typed.coercedValue.size()));
            }
        });
    }
    return held;
}

namespace {

// Whether the attribute is a scale name; its value goes to out when it is a
// non-empty one (found).
bool isScaleName(tAttributeBase* a, std::wstring* out, bool& found) {
    bool scaleName = false;
    visitAttribute(a, [&](auto& typed, auto*) {
        typedef typename std::remove_reference<decltype(typed)>::type tTyped;
        if constexpr (std::is_same<typename tTyped::tSerialization, tScaleNameAttributeSerializationStrategy>::value) {
            scaleName = true;
            if (!out || typed.coercedValue.empty()) return;
            out->assign(typed.coercedValue.c_str(), typed.coercedValue.size());
            found = true;
        }
    });
    return scaleName;
}

}  // namespace

bool firstScaleName(const tChannelAttributes* set, std::wstring& out) {
    if (!set) return false;
    bool found = false;
    if (set->scaleNameSlotCount < 0) {
        int32 count = 0;
        for (size_t i = 0; i < set->attributes.size(); ++i) {
            if (!isScaleName(set->attributes[i], nullptr, found)) continue;
            if (size_t(count) < tChannelAttributes::kScaleNameRoom) set->scaleNameSlots[count] = uInt32(i);
            ++count;
        }
        set->scaleNameSlotCount = count;
    }
    if (size_t(set->scaleNameSlotCount) <= tChannelAttributes::kScaleNameRoom) {
        for (int32 k = 0; k < set->scaleNameSlotCount && !found; ++k)
            isScaleName(set->attributes[set->scaleNameSlots[k]], &out, found);
        return found;
    }
    for (size_t i = 0; i < set->attributes.size() && !found; ++i) isScaleName(set->attributes[i], &out, found);
    return found;
}

}  // namespace nVQTASKSVC100
