// TEDS data sheets of physical channels: configured from a file, written
// from an image or a file, cleared; the TEDS channel creators read them
// through findTEDS. The data sheets live under the state lock.
#include "vqattribute_ids.h"
#include "vqframe_channels_internal.h"
#include "vqframe_config.h"
#include "vqframe_property_store.h"
#include "vqsim.h"

#include <string.h>
#include <wchar.h>
#include <wctype.h>

#include <string>
#include <vector>

namespace nVQTASKSVC100 {
namespace {

// Keeps one sensor description per physical channel and answers property reads from it. Configure
// and write requests run through tedsOperation into configure, which resolves the channel, checks
// the image and only then takes the state lock to store the text. Reads go the other way:
// tedsDataSheetValue copies the text out under the lock and picks it apart afterwards. findTEDS
// and storeDataSheet take no lock themselves, so whoever calls them must hold it.
const char kImageMagic[] = "VQTEDS";
constexpr size_t kMagicSize = 6;
constexpr uInt8 kImageVersion = 1;
constexpr size_t kMaxDescription = 4096;
// An image is the magic, one version byte and then the description in UTF-8, so the largest is 6 +
// 1 + 4096 = 4103 bytes.
constexpr size_t kMaxImage = kMagicSize + 1 + kMaxDescription;

// The sensor text is kept whole and its fields are looked up on each read, so storing accepts
// words that no property knows.
struct tDataSheet {
    std::wstring physicalChannel;  // canonical
    std::wstring sensor;
};
// Null until the first data sheet is stored; readers take null as "no channel has one".
std::vector<tDataSheet>* gDataSheets = nullptr;  // CRT memory, under the state lock

// Compares plain characters, so the result depends on no locale and bytes above 127, which may be
// negative as char, are never taken for blanks.
bool isNarrowSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The canonical name of a TEDS-capable analog input, or a failure code.
int32 resolveTEDSChannel(const nVQSTRING100::tCaseInsensitiveBasicString& name, std::wstring& canonical) {
    if (name.allocationFailed()) return kVQFrameErrorOutOfMemory;
    std::vector<tPhysicalChannel> found;
    // A name that resolves to several channels is refused like an unknown one, since a data sheet
    // belongs to exactly one channel.
    if (!resolvePhysicalChannel(name, false, found) || found.size() != 1) return kVQFrameErrorUnknownPhysicalChannel;
    if (found[0].kind != kPhysAI || !found[0].tedsCapable) return kVQFrameErrorPhysicalChannelWrongKind;
    // Every lookup and store goes by this resolved spelling, not by what the caller typed; that is
    // why exact comparison is enough in storeDataSheet.
    canonical = found[0].name;
    return 0;
}

// The sensor description of an image, or a failure code.
int32 parseImage(const uInt8* bytes, size_t size, std::wstring& sensor) {
    // The size test must come first: it keeps memcmp and the version byte inside the buffer, and
    // lets a null pointer with size 0 through without touching it. A header with no description
    // after it (7 bytes) is refused too.
    if (size <= kMagicSize + 1 || size > kMaxImage || memcmp(bytes, kImageMagic, kMagicSize) != 0 ||
        bytes[kMagicSize] != kImageVersion)
        return kVQFrameErrorInvalidTEDSData;
    const char* text = reinterpret_cast<const char*>(bytes + kMagicSize + 1);
    size_t n = size - kMagicSize - 1;
    // A zero byte anywhere in the description refuses the image, as does text that utf8ToWide
    // cannot convert.
    if (memchr(text, 0, n) || !utf8ToWide(text, n, sensor)) return kVQFrameErrorInvalidTEDSData;
    return 0;
}

// Reads a TEDS file as given (the caller's path, in the ANSI code page).
int32 readImageFile(const std::string& path, std::vector<uInt8>& bytes) {
    // The room first: running out of memory throws, and nothing is open yet.
    bytes.assign(kMaxImage + 1, 0);  // one byte more tells a file that is too large
    // Sharing for reading only makes the open fail while another handle has the file open for
    // writing.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return kVQFrameErrorTEDSFileAccess;
    size_t have = 0;
    DWORD got = 0;
    bool ok = true;
    // A read may deliver fewer bytes than asked for, so it repeats until the buffer is full or a
    // successful read returns 0 bytes, the end of the file. ok tells that end from a failed read.
    while (have < bytes.size() &&
           (ok = ReadFile(file, bytes.data() + have, DWORD(bytes.size() - have), &got, nullptr) != 0) && got)
        have += got;
    CloseHandle(file);
    if (!ok) return kVQFrameErrorTEDSFileAccess;
    // A file over the limit fills all 4104 bytes here and is then refused by the size test of
    // parseImage, so it is never stored cut short.
    bytes.resize(have);
    return 0;
}

// With the state lock held.
void storeDataSheet(const std::wstring& channel, const std::wstring& sensor) {
    // Replaces the text of a channel that has a data sheet already, so the list holds at most one
    // entry per channel; MAPIClearTeds relies on that when it stops at the first match.
    if (!gDataSheets) gDataSheets = new std::vector<tDataSheet>();
    for (tDataSheet& d : *gDataSheets) {
        if (d.physicalChannel == channel) {
            d.sensor = sensor;
            return;
        }
    }
    gDataSheets->push_back(tDataSheet{channel, sensor});
}

// The shared body: resolve the channel, read the image from the file or take
// the given bytes, and store the data sheet.
int32 configure(const nVQSTRING100::tCaseInsensitiveBasicString& physicalChannel, const std::string& path,
                const uInt8* image, size_t imageSize) {
    std::wstring channel, sensor;
    int32 code = resolveTEDSChannel(physicalChannel, channel);
    if (code) return code;
    std::vector<uInt8> bytes;
    // A path that is not empty wins over the bytes passed in. The file's buffer is declared
    // outside this block because image points into it until parseImage is done.
    if (!path.empty()) {
        if ((code = readImageFile(path, bytes))) return code;
        image = bytes.data();
        imageSize = bytes.size();
    }
    if ((code = parseImage(image, imageSize, sensor))) return code;
    // Taken only now, so the lock is not held during file access, and a failure in any step above
    // leaves the channel's earlier data sheet as it was.
    tStateLock lock;
    storeDataSheet(channel, sensor);
    return 0;
}

// The frame of the three MAPI operations: body returns 0 or a framework code, and this turns the
// code into the status. When frameEnter returns false the body does not run at all.
template <class Body>
void tedsOperation(const char* operation, const nVQSTRING100::tCaseInsensitiveBasicString& physicalChannel,
                   nVQSTATUS100::tStatus2& status, Body body) {
    if (!frameEnter(operation, status)) return;
    int32 code;
    try {
        code = body();
    } catch (...) {
        // Whatever is thrown is reported as running out of memory, so no exception of the body
        // reaches the caller.
        code = kVQFrameErrorOutOfMemory;
    }
    // Only the physical channel names what may be unknown.
    if (code == kVQFrameErrorUnknownPhysicalChannel)
        VQFRAME_REFUSE(status, unknownName(code, physicalChannel, kNamesTEDSInputs));
    else if (code)
        VQFRAME_RAISE(status, code);
}

}  // namespace

// Expects the state lock to be held. sensor is written only when a data sheet is found.
bool findTEDS(const std::wstring& physicalChannel, std::wstring& sensor) {
    if (!gDataSheets) return false;
    for (const tDataSheet& d : *gDataSheets) {
        if (sameNameW(d.physicalChannel.c_str(), d.physicalChannel.size(), physicalChannel.c_str(),
                      physicalChannel.size())) {
            sensor = d.sensor;
            return true;
        }
    }
    return false;
}

// Returns false when the channel does not resolve, has no data sheet, or its text lacks a
// well-formed value for id. Numbers go to value.elements and value.number, the version letter to
// value.text, the bit stream to value.elements alone.
bool tedsDataSheetValue(const nVQSTRING100::tCaseInsensitiveBasicString& physicalChannel, uInt32 id,
                        tNamedValue& value) {
    std::wstring channel, sensor;
    if (resolveTEDSChannel(physicalChannel, channel)) return false;
    {
        // The block ends the lock as soon as the text is copied; everything after it works on the
        // local copy.
        tStateLock lock;
        if (!findTEDS(channel, sensor)) return false;
    }
    if (id == nVQATTRID::kPhysicalChanTEDSBitStream) {
        // Rebuilds the image from the stored text, header first, one element per byte, in the
        // layout parseImage reads.
        value.elements.assign(kImageMagic, kImageMagic + kMagicSize);
        value.elements.push_back(kImageVersion);
        // The first call only measures. As the length is passed explicitly, n counts no
        // terminating zero; for an empty text it is 0 and the second call is skipped.
        const int n = WideCharToMultiByte(CP_UTF8, 0, sensor.c_str(), int(sensor.size()), nullptr, 0, nullptr, nullptr);
        std::string utf8(size_t(n > 0 ? n : 0), '\0');
        if (n > 0) WideCharToMultiByte(CP_UTF8, 0, sensor.c_str(), int(sensor.size()), &utf8[0], n, nullptr, nullptr);
        // The cast to uInt8 keeps bytes above 127 positive: "é" gives the elements 195 and 169,
        // not negative numbers.
        for (char c : utf8) value.elements.push_back(float64(uInt8(c)));
        return true;
    }
    // The text is read as blank-separated words such as "mfg=17 model=42"; each of these
    // properties has its own prefix, and any other id has no key.
    const wchar_t* key = id == nVQATTRID::kPhysicalChanTEDSMfgID          ? L"mfg="
                         : id == nVQATTRID::kPhysicalChanTEDSModelNum     ? L"model="
                         : id == nVQATTRID::kPhysicalChanTEDSSerialNum    ? L"serial="
                         : id == nVQATTRID::kPhysicalChanTEDSVersionNum   ? L"version="
                         : id == nVQATTRID::kPhysicalChanTEDSVersionLetter ? L"letter="
                         : id == nVQATTRID::kPhysicalChanTEDSTemplateIDs  ? L"templates="
                                               : nullptr;
    if (!key) return false;
    const size_t keyLength = wcslen(key);
    for (size_t begin = 0; begin < sensor.size();) {
        size_t end = begin;
        while (end < sensor.size() && !iswspace(sensor[end])) ++end;
        const std::wstring word = sensor.substr(begin, end - begin);
        begin = end + 1;
        // Skips the empty words that repeated blanks produce and a key with nothing behind it. The
        // prefix matches in either case. The first word that passes decides the answer, even when
        // its value turns out malformed.
        if (word.size() <= keyLength || _wcsnicmp(word.c_str(), key, keyLength) != 0) continue;
        const std::wstring text = word.substr(keyLength);
        if (id == nVQATTRID::kPhysicalChanTEDSVersionLetter) {
            value.text = text;
            return true;
        }
        // Decimal numbers below 2^32, "," between the template identifiers.
        value.elements.clear();
        // For "12,7" the passes start at 0 and 3 and the next start, 5, ends the loop. The <=
        // matters for "12,": it allows one more pass at 3, which finds an empty number and refuses
        // the value.
        for (size_t at = 0; at <= text.size();) {
            size_t stop = text.find(L',', at);
            if (stop == std::wstring::npos) stop = text.size();
            // At most ten digits, so number cannot overflow its 64 bits before the range test;
            // 4294967295 passes, 4294967296 does not.
            if (stop == at || stop - at > 10) return false;
            uInt64 number = 0;
            for (size_t i = at; i < stop; ++i) {
                if (text[i] < L'0' || text[i] > L'9') return false;
                number = number * 10 + uInt64(text[i] - L'0');
            }
            if (number > 0xFFFFFFFFull) return false;
            value.elements.push_back(float64(number));
            at = stop + 1;
        }
        // Only the template identifiers may be a list; "serial=1,2" is refused.
        if (id != nVQATTRID::kPhysicalChanTEDSTemplateIDs && value.elements.size() != 1) return false;
        // The first element exists here, because each pass of the loop either adds one or returns.
        value.number = value.elements[0];
        return true;
    }
    return false;
}

void filterWhiteSpacemb(std::string& text, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("filterWhiteSpacemb", status)) return;
    // Only the ends: the narrow form carries paths, whose inner blanks and
    // commas are theirs.
    size_t begin = 0, end = text.size();
    while (begin < end && isNarrowSpace(text[begin])) ++begin;
    while (end > begin && isNarrowSpace(text[end - 1])) --end;
    // The tail goes first, as begin and end are positions in the untrimmed text. "  a b " has
    // begin 2 and end 5: cutting from 5 and then the first 2 leaves "a b". Text of blanks alone
    // becomes empty.
    if (end < text.size()) text.erase(end);
    if (begin) text.erase(0, begin);
}

