// Saved configurations: a live task taken apart into what makes it again,
// a new task made from that, and the keys and values under which the
// configuration store and the text forms write a task, a global channel and
// a scale (vqframe_config.h shows them).
#include "devops_internal.h"
#include "vqframe_saved_internal.h"
#include "vqframe_scales.h"

#include <errno.h>
#include <math.h>
#include <string.h>
#include <wchar.h>

#include <memory>
#include <new>

namespace nVQTASKSVC100 {

// ---- Text encoding of values ----
std::wstring formatF64(float64 value) {
    // NaN and the infinities get fixed words, the same ones parseF64 compares against before it
    // tries a number. The sign and payload of a NaN are not kept.
    if (isnan(value)) return L"nan";
    if (isinf(value)) return value < 0 ? L"-inf" : L"inf";
    wchar_t digits[40];
    // Seventeen significant digits are enough for any IEEE double, so the last pass yields an
    // exact text. 0.1 stops at 15 digits as "0.1", while the sum 0.1 + 0.2 needs all 17 and
    // becomes "0.30000000000000004".
    for (int precision = 15; precision <= 17; ++precision) {  // the shortest text that reads back exactly
        swprintf(digits, 40, L"%.*g", precision, value);
        float64 back = 0;
        // -0.0 == 0.0 is true, so the sign bits are compared as well to make sure that a negative
        // zero reads back as one.
        if (parseF64(digits, back) && back == value && signbit(back) == signbit(value)) break;
    }
    return digits;
}

// Accepts a text only when all of it is the number. On a false return, value may already have been
// overwritten, so callers must not use it then.
bool parseF64(const std::wstring& text, float64& value) {
    if (text == L"nan") {
        value = NAN;
        return true;
    }
    if (text == L"inf" || text == L"-inf") {
        value = text[0] == L'-' ? -HUGE_VAL : HUGE_VAL;
        return true;
    }
    // wcstod skips leading white space by itself, so such text has to be refused before the call.
    if (text.empty() || iswspace(text[0])) return false;
    wchar_t* end = nullptr;
    errno = 0;
    value = wcstod(text.c_str(), &end);
    // ERANGE is reported for overflow and may be for underflow too. "1e999" gives an infinity and
    // is refused, while a tiny value such as "1e-320" is finite and is kept, because formatF64 can
    // write such values. Comparing end with the full size also refuses trailing characters and an
    // embedded null.
    return end == text.c_str() + text.size() && (errno == 0 || value == 0.0 || isfinite(value));
}

// Decimal only, with an optional sign. errno is cleared first because wcstoll sets it on overflow
// but does not reset it on success.
bool parseI64(const std::wstring& text, int64& value) {
    if (text.empty() || iswspace(text[0])) return false;
    wchar_t* end = nullptr;
    errno = 0;
    value = wcstoll(text.c_str(), &end, 10);
    return errno == 0 && end == text.c_str() + text.size();
}

// The minus sign is refused by hand, since wcstoull would take "-1" and wrap it to
// 18446744073709551615 without an error.
bool parseU64(const std::wstring& text, uInt64& value) {
    if (text.empty() || iswspace(text[0]) || text[0] == L'-') return false;
    wchar_t* end = nullptr;
    errno = 0;
    value = wcstoull(text.c_str(), &end, 10);
    return errno == 0 && end == text.c_str() + text.size();
}

// Puts a backslash before each backslash and comma, so that a comma inside an element is not taken
// for a separator: a,b becomes a\,b. splitEscaped with unescape set undoes it.
std::wstring escapeElement(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'\\' || c == L',') out += L'\\';
        out += c;
    }
    return out;
}

// Cuts text at each separator that is not escaped. With unescape false the backslashes stay in the
// parts, which then are still in escaped form. On a false return, parts holds what was read up to
// the bad escape.
bool splitEscaped(const std::wstring& text, wchar_t separator, std::vector<std::wstring>& parts, bool unescape) {
    // There is one part from the start, so an empty text gives one empty part, not none. splitList
    // relies on this when it reads elements[0], and argumentText has to allow for it.
    parts.assign(1, std::wstring());
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == separator) {
            parts.emplace_back();
        } else if (c == L'\\') {
            // A backslash must be followed by a backslash or a comma. One at the very end, or
            // before another character, makes the whole text invalid.
            if (++i == text.size()) return false;
            if (text[i] != L'\\' && text[i] != L',') return false;
            if (!unescape) parts.back() += c;
            parts.back() += text[i];
        } else {
            parts.back() += c;
        }
    }
    return true;
}

// The leading count tells an empty list, "0", from a list of one empty element, "1,". It also lets
// splitList notice a list that was cut short.
std::wstring joinList(const std::vector<std::wstring>& elements) {
    std::wstring out = std::to_wstring(elements.size());
    for (const std::wstring& e : elements) out += L',' + escapeElement(e);
    return out;
}

// The first part is the count and must equal the number of parts after it: "2,a,b" splits into
// three parts and 3 - 1 is 2. The count is removed only on success, so after a failure elements is
// not a usable list.
bool splitList(const std::wstring& text, std::vector<std::wstring>& elements) {
    if (!splitEscaped(text, L',', elements, true)) return false;
    uInt64 count = 0;
    if (!parseU64(elements[0], count) || count != elements.size() - 1) return false;
    elements.erase(elements.begin());
    return true;
}

