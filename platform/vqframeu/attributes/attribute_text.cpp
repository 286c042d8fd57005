// Saved configurations: the attribute values of a set as text, the changes
// from a fresh set, and their applying.
#include "attribute_set.h"

namespace nVQTASKSVC100 {

// ---- Saved configurations: attribute values as text ----
namespace {

template <class T>
std::wstring fieldText(const T& v) {
    wchar_t digits[48];
    if constexpr (std::is_same<T, float64>::value) {
        return formatF64(v);
    } else if constexpr (std::is_integral<T>::value && std::is_signed<T>::value) {
        swprintf(digits, 48, L"%lld", static_cast<long long>(v));
        return digits;
    } else if constexpr (std::is_integral<T>::value) {
        swprintf(digits, 48, L"%llu", static_cast<unsigned long long>(v));
        return digits;
    } else if constexpr (std::is_same<T, tMKTimeAbsolute>::value) {
        swprintf(digits, 48, L"%lld:%llu", static_cast<long long>(v.seconds), static_cast<unsigned long long>(v.fraction));
        return digits;
    } else if constexpr (std::is_same<T, tWideString>::value) {
        return std::wstring(v.c_str(), v.size());
    } else {
        std::vector<std::wstring> elements;
        for (const auto& e : v) {
            if constexpr (std::is_same<typename std::decay<decltype(e)>::type, tWideString>::value) {
                elements.push_back(std::wstring(e.c_str(), e.size()));
            } else {
                elements.push_back(fieldText(e));
            }
        }
        return joinList(elements);
    }
}

template <class T>
bool parseField(const std::wstring& text, T& v) {
    if constexpr (std::is_same<T, float64>::value) {
        return parseF64(text, v);
    } else if constexpr (std::is_integral<T>::value) {
        int64 i = 0;
        uInt64 u = 0;
        if (std::is_signed<T>::value ? !parseI64(text, i) : !parseU64(text, u)) return false;
        if (std::is_signed<T>::value) u = uInt64(i);
        v = T(u);
        return std::is_signed<T>::value ? int64(v) == i : uInt64(v) == u;
    } else if constexpr (std::is_same<T, tMKTimeAbsolute>::value) {
        const size_t colon = text.find(L':');
        if (colon == std::wstring::npos) return false;
        int64 seconds = 0;
        uInt64 fraction = 0;
        if (!parseI64(text.substr(0, colon), seconds) || !parseU64(text.substr(colon + 1), fraction)) return false;
        v.seconds = seconds;
        v.fraction = fraction;
        return true;
    } else if constexpr (std::is_same<T, tWideString>::value) {
        return v.assign(text.c_str(), text.size());
    } else {
        typedef typename std::remove_reference<decltype(v[0])>::type tElement;
        std::vector<std::wstring> elements;
        if (!splitList(text, elements)) return false;
        v.clear();
        for (const std::wstring& e : elements) {
            tElement element{};
            if constexpr (std::is_same<tElement, tWideString>::value) {
                if (!element.assign(e.c_str(), e.size())) return false;
            } else {
                if (!parseField(e, element)) return false;
            }
            if (!v.push_back(element)) return false;
        }
        return true;
    }
}

}  // namespace

void attributeChanges(const tChannelAttributes* set, const tChannelAttributes* fresh, tSavedAttributes& out) {
    if (!set) return;
    for (size_t i = 0; i < set->attributes.size(); ++i) {
        tAttributeBase* a = set->attributes[i];
        // One entry per identifier, the attribute that every lookup finds: the
        // store refuses a text that names an identifier twice.
        if (set->slotOf(set->ids[i]) != int32(i)) continue;
        const int32 slot = fresh ? fresh->slotOf(set->ids[i]) : -1;
        tAttributeBase* made = slot >= 0 ? fresh->attributes[size_t(slot)] : nullptr;
        visitAttribute(a, [&](auto& typed, auto*) {
            tSavedAttribute saved;
            saved.id = set->ids[i];
            saved.state = typed.state;
            saved.requested = fieldText(typed.requestedValue);
            saved.coerced = fieldText(typed.coercedValue);
            bool same = false;
            visitAttribute(made, [&](auto& other, auto*) {
                same = other.state == saved.state && fieldText(other.requestedValue) == saved.requested &&
                       fieldText(other.coercedValue) == saved.coerced;
            });
            if (!same) out.push_back(std::move(saved));
        });
    }
}

int32 applyAttributeChanges(tChannelAttributes* set, const tSavedAttributes& changes) {
    for (const tSavedAttribute& change : changes) {
        const int32 slot = set ? set->slotOf(change.id) : -1;
        if (slot < 0 || !set->attributes[size_t(slot)]) continue;
        int32 code = 0;
        visitAttribute(set->attributes[size_t(slot)], [&](auto& typed, auto*) {
            typedef typename std::remove_reference<decltype(typed)>::type::tValue tValue;
            tValue requested{}, coerced{};
            if (!parseField(change.requested, requested) || !parseField(change.coerced, coerced)) {
                code = kVQFrameErrorInvalidConfigText;
                return;
            }
            typed.requestedValue = std::move(requested);
            typed.coercedValue = std::move(coerced);
            typed.state = change.state;
            typed.auxiliaryFlag = 0;
        });
        if (code) return code;
    }
    return 0;
}

}  // namespace nVQTASKSVC100