void MAPIConfigureTeds(const nVQSTRING100::tCaseInsensitiveBasicString& physicalChannel, const std::string& path,
                       nVQSTATUS100::tStatus2& status) {
    tedsOperation("MAPIConfigureTeds", physicalChannel, status, [&] {
        // An empty path is answered here because configure would take it to mean that the image
        // bytes are passed in.
        return path.empty() ? int32(kVQFrameErrorTEDSFileAccess) : configure(physicalChannel, path, nullptr, 0);
    });
}

void MAPIClearTeds(const nVQSTRING100::tCaseInsensitiveBasicString& physicalChannel, nVQSTATUS100::tStatus2& status) {
    tedsOperation("MAPIClearTeds", physicalChannel, status, [&] {
        std::wstring channel;
        int32 code = resolveTEDSChannel(physicalChannel, channel);
        if (code) return code;
        tStateLock lock;
        // Clearing a channel that has no data sheet succeeds and changes nothing.
        if (!gDataSheets) return 0;
        for (size_t i = 0; i < gDataSheets->size(); ++i)
            if ((*gDataSheets)[i].physicalChannel == channel) {
                gDataSheets->erase(gDataSheets->begin() + ptrdiff_t(i));
                break;
            }
        return 0;
    });
}

void MAPIWriteToTeds(const nVQSTRING100::tCaseInsensitiveBasicString& physicalChannel, const std::string& path,
                     const nVQSTRING100::tVector<uInt8>& image, int32 options, nVQSTATUS100::tStatus2& status) {
    tedsOperation("MAPIWriteToTeds", physicalChannel, status, [&] {
        if (image.allocationFailed()) return int32(kVQFrameErrorOutOfMemory);
        if (options != nVQATTRDEF100::kWriteToEEPROM && options != nVQATTRDEF100::kWriteToPROM &&
            options != nVQATTRDEF100::kDoNotWrite)
            return int32(kVQFrameErrorInvalidEnumValue);
        // Exactly one source must be given: both a path and an image, or neither, is refused.
        if (path.empty() == image.empty()) return int32(kVQFrameErrorInvalidTEDSData);
        return configure(physicalChannel, path, image.data(), image.size());
    });
}

}  // namespace nVQTASKSVC100

using namespace nVQTASKSVC100;

extern "C" {

// Stores the text as the description itself: there is no image header to pass and parseImage is
// not involved. The channel must still resolve to a single TEDS-capable analog input.
int32 vqsimStoreTEDS(const char* physicalChannel, const char* sensor) {
    try {
        std::wstring channel, wide, text;
        if (!ansiToWide(physicalChannel, wide) || !ansiToWide(sensor, text)) return kVQFrameErrorInvalidListString;
        if (int32 code = resolveTEDSChannel(nVQSTRING100::tCaseInsensitiveBasicString(wide.c_str(), wide.size()),
                                            channel))
            return code;
        tStateLock lock;
        storeDataSheet(channel, text);
    } catch (...) {
        return kVQFrameErrorOutOfMemory;
    }
    return 0;
}

void vqsimClearTEDS(void) {
    tStateLock lock;
    // Empties the list but keeps the vector for later stores.
    if (gDataSheets) gDataSheets->clear();
}
}