namespace {

std::wstring decimal(int64 value) { return std::to_wstring(static_cast<long long>(value)); }
// Upper case, without a prefix or leading zeros: 26 is written "1A". parseHex takes either case.
std::wstring hex(uInt32 value) {
    wchar_t digits[16];
    swprintf(digits, 16, L"%X", value);
    return digits;
}
// Up to 8 digits always fit in 32 bits, so no overflow check is needed. Testing each character
// first keeps out the white space, signs and "0x" that wcstoul would accept.
bool parseHex(const std::wstring& text, uInt32& value) {
    if (text.empty() || text.size() > 8) return false;
    for (wchar_t c : text)
        if (!iswxdigit(c)) return false;
    value = uInt32(wcstoul(text.c_str(), nullptr, 16));
    return true;
}
std::wstring wide(const char* text) { return std::wstring(text, text + strlen(text)); }
// One character outside ASCII makes the whole result empty. readArgument and the timing group
// branch of readTaskKey treat an empty name as an error, so a name is never shortened silently.
std::string narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        if (c > 0x7F) return std::string();  // function and argument names are ASCII
        out += char(c);
    }
    return out;
}

}  // namespace

// ---- Arguments ----
std::wstring argumentText(const tStoredArg& arg) {
    // The text chosen for each type has to match what tArgumentValues::decode reads for the same
    // type. A change here needs the same change there.
    switch (arg.argument->type) {
    case kArgF64: return formatF64(arg.f64);
    case kArgU64: return std::to_wstring(static_cast<unsigned long long>(arg.u64));
    // A time is two integers joined by a colon, the signed part first: i64 = -5 and u64 = 7 give
    // "-5:7". decode cuts at the first colon.
    case kArgTime: return decimal(arg.i64) + L":" + std::to_wstring(static_cast<unsigned long long>(arg.u64));
    case kArgString:
    case kArgTerminal: return arg.text;
    case kArgF64Vector:
    case kArgI32Vector: {
        std::vector<std::wstring> elements;
        // Both numeric vector types are held as float64 here. The integer kind is cast back, so
        // its elements are written without a decimal point or exponent, which parseI64 needs.
        for (float64 v : arg.values)
            elements.push_back(arg.argument->type == kArgF64Vector ? formatF64(v) : decimal(int64(v)));
        return joinList(elements);
    }
    case kArgStringVector: {
        std::vector<std::wstring> elements;
        // Without the count test an empty list would be split into one empty part and written as
        // "1," where "0" is meant.
        if (arg.count > 0) splitEscaped(arg.text, L',', elements, false);  // names hold no ","
        return joinList(elements);
    }
    default: return decimal(arg.i64);  // kArgU32, kArgI32, kArgEnum
    }
}

// Appends to out without clearing it. Each value is stored with its argument's name, which is what
// decode looks it up by.
void saveArguments(const std::vector<tStoredArg>& stored, tSavedArguments& out) {
    for (const tStoredArg& a : stored) out.push_back(tSavedArgument{a.argument->name, argumentText(a)});
}

// Turns saved texts into typed values, in the order of arguments whatever the order of saved. The
// counts must be equal and every declared name must be found, so with distinct declared names a
// surplus, missing or repeated entry is refused. The results point into members of this object and
// must not be used after it is gone.
int32 tArgumentValues::decode(const tArgument* arguments, size_t count, const tSavedArguments& saved) {
    values_.assign(count, tArgValue());
    if (saved.size() != count) return kVQFrameErrorInvalidConfigText;
    for (size_t i = 0; i < count; ++i) {
        const tArgument& argument = arguments[i];
        const tSavedArgument* found = nullptr;
        for (const tSavedArgument& a : saved)
            if (a.name == argument.name) found = &a;
        if (!found) return kVQFrameErrorInvalidConfigText;
        const std::wstring& text = found->value;
        tArgValue& v = values_[i];
        bool ok = true;
        switch (argument.type) {
        case kArgF64: ok = parseF64(text, v.f64); break;
        case kArgU64: ok = parseU64(text, v.u64); break;
        case kArgTime: {
            const size_t colon = text.find(L':');
            ok = colon != std::wstring::npos && parseI64(text.substr(0, colon), v.i64) &&
                 parseU64(text.substr(colon + 1), v.u64);
            break;
        }
        case kArgString:
        case kArgTerminal:
            // v.text keeps the address of the new element, so texts_ has to be a container that
            // leaves its earlier elements in place when it grows. The same holds for lists_, whose
            // elements v.texts points to.
            texts_.emplace_back(text.c_str(), text.size());
            ok = !texts_.back().allocationFailed();
            v.text = &texts_.back();
            break;
        case kArgF64Vector:
        case kArgI32Vector: {
            std::vector<std::wstring> elements;
            ok = splitList(text, elements);
            // Both holders get an entry, though just one of them is filled. The data() pointer is
            // taken after the loop because push_back may move the numbers while the vector grows.
            f64s_.emplace_back();
            i32s_.emplace_back();
            for (size_t k = 0; ok && k < elements.size(); ++k) {
                float64 f = 0;
                int64 n = 0;
                if (argument.type == kArgF64Vector) {
                    ok = parseF64(elements[k], f);
                    f64s_.back().push_back(f);
                } else {
                    // The cast back to 32 bits detects values out of range: 2147483648 would
                    // become -2147483648, no longer equals n, and is refused.
                    ok = parseI64(elements[k], n) && n == int32(n);
                    i32s_.back().push_back(int32(n));
                }
            }
            v.count = elements.size();
            if (argument.type == kArgF64Vector) v.f64s = f64s_.back().data();
            if (argument.type == kArgI32Vector) v.i32s = i32s_.back().data();
            break;
        }
        case kArgStringVector: {
            std::vector<std::wstring> elements;
            ok = splitList(text, elements);
            lists_.emplace_back();
            for (size_t k = 0; ok && k < elements.size(); ++k)
                ok = lists_.back().push_back(
                         nVQSTRING100::tCaseInsensitiveBasicString(elements[k].c_str(), elements[k].size())) &&
                     !lists_.back().back().allocationFailed();
            v.texts = &lists_.back();
            v.count = elements.size();
            break;
        }
        default: {  // kArgU32, kArgI32, kArgEnum
            // All three types are read as 64-bit integers and then limited: 0 to 4294967295 for
            // kArgU32, -2147483648 to 2147483647 for kArgI32 and kArgEnum.
            ok = parseI64(text, v.i64) && v.i64 >= (argument.type == kArgU32 ? 0 : -2147483648LL) &&
                 v.i64 <= (argument.type == kArgU32 ? 4294967295LL : 2147483647LL);
            break;
        }
        }
        if (!ok) return kVQFrameErrorInvalidConfigText;
    }
    return 0;
}

// ---- The whole task ----
namespace {

constexpr int32 kLoggingOff = 10231;         // a new task's logging mode
constexpr int32 kLoggingOpenOrCreate = 10437;  // and operation

}  // namespace

// Returns 0, or the first error code from the channels or the objects; out is then only partly
// filled. restoreTask is the counterpart, so something added here has to be put back there.
int32 saveTask(tTaskRecord& r, tSavedTask& out) {
    const nVQSTRING100::tCaseInsensitiveBasicString& channels = r.task.channelListCache.getChannelString();
    out.channelString.assign(channels.c_str(), channels.size());
    out.timing = r.timing;
    if (int32 code = saveChannels(r, out.channels)) return code;
    saveTimingGroups(r, out.groups);
    if (int32 code = saveTaskObjects(r, out.objects)) return code;
    // Settings held in fields of the record are saved as properties too, under the id from
    // kTaskRecordFields. A field that is 0 is left out. restoreTask uses the same table to send
    // each id back to its field.
    for (const tTaskRecordFieldRow& held : kTaskRecordFields)
        if (uInt64 value = *recordField(r, held.field)) out.properties.emplace_back(held.id, value);
    out.properties.insert(out.properties.end(), r.properties.begin(), r.properties.end());
    if (const tTaskOperations* ops = r.operations) {
        // Logging counts as configured as soon as one of the four settings differs from that of a
        // new task. With the flag false, writeTaskKeys writes none of the logging keys and
        // restoreTask leaves the logging settings alone.
        out.logging = ops->loggingMode != kLoggingOff || ops->loggingOperation != kLoggingOpenOrCreate ||
                      !ops->loggingFilePath.empty() || !ops->loggingGroupName.empty();
        out.loggingMode = ops->loggingMode;
        out.loggingOperation = ops->loggingOperation;
        out.loggingFilePath = ops->loggingFilePath;
        out.loggingGroupName = ops->loggingGroupName;
        out.exportedSignal = ops->exportedSignal;
        out.exportedTerminal = ops->exportedTerminal;
        // Having no watchdog leaves watchdogDevice empty, and the other functions here read an
        // empty name as "not a watchdog task".
        if (ops->watchdog) out.watchdogDevice = ops->watchdog->device;
        out.scanListConnections = ops->scanListConnections;
    }
    return 0;
}

// Fills r from a saved task in a fixed order: operations, channel string, timing, channels, timing
// groups, objects, properties. A false return comes with the earlier steps still applied, so r is
// then partly filled.
bool restoreTask(tTaskRecord& r, const tSavedTask& saved, nVQSTATUS100::tStatus2& status) {
    int32 code = 0;
    // The operations record is requested only if the saved task has something to put in it. A
    // negative scanListConnections means that the task is not a scan list task.
    if (!saved.watchdogDevice.empty() || saved.scanListConnections >= 0 || saved.logging || saved.exportedSignal) {
        tTaskOperations* ops = operationsOf(r);
        if (!ops || (!saved.watchdogDevice.empty() && !restoreWatchdog(r, saved.watchdogDevice))) {
            VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
            return false;
        }
        ops->scanListConnections = saved.scanListConnections;
        if (saved.logging) {
            ops->loggingMode = saved.loggingMode;
            ops->loggingOperation = saved.loggingOperation;
            ops->loggingFilePath = saved.loggingFilePath;
            ops->loggingGroupName = saved.loggingGroupName;
        }
        ops->exportedSignal = saved.exportedSignal;
        ops->exportedTerminal = saved.exportedTerminal;
    }
    nVQSTRING100::tCaseInsensitiveBasicString channels(saved.channelString.c_str(), saved.channelString.size());
    // The error is held in code and raised after the property loop. Until then it makes the
    // channel string, the timing groups and the objects be skipped.
    if (channels.allocationFailed()) code = kVQFrameErrorOutOfMemory;
    if (!code) r.task.channelListCache.initializeChannelString(channels, status);
    r.timing = saved.timing;
    // The fatal test covers initializeChannelString above, which reports through status. Errors
    // from here are already in status, so nothing more is raised.
    if (status.isFatal() || !addSavedChannels(r, saved.channels, nullptr, status)) return false;
    if (!code) code = restoreTimingGroups(r, saved.groups);
    if (!code) code = restoreTaskObjects(r, saved.objects);
    // An id listed in kTaskRecordFields is written to its field, and every other id is appended to
    // r.properties. Putting a field's id into r.properties as well would make the next saveTask
    // write it twice.
    for (const auto& p : saved.properties) {
        uInt64* field = nullptr;
        for (const tTaskRecordFieldRow& held : kTaskRecordFields)
            if (held.id == p.first) field = recordField(r, held.field);
        if (field) {
            *field = p.second;
        } else {
            r.properties.push_back(p);
        }
    }
    if (code) {
        VQFRAME_RAISE(status, code);
        return false;
    }
    if (!saved.watchdogDevice.empty()) clearWatchdogExpiry(r);
    if (int32 failed = readAllAvailSampValue(r, r.task.cachedReadSettings.readAllAvailSamp)) {
        VQFRAME_RAISE(status, failed);
        return false;
    }
    // The state is set last, so it is reached only when every step above has succeeded.
    r.state = kTaskUnverified;
    return true;
}

// ---- Keys and values ----
namespace {

// Indexed by timing group number. These words are part of the stored form, so a renamed one would
// no longer match configurations already written.
const wchar_t* const kGroupKeys[kSavedTimingGroups] = {L"SampleTiming", L"StartTrigger", L"RefTrigger"};
// Indexed by object kind, so the order must follow the kind constants. readTaskKey also requires
// the kinds to arrive in this order.
const wchar_t* const kObjectKeys[kSavedObjectKinds] = {L"TimingObject", L"DeviceObject", L"Line", L"Reader",
                                                       L"Writer"};

// "<prefix><index>" or "<prefix><index>.<rest>": the index and the rest.
bool splitIndexed(const std::wstring& key, const wchar_t* prefix, size_t& index, std::wstring& rest) {
    // "Chan12.Name" with prefix "Chan" gives index 12 and rest "Name", while "Chan12" gives an
    // empty rest. False means only that the key does not have this form, and the caller goes on to
    // try others.
    const size_t n = wcslen(prefix);
    if (key.compare(0, n, prefix) != 0) return false;
    size_t end = n;
    while (end < key.size() && iswdigit(key[end])) ++end;
    // At least one digit, at most six, and no leading zero, so each index has a single spelling:
    // "Chan0" matches and "Chan01" does not.
    if (end == n || end - n > 6 || (key[n] == L'0' && end - n > 1)) return false;
    index = size_t(wcstoul(key.substr(n, end - n).c_str(), nullptr, 10));
    if (end == key.size()) {
        rest.clear();
        return true;
    }
    if (key[end] != L'.') return false;
    rest = key.substr(end + 1);
    return true;
}

// "<prefix>.<rest>": the rest.
bool splitNamed(const std::wstring& key, const wchar_t* prefix, std::wstring& rest) {
    const size_t n = wcslen(prefix);
    // The key must be longer than the prefix and its dot, so rest is never empty on success.
    if (key.size() <= n + 1 || key.compare(0, n, prefix) != 0 || key[n] != L'.') return false;
    rest = key.substr(n + 1);
    return true;
}

void writeArguments(const std::wstring& prefix, const tSavedArguments& args, tSavedKeys& out) {
    for (const tSavedArgument& a : args) out.emplace_back(prefix + L".Arg." + wide(a.name.c_str()), a.value);
}

// An attribute with id 0x1A, state 2, requested "5" and coerced "4" gives <prefix>.Attr.1A with
// "2;5" and then <prefix>.Attr.1A.Coerced with "4". The second key has to follow the first
// directly, since readAttribute accepts it only for the last attribute in the list.
void writeAttributes(const std::wstring& prefix, const tSavedAttributes& attributes, tSavedKeys& out) {
    for (const tSavedAttribute& a : attributes) {
        const std::wstring key = prefix + L".Attr." + hex(a.id);
        out.emplace_back(key, std::to_wstring(a.state) + L";" + a.requested);
        if (a.coerced != a.requested) out.emplace_back(key + L".Coerced", a.coerced);
    }
}

// rest "Arg.<name>": one argument, each name once.
bool readArgument(tSavedArguments& args, const std::wstring& rest, const std::wstring& value) {
    std::wstring name;
    if (!splitNamed(rest, L"Arg", name)) return false;
    tSavedArgument a{narrow(name), value};
    if (a.name.empty()) return false;
    for (const tSavedArgument& other : args)
        if (other.name == a.name) return false;
    args.push_back(std::move(a));
    return true;
}

// rest "Attr.<hex identifier>", value "<state>;<requested>"; then, when the
// coerced value differs, rest "Attr.<hex identifier>.Coerced", value "<coerced>".
bool readAttribute(tSavedAttributes& attributes, const std::wstring& rest, const std::wstring& value) {
    std::wstring id;
    if (!splitNamed(rest, L"Attr", id)) return false;
    // ".Coerced" is 8 characters long. The size must exceed 8 so that at least one digit of the
    // identifier is left after the cut.
    const bool coerced = id.size() > 8 && id.compare(id.size() - 8, 8, L".Coerced") == 0;
    if (coerced) id.resize(id.size() - 8);
    tSavedAttribute a;
    if (!parseHex(id, a.id)) return false;
    if (coerced) {  // of the attribute just read
        if (attributes.empty() || attributes.back().id != a.id) return false;
        attributes.back().coerced = value;
        return true;
    }
    // Only the first semicolon separates, so the requested value may contain more of them: "2;a;b"
    // is state 2 with the value "a;b".
    const size_t semicolon = value.find(L';');
    uInt64 state = 0;
    if (semicolon == std::wstring::npos || !parseU64(value.substr(0, semicolon), state) || state > 0xFFFFFFFFu)
        return false;
    for (const tSavedAttribute& other : attributes)
        if (other.id == a.id) return false;
    a.state = uInt32(state);
    // The coerced value starts out equal to the requested one. That is why writeAttributes can
    // leave out the second key when they are the same.
    a.requested = a.coerced = value.substr(semicolon + 1);
    attributes.push_back(std::move(a));
    return true;
}

// Reads key "<index>[.<rest>]" of an indexed list whose entries are made by
// their own key, in order; body reads the entry's rest.
template <class T, class Body>
bool readIndexed(std::vector<T>& list, size_t index, const std::wstring& rest, const std::wstring& value, Body body) {
    // An entry's own key must carry the next free index, so a repeated or skipped number is
    // refused: after "Chan0" only "Chan1" may open an entry. Keys with a rest may refer to any
    // entry already made.
    if (rest.empty()) {
        if (index != list.size()) return false;
        list.emplace_back();
        return body(list.back(), rest, value);
    }
    return index < list.size() && body(list[index], rest, value);
}

// Leaves out unchanged on failure, unlike the 64-bit parsers.
bool readNumber(const std::wstring& value, int32& out) {
    int64 n = 0;
    if (!parseI64(value, n) || n != int32(n)) return false;
    out = int32(n);
    return true;
}

// rest of a key after an item's prefix that is "Arg.<...>" or "Attr.<...>"
// (an argument or an attribute, read by its kind); anything else after the
// prefix is a key this build does not know.
bool isArgumentOrAttribute(const std::wstring& rest) {
    std::wstring name;
    return splitNamed(rest, L"Arg", name) || splitNamed(rest, L"Attr", name);
}

// Two results are reported. False means that the value or its place is wrong; true with known set
// to false means that the key is not recognised, which is not an error.
bool readChannelPart(tSavedChannel& c, const std::wstring& rest, const std::wstring& value, bool& known) {
    if (rest.empty()) {
        c.creator = narrow(value);
        // A name that no creation function has is refused while reading, before any attempt to
        // make the channel.
        return findCreationFunction(c.creator) != nullptr;
    }
    if (rest == L"Name") {
        c.name = value;
    } else if (rest == L"PhysicalChans") {
        c.physical = value;
    } else if (rest == L"TEDS") {
        c.tedsSensor = value;
    } else if (!isArgumentOrAttribute(rest)) {
        known = false;
    } else {
        // readArgument returns false for a rest that begins with "Attr", and readAttribute then
        // tries it. A repeated argument also gets there and fails on its prefix, so the result is
        // still false.
        return readArgument(c.args, rest, value) || readAttribute(c.attributes, rest, value);
    }
    return true;
}

// What keeps a channel from being made again, its keys under prefix; "" when nothing.
std::wstring channelDamage(const tSavedChannel& c, const std::wstring& prefix) {
    if (c.creator.empty()) {
        // Without a creator, arguments, attributes and physical channels, no channel was described
        // at all, and that is not damage. If one of them is present, the channel's own key must
        // have been lost.
        if (c.args.empty() && c.attributes.empty() && c.physical.empty()) return std::wstring();
        return L"the key " + prefix + L"= is missing";
    }
    if (c.physical.empty()) return L"the key " + prefix + L".PhysicalChans= is missing";
    return std::wstring();
}

// The keys every task writes, as bits of tSavedTask::keysRead.
const wchar_t* const kTaskKeys[] = {L"Channels", L"SampleTimingMode", L"SampleRate", L"SampsPerChan"};

// Bit i stands for entry i of kTaskKeys, so "SampleRate" gives 4. Other keys give 0, which changes
// nothing when combined into keysRead.
uInt32 taskKeyBit(const std::wstring& key) {
    for (uInt32 i = 0; i < sizeof kTaskKeys / sizeof kTaskKeys[0]; ++i)
        if (key == kTaskKeys[i]) return 1u << i;
    return 0;
}

// The names of the task's channel string that no channel of the task makes.
std::vector<std::wstring> listedOnly(const tSavedTask& t) {
    // If the channel string names a and b and the task has a saved channel a, the result is b
    // alone. A failed split throws std::bad_alloc, so writeTaskKeys and savedTaskDamage can throw
    // it too.
    nVQSTRING100::tWideStringList names;
    if (!splitNameListW(t.channelString.c_str(), t.channelString.size(), names)) throw std::bad_alloc();
    std::vector<std::wstring> out;
    for (const auto& name : names) {
        bool made = false;
        for (const tSavedChannel& c : t.channels) made = made || sameNameW(c.name.c_str(), c.name.size(), name.c_str(), name.size());
        if (!made) out.emplace_back(name.c_str(), name.size());
    }
    return out;
}

// The channel's own key goes out first, because the readers refuse a part whose channel has not
// been opened yet. named is false for the single channel form, where readChannelKey refuses a Name
// key.
void writeChannel(const std::wstring& prefix, const tSavedChannel& c, bool named, tSavedKeys& out) {
    out.emplace_back(prefix, wide(c.creator.c_str()));
    if (named) out.emplace_back(prefix + L".Name", c.name);
    out.emplace_back(prefix + L".PhysicalChans", c.physical);
    if (!c.tedsSensor.empty()) out.emplace_back(prefix + L".TEDS", c.tedsSensor);
    writeArguments(prefix, c.args, out);
    writeAttributes(prefix, c.attributes, out);
}

}  // namespace

// Appends the keys in an order that readTaskKey accepts: an item's own key comes before its parts,
// and indexes count up from 0.
void writeTaskKeys(const tSavedTask& t, tSavedKeys& out) {
    out.emplace_back(L"Channels", t.channelString);
    out.emplace_back(L"SampleTimingMode", decimal(t.timing.mode));
    out.emplace_back(L"SampleRate", formatF64(t.timing.rate));
    out.emplace_back(L"SampsPerChan", std::to_wstring(static_cast<unsigned long long>(t.timing.sampsPerChan)));
    // The names the task only lists are said, so that a task whose channel
    // lines are gone is told from one that only lists names.
    const std::vector<std::wstring> listed = listedOnly(t);
    if (!listed.empty()) out.emplace_back(L"ListedChannels", joinList(listed));
    for (size_t i = 0; i < t.channels.size(); ++i) writeChannel(L"Chan" + std::to_wstring(i), t.channels[i], true, out);
    for (int32 g = 0; g < kSavedTimingGroups; ++g) {
        // An empty function name marks a timing group that is not set, and it then has no keys.
        if (t.groups[g].function.empty()) continue;
        out.emplace_back(kGroupKeys[g], wide(t.groups[g].function.c_str()));
        writeArguments(kGroupKeys[g], t.groups[g].args, out);
    }
    // Each kind is numbered separately, so DeviceObject0 and Line0 can both occur. t.objects must
    // already be sorted by kind, because readTaskKey refuses a kind that comes after a later one.
    size_t counts[kSavedObjectKinds] = {};
    for (const tSavedObject& o : t.objects) {
        std::wstring prefix = kObjectKeys[o.kind];
        // The reader and the writer have neither an index nor a key of their own. One without
        // attributes therefore writes nothing and does not exist after reading back.
        if (o.kind != kSavedReader && o.kind != kSavedWriter) {
            prefix += std::to_wstring(counts[o.kind]++);
            out.emplace_back(prefix, o.name);
        }
        writeAttributes(prefix, o.attributes, out);
    }
    for (const auto& p : t.properties)
        out.emplace_back(L"Property." + hex(p.first), std::to_wstring(static_cast<unsigned long long>(p.second)));
    if (t.logging) {
        out.emplace_back(L"LoggingMode", decimal(t.loggingMode));
        out.emplace_back(L"LoggingOperation", decimal(t.loggingOperation));
        out.emplace_back(L"LoggingFilePath", t.loggingFilePath);
        out.emplace_back(L"LoggingGroupName", t.loggingGroupName);
    }
    // Signal 0 means that nothing is exported, and the terminal is then not written either.
    if (t.exportedSignal) {
        out.emplace_back(L"ExportedSignal", decimal(t.exportedSignal));
        out.emplace_back(L"ExportedSignalTerminal", t.exportedTerminal);
    }
    if (!t.watchdogDevice.empty()) out.emplace_back(L"Watchdog", t.watchdogDevice);
    if (t.scanListConnections >= 0) out.emplace_back(L"ScanListConnections", decimal(t.scanListConnections));
}

// Reads one key into t and depends on the keys read before it. False means a bad value, a repeated
// item or a wrong order; true with known set to false leaves an unknown key to the caller.
bool readTaskKey(tSavedTask& t, const std::wstring& key, const std::wstring& value, bool& known) {
    size_t index = 0;
    std::wstring rest;
    // The bit is set before the value is looked at, so it records that the key was present, not
    // that its value was good.
    t.keysRead |= taskKeyBit(key);
    if (key == L"Channels") {
        t.channelString = value;
        return true;
    }
    if (key == L"SampleTimingMode")
        return readNumber(value, t.timing.mode) && t.timing.mode >= kTimingOnDemand && t.timing.mode <= kTimingContinuous;
    if (key == L"SampleRate") return parseF64(value, t.timing.rate);
    if (key == L"SampsPerChan") return parseU64(value, t.timing.sampsPerChan);
    if (key == L"ListedChannels") return splitList(value, t.listedChannels);
    if (splitIndexed(key, L"Chan", index, rest))
        return readIndexed(t.channels, index, rest, value, [&](tSavedChannel& c, const std::wstring& r, const std::wstring& v) {
            return readChannelPart(c, r, v, known);
        });
    for (int32 g = 0; g < kSavedTimingGroups; ++g) {
        if (key == kGroupKeys[g]) {
            // A second key for the same group is refused. The group's arguments are accepted only
            // after this key has set the function.
            if (!t.groups[g].function.empty()) return false;
            t.groups[g].function = narrow(value);
            return !t.groups[g].function.empty();
        }
        if (splitNamed(key, kGroupKeys[g], rest)) {
            if (!isArgumentOrAttribute(rest)) {
                known = false;
                return true;
            }
            return !t.groups[g].function.empty() && readArgument(t.groups[g].args, rest, value);
        }
    }
    for (int32 kind = 0; kind < kSavedObjectKinds; ++kind) {
        const bool single = kind == kSavedReader || kind == kSavedWriter;
        // The reader and the writer match as "Reader.<rest>" and "Writer.<rest>", the other kinds
        // as "Line0" or "Line0.<rest>". With no match, the next kind is tried.
        if (single ? !splitNamed(key, kObjectKeys[kind], rest) : !splitIndexed(key, kObjectKeys[kind], index, rest))
            continue;
        if (!rest.empty() && !isArgumentOrAttribute(rest)) {
            known = false;
            return true;
        }
        // The objects of a kind come together, in order.
        std::vector<tSavedObject>& objects = t.objects;
        // Objects of one kind form a single run in the list, starting at first and count long. The
        // index in the key is relative to that run: with two timing objects before it, Line0 is
        // objects[2].
        size_t first = 0;
        while (first < objects.size() && objects[first].kind != kind) ++first;
        size_t count = 0;
        while (first + count < objects.size() && objects[first + count].kind == kind) ++count;
        if (single) {
            if (count == 0) {
                // The first attribute key makes the entry, since there is no key that opens it. It
                // is refused if an object of a later kind is already present.
                if (!objects.empty() && objects.back().kind > kind) return false;
                objects.emplace_back();
                objects.back().kind = kind;
                first = objects.size() - 1;
            }
            return readAttribute(objects[first].attributes, rest, value);
        }
        if (rest.empty()) {
            // The index must be the next one of its kind. The first object of a kind may only
            // follow objects of lower kinds, and a further one is accepted only while its run is
            // at the end of the list. So after Line0 a DeviceObject0 is refused, and Line1 is
            // accepted.
            if (index != count || (count == 0 ? !objects.empty() && objects.back().kind >= kind
                                              : first + count != objects.size()))
                return false;
            objects.emplace_back();
            objects.back().kind = kind;
            objects.back().name = value;
            return !value.empty();
        }
        return index < count && readAttribute(objects[first + index].attributes, rest, value);
    }
    if (splitNamed(key, L"Property", rest)) {
        uInt32 id = 0;
        uInt64 number = 0;
        if (!parseHex(rest, id) || !parseU64(value, number)) return false;
        // Each identifier may occur once. Otherwise the outcome in restoreTask would depend on
        // which entry came last.
        for (const auto& p : t.properties)
            if (p.first == id) return false;
        t.properties.emplace_back(id, number);
        return true;
    }
    // The single = is an assignment that always yields true. Any one of the four logging keys
    // turns logging on, and restoreTask then applies all four settings.
    if (key == L"LoggingMode") return (t.logging = true) && readNumber(value, t.loggingMode);
    if (key == L"LoggingOperation") return (t.logging = true) && readNumber(value, t.loggingOperation);
    if (key == L"LoggingFilePath") {
        t.logging = true;
        t.loggingFilePath = value;
        return true;
    }
    if (key == L"LoggingGroupName") {
        t.logging = true;
        t.loggingGroupName = value;
        return true;
    }
    // 0 stands for "no exported signal" and is never written, so it is refused as a value.
    if (key == L"ExportedSignal") return readNumber(value, t.exportedSignal) && t.exportedSignal != 0;
    if (key == L"ExportedSignalTerminal") {
        t.exportedTerminal = value;
        return true;
    }
    if (key == L"Watchdog") {
        t.watchdogDevice = value;
        return !value.empty();
    }
    if (key == L"ScanListConnections") return readNumber(value, t.scanListConnections) && t.scanListConnections >= 0;
    known = false;  // kept by the caller
    return true;
}

// Returns a message about the first problem found, or an empty string if there is none. Without
// allKeys the keys every task writes may be absent, while the other checks still apply.
std::wstring savedTaskDamage(const tSavedTask& t, bool allKeys) {
    for (uInt32 i = 0; allKeys && i < sizeof kTaskKeys / sizeof kTaskKeys[0]; ++i)
        if (!(t.keysRead & (1u << i))) return std::wstring(L"the key ") + kTaskKeys[i] + L"= is missing";
    for (size_t i = 0; i < t.channels.size(); ++i) {
        const std::wstring prefix = L"Chan" + std::to_wstring(i);
        if (t.channels[i].name.empty()) return L"the key " + prefix + L".Name= is missing";
        const std::wstring damage = channelDamage(t.channels[i], prefix);
        if (!damage.empty()) return damage;
    }
    if (!t.watchdogDevice.empty() && t.scanListConnections >= 0)  // one kind of special task
        return L"the task is both a watchdog and a scan list task";
    // Every name of the channel string is a channel the entry makes, or one
    // it says the task only lists.
    for (const std::wstring& name : listedOnly(t)) {
        // Names in the channel string that no channel makes are fine as long as ListedChannels has
        // them. A name found in neither place shows that its channel keys were lost.
        bool listed = false;
        for (const std::wstring& l : t.listedChannels)
            listed = listed || sameNameW(l.c_str(), l.size(), name.c_str(), name.size());
        if (!listed) return L"Channels= names the channel " + name + L", which no Chan lines make";
    }
    return std::wstring();
}

// The single channel form uses the prefix "Chan" without an index. A channel with no creator
// writes nothing, which savedChannelDamage accepts as undamaged.
void writeChannelKeys(const tSavedChannel& channel, tSavedKeys& out) {
    if (!channel.creator.empty()) writeChannel(L"Chan", channel, false, out);
}

bool readChannelKey(tSavedChannel& channel, const std::wstring& key, const std::wstring& value, bool& known) {
    std::wstring rest;
    if (key == L"Chan") {
        // A set creator shows that the channel's own key was already read, so a second one is
        // refused. The parts below need it to be set.
        if (!channel.creator.empty()) return false;
        return readChannelPart(channel, std::wstring(), value, known);
    }
    if (splitNamed(key, L"Chan", rest))
        return !channel.creator.empty() && rest != L"Name" && readChannelPart(channel, rest, value, known);
    known = false;  // kept by the caller
    return true;
}

std::wstring savedChannelDamage(const tSavedChannel& channel) { return channelDamage(channel, L"Chan"); }

// ---- Scales ----
namespace {

using namespace nVQATTRDEF100;

// Ties a key to the one scale type that uses it and to where its value is kept. Slots are shared
// between types: Slope and PrescaledMin both use values[0].
struct tScaleKey {
    int32 type;
    const wchar_t* key;
    int32 slot;  // values[slot], or -1: first, -2: second
};
// The position in this table decides the bit in keysRead as well as the order of writing.
// ScaledMax is entry 5, so its bit is 8 << 5, which is 256.
const tScaleKey kScaleKeys[] = {
    {kScaleType_Linear, L"Slope", 0},
    {kScaleType_Linear, L"YIntercept", 1},
    {kScaleType_MapRanges, L"PrescaledMin", 0},
    {kScaleType_MapRanges, L"PrescaledMax", 1},
    {kScaleType_MapRanges, L"ScaledMin", 2},
    {kScaleType_MapRanges, L"ScaledMax", 3},
    {kScaleType_Polynomial, L"ForwardCoeffs", -1},
    {kScaleType_Polynomial, L"ReverseCoeffs", -2},
    {kScaleType_Table, L"PrescaledVals", -1},
    {kScaleType_Table, L"ScaledVals", -2},
};
// The bits of tSavedScale::keysRead: the type, the units, then one per key above.
constexpr uInt32 kScaleTypeRead = 1, kScaleUnitsRead = 2, kScaledUnitsRead = 4, kScaleValueRead = 8;

}  // namespace

// Type is written first because readScaleKey needs it to decide whether the value keys belong to
// the scale.
void writeScaleKeys(const tSavedScale& scale, tSavedKeys& out) {
    out.emplace_back(L"Type", decimal(scale.type));
    out.emplace_back(L"PreScaledUnits", decimal(scale.preScaledUnits));
    out.emplace_back(L"ScaledUnits", scale.scaledUnits);
    if (!scale.description.empty()) out.emplace_back(L"Descr", scale.description);
    for (const tScaleKey& k : kScaleKeys) {
        if (k.type != scale.type) continue;
        if (k.slot >= 0) {
            out.emplace_back(k.key, formatF64(scale.values[k.slot]));
            continue;
        }
        std::vector<std::wstring> elements;
        for (float64 v : k.slot == -1 ? scale.first : scale.second) elements.push_back(formatF64(v));
        out.emplace_back(k.key, joinList(elements));
    }
}

// Type has to be read before the value keys. Known value keys that come before it are accepted
// without being stored, and a key that belongs to another type is an error.
bool readScaleKey(tSavedScale& scale, const std::wstring& key, const std::wstring& value, bool& known) {
    if (key == L"Type") {
        scale.keysRead |= kScaleTypeRead;
        if (!readNumber(value, scale.type)) return false;
        // Only the listed scale types are accepted, so an unknown number fails here and not when
        // the scale is made.
        for (int32 type : kScaleType_Values)
            if (type == scale.type) return true;
        return false;
    }
    if (key == L"PreScaledUnits") {
        scale.keysRead |= kScaleUnitsRead;
        return readNumber(value, scale.preScaledUnits);
    }
    if (key == L"ScaledUnits") {
        scale.keysRead |= kScaledUnitsRead;
        scale.scaledUnits = value;
        return true;
    }
    if (key == L"Descr") {
        scale.description = value;
        return true;
    }
    for (size_t i = 0; i < sizeof kScaleKeys / sizeof kScaleKeys[0]; ++i) {
        const tScaleKey& k = kScaleKeys[i];
        if (key != k.key) continue;
        if (scale.type == 0) return true;  // no type read first: the entry misses its Type= (savedScaleDamage)
        if (k.type != scale.type) return false;  // a key of another type
        scale.keysRead |= kScaleValueRead << i;
        if (k.slot >= 0) return parseF64(value, scale.values[k.slot]);
        std::vector<std::wstring> elements;
        std::vector<float64>& list = k.slot == -1 ? scale.first : scale.second;
        if (!splitList(value, elements)) return false;
        // A repeated list key replaces the earlier list and does not add to it. If an element is
        // bad, the list is left with the elements before it.
        list.clear();
        for (const std::wstring& e : elements) {
            float64 v = 0;
            if (!parseF64(e, v)) return false;
            list.push_back(v);
        }
        return true;
    }
    known = false;  // kept by the caller
    return true;
}

// A missing type is reported even without allKeys, because without it no value key can be checked.
// Descr is never demanded, since writeScaleKeys leaves out an empty one.
std::wstring savedScaleDamage(const tSavedScale& scale, bool allKeys) {
    if (scale.type == 0) return L"the key Type= is missing";
    if (allKeys && !(scale.keysRead & kScaleUnitsRead)) return L"the key PreScaledUnits= is missing";
    if (allKeys && !(scale.keysRead & kScaledUnitsRead)) return L"the key ScaledUnits= is missing";
    // Only the keys of the scale's own type are required: a linear scale needs the bits 8 and 16,
    // for Slope and YIntercept.
    for (size_t i = 0; allKeys && i < sizeof kScaleKeys / sizeof kScaleKeys[0]; ++i)
        if (kScaleKeys[i].type == scale.type && !(scale.keysRead & (kScaleValueRead << i)))
            return std::wstring(L"the key ") + kScaleKeys[i].key + L"= is missing";
    return std::wstring();
}

}  // namespace nVQTASKSVC100
