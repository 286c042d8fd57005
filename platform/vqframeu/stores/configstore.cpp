// The configuration store of saved tasks, global channels and scales (one
// file, read and written whole under the store lock), and the text forms of a
// task. The file format is described in vqframe_config.h; what a task, a
// channel and a scale save is savedtasks.cpp's.
//
// The store lock is a named mutex of the store's folder, which every process
// using that folder takes, so that saves of two programs never lose one
// another's entries; stores in other folders do not wait for it. A wait for
// it ends after a bounded time (kVQFrameErrorConfigStoreBusy); a holder that
// ended without letting it go leaves it to the next, since every write
// replaces the file in one step. A saved name is only ever data in the file;
// it never becomes part of a path.
//
// The file is read entry by entry: an entry that is damaged (a line that is
// not UTF-8 text, a key or value that is not valid, a key the writer always
// writes missing, channels that its lines do not make, or its name saved
// twice) is listed by its name but refused when asked for
// (kVQFrameErrorInvalidConfigText, with the file, the line and the cause in
// the report) and written back as it was read, as are sections and keys this
// build does not know. Only a file that is no UTF-8 text at all, or that
// cannot be read or written, refuses the whole store
// (kVQFrameErrorConfigStoreAccess, with the file, the line and the cause).
//
// Lock order: the state lock may be held when the store lock is taken, never
// the other way round.
#include "simulation_reset.h"
#include "task_internal.h"
#include "vqframe_config.h"
#include "vqframe_saved_internal.h"
#include "vqsim.h"

#include <stdio.h>
#include <wchar.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace nVQTASKSVC100 {
namespace {

enum tEntryKind : int32 { kEntryTask, kEntryChannel, kEntryScale, kEntryOther };
const wchar_t* const kKindNames[] = {L"Task", L"Channel", L"Scale"};
const wchar_t kStoreFile[] = L"vqconfig.ini";
const wchar_t kStoreSubfolder[] = L"VqFrame";
const wchar_t kTemporarySuffix[] = L".new";  // the new file, before it replaces the store's
constexpr DWORD kDefaultLockWait = 10000;    // ms a call waits for the store lock

// Why an entry cannot be used: the line and the cause ("" when it can).
struct tDamage {
    uInt32 line = 0;
    std::wstring cause;
};

struct tEntry {
    int32 kind = kEntryTask;  // kEntryOther: a section this build does not know, or text before the first
    std::wstring name;
    std::wstring author;
    bool allowEditing = false;
    bool allowDeletion = false;
    tSavedTask task;        // tasks
    tSavedChannel channel;  // global channels (no creator: a name only)
    tSavedScale scale;      // scales
    std::vector<std::wstring> keptLines;  // lines not understood, written back after the keys
    // As read from the file: the section's bytes (written back unchanged when
    // it is damaged or not known), the line of its header, what was read of
    // the keys every entry writes, and its damage; repeated: a later copy of
    // a name saved twice, which the names list once.
    std::string raw;
    uInt32 line = 0;
    uInt32 headerKeys = 0;
    tDamage damage;
    bool repeated = false;

    bool damaged() const { return !damage.cause.empty(); }
    bool asRead() const { return kind == kEntryOther || damaged(); }
};

// A failure of the store with what the report says: the file, the line (0:
// none), the cause and the saved name.
struct tStoreFailure {
    int32 code = 0;
    std::wstring file, cause, name;
    uInt32 line = 0;
};

void raiseFailure(nVQSTATUS100::tStatus2& status, const tStoreFailure& f) {
    tRefusal refusal(f.code);
    if (!f.file.empty()) refusal.longText(kReportFilePath, f.file.c_str());
    if (f.line) refusal.count(kReportLine, f.line);
    if (!f.cause.empty()) refusal.longText(kReportCause, f.cause.c_str());
    if (!f.name.empty()) refusal.longText(kReportSavedName, f.name.c_str());
    VQFRAME_REFUSE(status, refusal);
}

// A failure of code alone, or with what the report says.
void raiseStore(nVQSTATUS100::tStatus2& status, int32 code, const tStoreFailure& f) {
    if (code >= 0) return;
    if (f.code == code) return raiseFailure(status, f);
    VQFRAME_RAISE(status, code);
}

// Test-control state and the directory told, under gConfigLock. CRT memory.
SRWLOCK gConfigLock = SRWLOCK_INIT;
std::wstring* gDirectoryOverride = nullptr;  // set by test control
int32 gFailedWrites = 0;                     // test control: writes that stop half way
DWORD gLockWait = kDefaultLockWait;

std::wstring wide(const nVQSTRING100::tCaseInsensitiveBasicString& text) { return std::wstring(text.c_str(), text.size()); }

bool sameName(const std::wstring& a, const std::wstring& b) { return sameNameW(a.c_str(), a.size(), b.c_str(), b.size()); }

std::wstring environmentVariable(const wchar_t* name) {
    DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
    if (n == 0) return std::wstring();
    std::wstring value(n, L'\0');
    n = GetEnvironmentVariableW(name, &value[0], n);
    value.resize(n);
    return value;
}

// With gConfigLock held: the store's directory, or "" when none is known.
std::wstring storeDirectory() {
    if (gDirectoryOverride && !gDirectoryOverride->empty()) return *gDirectoryOverride;
    std::wstring dir = environmentVariable(L"VQFRAME_CONFIG_DIR");
    if (!dir.empty()) return dir;
    std::wstring appData = environmentVariable(L"APPDATA");
    return appData.empty() ? appData : appData + L"\\" + kStoreSubfolder;
}

std::wstring storePath(const std::wstring& dir) { return dir + L"\\" + kStoreFile; }

std::wstring systemCause(const wchar_t* what, DWORD error) {
    wchar_t text[160];
    swprintf(text, 160, L"%ls (system error %lu)", what, static_cast<unsigned long>(error));
    return text;
}

// The name of the store lock of a folder: the folder's full path in upper
// case (so that two spellings of one folder share it), hashed.
std::wstring lockName(const std::wstring& dir) {
    std::wstring path = dir;
    DWORD n = GetFullPathNameW(dir.c_str(), 0, nullptr, nullptr);
    if (n) {
        std::wstring full(n, L'\0');
        n = GetFullPathNameW(dir.c_str(), n, &full[0], nullptr);
        if (n && n < full.size()) path = full.substr(0, n);
    }
    n = GetLongPathNameW(path.c_str(), nullptr, 0);
    if (n) {
        std::wstring full(n, L'\0');
        n = GetLongPathNameW(path.c_str(), &full[0], n);
        if (n && n < full.size()) path = full.substr(0, n);
    }
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    for (wchar_t& c : path) c = c == L'/' ? L'\\' : c;
    if (!path.empty()) CharUpperBuffW(&path[0], DWORD(path.size()));
    uInt64 hash = 14695981039346656037ull;  // FNV-1a over the UTF-16 units
    for (wchar_t c : path) {
        hash = (hash ^ uInt64(uInt16(c) & 0xFF)) * 1099511628211ull;
        hash = (hash ^ uInt64(uInt16(c) >> 8)) * 1099511628211ull;
    }
    wchar_t name[64];
    swprintf(name, 64, L"Local\\VqFrameConfigurationStore-%016llX", static_cast<unsigned long long>(hash));
    return name;
}

// The store locks of the folders this process used, kept open until the
// framework is unloaded: a lock whose holder ended without letting it go then
// lives on, and the next wait for it takes it as abandoned.
class tLockHandles {
public:
    ~tLockHandles() {
        for (const auto& lock : locks_) CloseHandle(lock.second);
    }
    // With gConfigLock held exclusively: the lock of that name, made or opened
    // on first use; NULL when it cannot be.
    HANDLE find(const std::wstring& name) {
        for (const auto& lock : locks_)
            if (lock.first == name) return lock.second;
        locks_.reserve(locks_.size() + 1);  // may throw before the handle is made
        HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
        if (mutex) locks_.emplace_back(name, mutex);
        return mutex;
    }

private:
    std::vector<std::pair<std::wstring, HANDLE>> locks_;
};
tLockHandles gLockHandles;  // under gConfigLock

// The store lock of the store's folder as the call finds it: held, or the
// failure that kept it from being taken. CRT memory: may throw bad_alloc
// before anything is held.
class tStoreLock {
public:
    tStoreLock() {
        DWORD wait = kDefaultLockWait;
        AcquireSRWLockShared(&gConfigLock);
        try {
            directory_ = storeDirectory();
        } catch (...) {
            ReleaseSRWLockShared(&gConfigLock);
            throw;
        }
        wait = gLockWait;
        ReleaseSRWLockShared(&gConfigLock);
        if (directory_.empty()) {
            fail(kVQFrameErrorConfigStoreAccess, L"no folder is known for the store: neither VQFRAME_CONFIG_DIR nor APPDATA is set");
            return;
        }
        file_ = storePath(directory_);
        const std::wstring name = lockName(directory_);
        AcquireSRWLockExclusive(&gConfigLock);
        try {
            mutex_ = gLockHandles.find(name);
        } catch (...) {
            ReleaseSRWLockExclusive(&gConfigLock);
            throw;
        }
        ReleaseSRWLockExclusive(&gConfigLock);
        if (!mutex_) {
            fail(kVQFrameErrorConfigStoreAccess, systemCause(L"the store lock cannot be made", GetLastError()));
            return;
        }
        // An abandoned lock is ours as well: the file is whole, as every write replaces it in one step.
        const DWORD result = WaitForSingleObject(mutex_, wait);
        if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) {
            held_ = true;
        } else if (result == WAIT_TIMEOUT) {
            wchar_t cause[160];
            swprintf(cause, 160, L"another program held the store lock for the %lu ms that a call waits for it",
                     static_cast<unsigned long>(wait));
            fail(kVQFrameErrorConfigStoreBusy, cause);
        } else {
            fail(kVQFrameErrorConfigStoreAccess, systemCause(L"the store lock cannot be waited for", GetLastError()));
        }
    }
    ~tStoreLock() {
        if (held_) ReleaseMutex(mutex_);
    }
    tStoreLock(const tStoreLock&) = delete;
    tStoreLock& operator=(const tStoreLock&) = delete;

    bool held() const { return held_; }
    const tStoreFailure& failure() const { return failure_; }
    const std::wstring& directory() const { return directory_; }
    const std::wstring& file() const { return file_; }

private:
    void fail(int32 code, const std::wstring& cause) {
        failure_.code = code;
        failure_.file = file_;
        failure_.cause = cause;
    }
    std::wstring directory_, file_;
    HANDLE mutex_ = nullptr;
    bool held_ = false;
    tStoreFailure failure_;
};

// ---- The text of entries ----
void appendEscaped(std::wstring& out, const std::wstring& value) {
    for (wchar_t c : value) {
        if (c == L'\\') {
            out += L"\\\\";
        } else if (c == L'\n') {
            out += L"\\n";
        } else if (c == L'\r') {
            out += L"\\r";
        } else {
            out += c;
        }
    }
}

bool unescape(const std::wstring& text, size_t begin, std::wstring& out) {
    out.clear();
    for (size_t i = begin; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c != L'\\') {
            out += c;
            continue;
        }
        if (++i == text.size()) return false;
        switch (text[i]) {
        case L'\\': out += L'\\'; break;
        case L'n': out += L'\n'; break;
        case L'r': out += L'\r'; break;
        default: return false;
        }
    }
    return true;
}

void appendKey(std::wstring& out, const wchar_t* key, const std::wstring& value) {
    out += key;
    out += L'=';
    appendEscaped(out, value);
    out += L'\n';
}

// An entry the framework describes (not as read), and the lines kept with it.
void appendEntry(std::wstring& out, const tEntry& e) {
    out += L'[';
    out += kKindNames[e.kind];
    out += L"]\n";
    appendKey(out, L"Name", e.name);
    appendKey(out, L"Author", e.author);
    appendKey(out, L"AllowInteractiveEditing", e.allowEditing ? L"1" : L"0");
    appendKey(out, L"AllowInteractiveDeletion", e.allowDeletion ? L"1" : L"0");
    tSavedKeys keys;
    if (e.kind == kEntryTask) writeTaskKeys(e.task, keys);
    if (e.kind == kEntryChannel) writeChannelKeys(e.channel, keys);
    if (e.kind == kEntryScale) writeScaleKeys(e.scale, keys);
    for (const auto& key : keys) appendKey(out, key.first.c_str(), key.second);
    for (const std::wstring& line : e.keptLines) {
        out += line;
        out += L'\n';
    }
}

bool isBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring trimmed(const std::wstring& text, size_t begin, size_t end) {
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

bool parseFlag(const std::wstring& value, bool& flag) {
    if (value != L"0" && value != L"1") return false;
    flag = value == L"1";
    return true;
}

// The keys every entry writes before its own, as bits of tEntry::headerKeys.
const wchar_t* const kHeaderKeys[] = {L"Name", L"Author", L"AllowInteractiveEditing", L"AllowInteractiveDeletion"};

// One key of an entry: false for a value that is not valid; known false for a key this build does not know.
bool setKey(tEntry& e, const std::wstring& key, const std::wstring& value, bool& known) {
    for (uInt32 i = 0; i < 4; ++i)
        if (key == kHeaderKeys[i]) e.headerKeys |= 1u << i;
    if (key == L"Name") {
        e.name = value;
    } else if (key == L"Author") {
        e.author = value;
    } else if (key == L"AllowInteractiveEditing") {
        return parseFlag(value, e.allowEditing);
    } else if (key == L"AllowInteractiveDeletion") {
        return parseFlag(value, e.allowDeletion);
    } else if (e.kind == kEntryTask) {
        return readTaskKey(e.task, key, value, known);
    } else if (e.kind == kEntryChannel) {
        return readChannelKey(e.channel, key, value, known);
    } else {
        return readScaleKey(e.scale, key, value, known);
    }
    return true;  // the name or the author
}

// Reads entries line by line. A file of the framework's own (fromStore) also
// asks for every key the writer always writes, keeps the bytes of each
// section and accepts text before the first section (kept as it is).
class tEntryParser {
public:
    tEntryParser(std::vector<tEntry>& out, bool fromStore) : out_(out), fromStore_(fromStore) { out_.clear(); }

    // One line: its text (NULL: not UTF-8), its bytes as read (with its line break) and its number from 1.
    void line(const std::wstring* text, const char* raw, size_t rawSize, uInt32 number) {
        const std::wstring bare = text ? trimmed(*text, 0, text->size()) : std::wstring();
        const bool header = text ? !bare.empty() && bare.front() == L'[' && bare.back() == L']' : rawHeader(raw, rawSize);
        if (header) {
            out_.emplace_back();
            tEntry& e = out_.back();
            e.kind = kEntryOther;
            e.line = number;
            if (text) {
                const std::wstring kind = trimmed(bare, 1, bare.size() - 1);
                for (int32 k = 0; k < 3; ++k)
                    if (kind == kKindNames[k]) e.kind = k;
            }
        } else if (out_.empty() || out_.back().line == 0) {
            // Before the first section: blank lines and comments are passed
            // over in a text, kept as they are in the store, from the first
            // line that is not blank; anything else is no entry (kept too).
            const bool comment = text && (bare.empty() || bare[0] == L';');
            if (comment && (!fromStore_ || (out_.empty() && bare.empty()))) return;
            if (out_.empty()) {
                out_.emplace_back();
                out_.back().kind = kEntryOther;  // line 0: before any section
            }
        }
        tEntry& e = out_.back();
        if (fromStore_) e.raw.append(raw, rawSize);
        if (header || e.kind == kEntryOther) return;
        if (!text) return damage(e, number, L"the line is not UTF-8 text");
        if (bare.empty()) return;
        if (bare[0] == L';') {
            if (!e.damaged()) e.keptLines.push_back(*text);
            return;
        }
        const size_t equals = text->find(L'=');
        if (equals == std::wstring::npos) return damage(e, number, L"the line is neither a section, a key nor a comment");
        const std::wstring key = trimmed(*text, 0, equals);
        std::wstring value;
        if (!unescape(*text, equals + 1, value)) return damage(e, number, L"the value of " + key + L"= is not valid");
        if (e.damaged()) {  // its name is still listed
            if (key == L"Name" && e.name.empty()) e.name = value;
            return;
        }
        bool known = true;
        if (!setKey(e, key, value, known)) return damage(e, number, L"the value of " + key + L"= is not valid");
        if (!known) e.keptLines.push_back(*text);
    }

    // Checks each entry as a whole and the names saved twice.
    void finish() {
        for (tEntry& e : out_) {
            if (e.kind == kEntryOther || e.damaged()) continue;
            for (uInt32 i = 0; fromStore_ && i < 4; ++i)
                if (!(e.headerKeys & (1u << i))) damage(e, e.line, std::wstring(L"the key ") + kHeaderKeys[i] + L"= is missing");
            if (!e.damaged() && e.name.empty()) damage(e, e.line, L"the name is empty");
            if (e.damaged()) continue;
            std::wstring cause = e.kind == kEntryTask      ? savedTaskDamage(e.task, fromStore_)
                                 : e.kind == kEntryChannel ? savedChannelDamage(e.channel)
                                                           : savedScaleDamage(e.scale, fromStore_);
            if (!cause.empty()) damage(e, e.line, cause);
        }
        markRepeatedNames();
    }

private:
    // A header line that is not UTF-8: "[" ... "]" around it.
    static bool rawHeader(const char* raw, size_t n) {
        while (n && (raw[n - 1] == '\n' || raw[n - 1] == '\r' || raw[n - 1] == ' ' || raw[n - 1] == '\t')) --n;
        size_t i = 0;
        while (i < n && (raw[i] == ' ' || raw[i] == '\t')) ++i;
        return n > i + 1 && raw[i] == '[' && raw[n - 1] == ']';
    }
    static void damage(tEntry& e, uInt32 line, const std::wstring& cause) {
        if (e.damaged()) return;  // the first damage is the one told
        e.damage.line = line;
        e.damage.cause = cause;
    }
    // Every copy of a name saved twice (of one kind) is damaged: nothing tells
    // which copy was meant, so none is loaded; a delete removes them all, and
    // an overwriting save replaces them with one.
    void markRepeatedNames() {
        struct tKey {
            int32 kind;
            std::wstring folded;
            size_t index;
        };
        std::vector<tKey> keys;
        for (size_t i = 0; i < out_.size(); ++i) {
            if (out_[i].kind == kEntryOther || out_[i].name.empty()) continue;
            std::wstring folded = out_[i].name;
            CharUpperBuffW(&folded[0], DWORD(folded.size()));
            keys.push_back({out_[i].kind, std::move(folded), i});
        }
        std::sort(keys.begin(), keys.end(), [](const tKey& a, const tKey& b) {
            return a.kind != b.kind ? a.kind < b.kind : a.folded != b.folded ? a.folded < b.folded : a.index < b.index;
        });
        for (size_t first = 0; first < keys.size();) {
            size_t end = first + 1;
            while (end < keys.size() && keys[end].kind == keys[first].kind && sameName(out_[keys[end].index].name, out_[keys[first].index].name))
                ++end;
            if (end - first > 1) {
                std::wstring lines;
                for (size_t k = first; k < end; ++k) lines += (k == first ? L"" : L", ") + std::to_wstring(out_[keys[k].index].line);
                for (size_t k = first; k < end; ++k) {
                    tEntry& e = out_[keys[k].index];
                    damage(e, e.line, L"the name is saved " + std::to_wstring(end - first) + L" times, at lines " + lines);
                    e.repeated = k != first;
                }
            }
            first = end;
        }
    }

    std::vector<tEntry>& out_;
    bool fromStore_;
};

// The entries of a text the caller gave (one line after another).
void parseText(const std::wstring& text, std::vector<tEntry>& out) {
    tEntryParser parser(out, false);
    uInt32 number = 0;
    for (size_t begin = 0; begin <= text.size();) {
        size_t end = text.find(L'\n', begin);
        if (end == std::wstring::npos) end = text.size();
        const size_t lineEnd = end > begin && text[end - 1] == L'\r' ? end - 1 : end;
        const std::wstring line = text.substr(begin, lineEnd - begin);
        parser.line(&line, "", 0, ++number);
        begin = end + 1;
    }
    parser.finish();
}

// The entries of the store's file; false (with the failure told) for a file
// that is no UTF-8 text at all. A byte-order mark at its start is skipped.
bool parseStoreFile(const std::string& bytes, std::vector<tEntry>& out, tStoreFailure& failure) {
    size_t at = 0;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) at = 3;
    if (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0) {
        failure.code = kVQFrameErrorConfigStoreAccess;
        failure.line = 1;
        failure.cause = L"the file is UTF-16 text, not UTF-8";
        return false;
    }
    const size_t nul = bytes.find('\0');
    if (nul != std::string::npos) {
        failure.code = kVQFrameErrorConfigStoreAccess;
        failure.line = uInt32(1 + std::count(bytes.begin(), bytes.begin() + ptrdiff_t(nul), '\n'));
        failure.cause = L"the file holds a NUL byte: it is no text";
        return false;
    }
    tEntryParser parser(out, true);
    uInt32 number = 0;
    std::wstring text;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        end = end == std::string::npos ? bytes.size() : end + 1;
        size_t lineEnd = end;
        if (lineEnd > at && bytes[lineEnd - 1] == '\n') --lineEnd;
        if (lineEnd > at && bytes[lineEnd - 1] == '\r') --lineEnd;
        const bool valid = utf8ToWide(bytes.data() + at, lineEnd - at, text);
        parser.line(valid ? &text : nullptr, bytes.data() + at, end - at, ++number);
        at = end;
    }
    parser.finish();
    return true;
}

// ---- The store file ----
bool readFile(const std::wstring& path, std::string& bytes, bool& missing, DWORD& error) {
    missing = false;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return false;
    }
    bytes.clear();
    char chunk[4096];
    DWORD got = 0;
    bool ok = true;
    try {
        while ((ok = ReadFile(file, chunk, sizeof chunk, &got, nullptr) != 0) && got) bytes.append(chunk, got);
    } catch (...) {  // out of memory: the file is closed on the way out
        CloseHandle(file);
        throw;
    }
    if (!ok) error = GetLastError();
    CloseHandle(file);
    return ok;
}

bool wideToUtf8(const std::wstring& text, std::string& bytes) {
    bytes.clear();
    if (text.empty()) return true;
    if (text.size() > 0x7FFFFFFF) return false;
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return false;
    bytes.resize(size_t(n));
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &bytes[0], n, nullptr, nullptr);
    return true;
}

// With the store lock held: the entries of the store (none when its file does not exist yet).
int32 loadStore(const tStoreLock& lock, std::vector<tEntry>& entries, tStoreFailure& failure) {
    entries.clear();
    std::string bytes;
    bool missing = false;
    DWORD error = 0;
    failure = tStoreFailure();
    failure.file = lock.file();
    if (!readFile(lock.file(), bytes, missing, error)) {
        if (missing) return 0;
        failure.code = kVQFrameErrorConfigStoreAccess;
        failure.cause = systemCause(L"the file cannot be read", error);
        return failure.code;
    }
    if (!parseStoreFile(bytes, entries, failure)) return failure.code;
    return 0;
}

// With the store lock held: replaces the store's file with entries, in one
// step: the whole text is written to a temporary file beside it and flushed,
// then moved over the old file, so that a program that stops part way leaves
// the old file whole (and its temporary file, which the next write replaces).
// An entry as read (damaged, or not known) is written as it was read.
int32 writeStore(const tStoreLock& lock, const std::vector<tEntry>& entries, tStoreFailure& failure) {
    failure = tStoreFailure();
    failure.file = lock.file();
    failure.code = kVQFrameErrorConfigStoreAccess;
    const std::wstring& dir = lock.directory();
    if (!CreateDirectoryW(dir.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        failure.cause = systemCause(L"the store's folder cannot be made", GetLastError());
        return failure.code;
    }
    std::string bytes, part;
    for (const tEntry& e : entries) {
        if (e.asRead()) {
            bytes += e.raw;
            if (!e.raw.empty() && e.raw.back() != '\n') bytes += '\n';
            continue;
        }
        std::wstring text;
        appendEntry(text, e);
        if (!wideToUtf8(text, part)) {
            failure.cause = L"an entry cannot be written as UTF-8 text";
            return failure.code;
        }
        bytes += part;
    }
    const std::wstring& path = lock.file();
    const std::wstring temporary = path + kTemporarySuffix;
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        failure.cause = systemCause(L"the new file cannot be made", GetLastError());
        return failure.code;
    }
    DWORD written = 0;
    bool stopHalfWay = false;
    AcquireSRWLockExclusive(&gConfigLock);
    if (gFailedWrites > 0) {  // test control: the program stops half way through the write
        --gFailedWrites;
        stopHalfWay = true;
    }
    ReleaseSRWLockExclusive(&gConfigLock);
    if (stopHalfWay) {
        WriteFile(file, bytes.data(), DWORD(bytes.size() / 2), &written, nullptr);
        CloseHandle(file);
        failure.cause = L"the write stopped half way";
        return failure.code;
    }
    bool ok = bytes.size() <= 0xFFFFFFFFu &&
              WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size() &&
              FlushFileBuffers(file);
    DWORD error = ok ? 0 : GetLastError();
    ok = CloseHandle(file) && ok;
    if (!ok) {
        DeleteFileW(temporary.c_str());
        failure.cause = systemCause(L"the new file cannot be written", error);
        return failure.code;
    }
    if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
        DeleteFileW(temporary.c_str());
        failure.cause = systemCause(L"the new file cannot replace the old one", error);
        return failure.code;
    }
    failure = tStoreFailure();
    return 0;
}

// The entry of that kind and name (the first copy of a name saved twice), or NULL.
tEntry* findEntry(std::vector<tEntry>& entries, int32 kind, const std::wstring& name) {
    for (tEntry& e : entries)
        if (e.kind == kind && sameName(e.name, name)) return &e;
    return nullptr;
}

// kVQFrameErrorInvalidConfigText for a damaged entry, told in failure; 0 for a whole one.
int32 refuseDamaged(const tStoreLock& lock, const tEntry& e, tStoreFailure& failure) {
    if (!e.damaged()) return 0;
    failure = tStoreFailure();
    failure.code = kVQFrameErrorInvalidConfigText;
    failure.file = lock.file();
    failure.line = e.damage.line;
    failure.cause = e.damage.cause;
    failure.name = e.name;
    return failure.code;
}

// Runs body(lock, entries, failure) on the store's entries under the store
// lock: the code of the lock, of the load or of body, with what failure
// tells of it.
template <class Body>
int32 withStore(tStoreFailure& failure, Body body) {
    int32 code = 0;
    try {
        tStoreLock lock;
        if (!lock.held()) {
            failure = lock.failure();
            return failure.code;
        }
        std::vector<tEntry> entries;
        code = loadStore(lock, entries, failure);
        if (!code) {
            failure = tStoreFailure();
            code = body(lock, entries, failure);
        }
    } catch (...) {
        code = kVQFrameErrorOutOfMemory;
    }
    return code;
}

// Runs body on the store's entries as withStore does; writes them back when
// body returns kWrite, and raises its failure when it returns one. A refused
// call never writes the file. A save refused because the name is in use names
// the name (clash) and the option that replaces it.
template <class Body>
void changeStore(nVQSTATUS100::tStatus2& status, Body body, const std::wstring* clash = nullptr) {
    tStoreFailure failure;
    const int32 code = withStore(failure, [&](const tStoreLock& lock, std::vector<tEntry>& entries, tStoreFailure& f) {
        int32 result = body(lock, entries, f);
        if (result > 0) result = writeStore(lock, entries, f);
        return result;
    });
    if (code == kVQFrameErrorNameInUse && clash) {
        static const wchar_t kOverwrite[] = L" (a save with Orvel_Val_Save_Overwrite in its options replaces it)";
        wchar_t text[128];
        swprintf(text, sizeof text / sizeof text[0], L"%.*ls%ls", int(clash->size() < 60 ? clash->size() : 60),
                 clash->c_str(), kOverwrite);
        VQFRAME_REFUSE(status, tRefusal(code).text(kReportNameInUse, text, wcslen(text)));
        return;
    }
    raiseStore(status, code, failure);
}
constexpr int32 kWrite = 1;  // a change body's answer: write the entries back

// Stores entry, replacing every copy of an entry of the same kind and name
// (damaged ones too) only when overwrite is set.
int32 putEntry(std::vector<tEntry>& entries, const tEntry& entry, bool overwrite) {
    bool placed = false;
    for (size_t i = 0; i < entries.size();) {
        tEntry& e = entries[i];
        if (e.kind != entry.kind || !sameName(e.name, entry.name)) {
            ++i;
            continue;
        }
        if (!overwrite) return kVQFrameErrorNameInUse;
        if (!placed) {
            e = entry;
            placed = true;
            ++i;
        } else {
            entries.erase(entries.begin() + ptrdiff_t(i));
        }
    }
    if (!placed) entries.push_back(entry);
    return kWrite;
}

// Removes every copy of the entry of that kind and name.
void deleteEntry(int32 kind, const nVQSTRING100::tCaseInsensitiveBasicString& name, nVQSTATUS100::tStatus2& status) {
    changeStore(status, [&](const tStoreLock&, std::vector<tEntry>& entries, tStoreFailure&) -> int32 {
        const std::wstring key = wide(name);
        const size_t before = entries.size();
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const tEntry& e) { return e.kind == kind && sameName(e.name, key); }),
                      entries.end());
        return entries.size() == before ? int32(kVQFrameErrorSavedItemNotFound) : kWrite;
    });
}

bool anyAllocationFailed(std::initializer_list<const nVQSTRING100::tCaseInsensitiveBasicString*> texts,
                         nVQSTATUS100::tStatus2& status) {
    for (const auto* text : texts) {
        if (text->allocationFailed()) {
            VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
            return true;
        }
    }
    return false;
}

// ---- Tasks as entries ----
// With the state lock held: the task's configuration as an entry named
// saveAs (or the task's name).
bool taskEntry(tTask* task, const nVQSTRING100::tCaseInsensitiveBasicString& saveAs, tEntry& entry,
               nVQSTATUS100::tStatus2& status) {
    tStateLock lock;
    tTaskRecord* r = requireLiveTask(task, status);
    if (!r) return false;
    entry.kind = kEntryTask;
    entry.name = saveAs.empty() ? wide(r->name()) : wide(saveAs);
    if (int32 code = saveTask(*r, entry.task)) {
        VQFRAME_RAISE(status, code);
        return false;
    }
    return true;
}

// Holds a task's lock the way the library takes it, so that the task is not
// changed while the framework reads it for a caller that holds no lock.
class tTaskLockHold {
public:
    tTaskLockHold(bool take, tTask* task, nVQSTATUS100::tStatus2& status)
        : wrapper_(take ? tTaskSyncManager::getInstance().getTaskMutex(task, status) : nullptr) {
        if (wrapper_ && wrapper_->lockCount.fetch_add(1) + 1 > 1) wrapper_->waitObject.acquire(0xFFFFFFFF, 0);
    }
    ~tTaskLockHold() {
        if (!wrapper_) return;
        if (wrapper_->lockCount.fetch_sub(1) - 1 > 0) wrapper_->waitObject.release(0);
        tTaskSyncManager::getInstance().releaseTaskMutex(wrapper_);
    }
    tTaskLockHold(const tTaskLockHold&) = delete;
    tTaskLockHold& operator=(const tTaskLockHold&) = delete;

private:
    tMutexWrapper* wrapper_;
};

void saveTaskToText(const char* operation, tTask* task, const nVQSTRING100::tCaseInsensitiveBasicString& saveAs,
                    nVQSVC100::tURL::tFileFormat format, nVQSTRING100::tCaseInsensitiveBasicString& result,
                    bool lockTask, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter(operation, status)) return;
    if (anyAllocationFailed({&saveAs}, status)) return;
    if (format != nVQSVC100::tURL::kFormatINI) {
        VQFRAME_RAISE(status, kVQFrameErrorUnsupportedFileFormat);
        return;
    }
    try {
        tEntry entry;
        {
            tTaskLockHold hold(lockTask, task, status);
            if (status.isFatal()) return;
            if (!taskEntry(task, saveAs, entry, status)) return;
        }
        std::wstring text;
        appendEntry(text, entry);
        if (!result.assign(text.c_str(), text.size())) VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
    } catch (...) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
    }
}

void createTaskFromText(const char* operation, tTask** taskHandle, const nVQSTRING100::tCaseInsensitiveBasicString& text,
                        nVQSVC100::tURL::tFileFormat format, const nVQSTRING100::tCaseInsensitiveBasicString& taskName,
                        nVQSTATUS100::tStatus2& status) {
    if (!frameEnter(operation, status)) return;
    if (!taskHandle) {
        VQFRAME_RAISE(status, kVQFrameErrorNullOutputPointer);
        return;
    }
    *taskHandle = nullptr;
    if (anyAllocationFailed({&text, &taskName}, status)) return;
    if (format != nVQSVC100::tURL::kFormatINI) {
        VQFRAME_RAISE(status, kVQFrameErrorUnsupportedFileFormat);
        return;
    }
    tSavedTaskConfig saved;
    try {
        std::vector<tEntry> entries;
        parseText(wide(text), entries);
        if (entries.size() != 1 || entries[0].kind != kEntryTask) {
            VQFRAME_RAISE(status, kVQFrameErrorInvalidConfigText);
            return;
        }
        tEntry& e = entries[0];
        if (e.damaged()) {
            tStoreFailure failure;
            failure.code = kVQFrameErrorInvalidConfigText;
            failure.line = e.damage.line;
            failure.cause = e.damage.cause;
            failure.name = e.name;
            raiseFailure(status, failure);
            return;
        }
        if (taskName.empty()) {
            saved.name.assign(e.name.c_str(), e.name.size());
        } else {
            saved.name.assign(taskName);
        }
        saved.task = std::move(e.task);
    } catch (...) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return;
    }
    tStateLock lock;
    if (tTaskRecord* r = createTaskFromConfig(saved, status)) *taskHandle = &r->task;
}

}  // namespace

// ---- Shared with the task core ----
bool ansiToWide(const char* text, std::wstring& out) {
    out.clear();
    if (!text || !*text) return true;
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (n <= 0) return false;
    out.resize(size_t(n));
    MultiByteToWideChar(CP_ACP, 0, text, -1, &out[0], n);
    out.resize(size_t(n - 1));
    return true;
}

bool utf8ToWide(const char* bytes, size_t size, std::wstring& out) {
    out.clear();
    if (size == 0) return true;
    if (size > 0x7FFFFFFF) return false;
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, int(size), nullptr, 0);
    if (n <= 0) return false;
    out.resize(size_t(n));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, int(size), &out[0], n);
    return true;
}

namespace {

// Runs found on the entry of that kind and name, under the store lock; false
// when there is none (raised as missing when told to), or the store or the
// entry failed (raised).
template <class Found>
bool withSavedEntry(int32 kind, const std::wstring& name, bool raiseMissing, nVQSTATUS100::tStatus2& status,
                    Found found) {
    bool held = false;
    tStoreFailure failure;
    const int32 code = withStore(failure, [&](const tStoreLock& lock, std::vector<tEntry>& entries, tStoreFailure& f) {
        tEntry* e = findEntry(entries, kind, name);
        held = e != nullptr;
        if (!e) return raiseMissing ? int32(kVQFrameErrorSavedItemNotFound) : 0;
        const int32 refused = refuseDamaged(lock, *e, f);
        if (!refused) found(*e);
        return refused;
    });
    raiseStore(status, code, failure);
    return held && !code;
}

}  // namespace

bool findSavedTask(const nVQSTRING100::tCaseInsensitiveBasicString& name, tSavedTaskConfig& saved,
                   nVQSTATUS100::tStatus2& status) {
    if (anyAllocationFailed({&name}, status)) return false;
    return withSavedEntry(kEntryTask, wide(name), true, status, [&](tEntry& e) {
        saved.name.assign(e.name.c_str(), e.name.size());
        saved.task = std::move(e.task);
    });
}

bool findSavedGlobalChannel(const nVQSTRING100::tCaseInsensitiveBasicString& name, tSavedChannel& out,
                            nVQSTATUS100::tStatus2& status) {
    return withSavedEntry(kEntryChannel, wide(name), false, status, [&](tEntry& e) { out = std::move(e.channel); });
}

bool findSavedScale(const std::wstring& name, tSavedScale* out, nVQSTATUS100::tStatus2& status) {
    return withSavedEntry(kEntryScale, name, false, status, [&](tEntry& e) {
        if (out) *out = std::move(e.scale);
    });
}

namespace {
// The names of the entries of the kind, damaged ones too (so that they can
// be deleted), a name saved twice once.
void savedNames(int32 kind, nVQSTRING100::tWideStringVector& names, nVQSTATUS100::tStatus2& status) {
    tStoreFailure failure;
    names.clear();
    const int32 code = withStore(failure, [&](const tStoreLock&, std::vector<tEntry>& entries, tStoreFailure&) {
        for (const tEntry& e : entries) {
            if (e.kind != kind || e.repeated || e.name.empty()) continue;
            if (!names.push_back(nVQSTRING100::tCaseInsensitiveBasicString(e.name.c_str(), e.name.size())) ||
                names.back().allocationFailed())
                return int32(kVQFrameErrorOutOfMemory);
        }
        return int32(0);
    });
    raiseStore(status, code, failure);
}
}  // namespace

void savedScaleNames(nVQSTRING100::tWideStringVector& names, nVQSTATUS100::tStatus2& status) {
    savedNames(kEntryScale, names, status);
}
void savedTaskNames(nVQSTRING100::tWideStringVector& names, nVQSTATUS100::tStatus2& status) {
    savedNames(kEntryTask, names, status);
}
void savedGlobalChannelNames(nVQSTRING100::tWideStringVector& names, nVQSTATUS100::tStatus2& status) {
    savedNames(kEntryChannel, names, status);
}

bool savedEntryFacts(int32 kind, const nVQSTRING100::tCaseInsensitiveBasicString& name, tSavedEntryFacts& out,
                     nVQSTATUS100::tStatus2& status) {
    const int32 kinds[] = {kEntryTask, kEntryChannel, kEntryScale};
    if (kind < 0 || kind > 2) return false;
    return withSavedEntry(kinds[kind], wide(name), false, status, [&](tEntry& e) {
        out.author = std::move(e.author);
        out.allowEditing = e.allowEditing;
        out.allowDeletion = e.allowDeletion;
    });
}

// ---- Saving and deleting ----
namespace {

// Saves the entry that describe fills (false: it raised why not) with the
// author and flags of the save.
template <class Describe>
void saveEntry(const nVQSTRING100::tCaseInsensitiveBasicString& author, uInt32 overwrite, uInt32 allowEditing,
               uInt32 allowDeletion, nVQSTATUS100::tStatus2& status, Describe describe) {
    tEntry entry;
    try {
        if (!describe(entry)) return;
        entry.author = wide(author);
    } catch (...) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return;
    }
    entry.allowEditing = allowEditing != 0;
    entry.allowDeletion = allowDeletion != 0;
    changeStore(
        status,
        [&](const tStoreLock&, std::vector<tEntry>& entries, tStoreFailure&) {
            return putEntry(entries, entry, overwrite != 0);
        },
        &entry.name);
}

}  // namespace

void MAPISaveTask(tTask* task, const nVQSTRING100::tCaseInsensitiveBasicString& saveAs,
                  const nVQSTRING100::tCaseInsensitiveBasicString& author, uInt32 overwrite,
                  uInt32 allowInteractiveEditing, uInt32 allowInteractiveDeletion, uInt32,
                  nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("MAPISaveTask", status)) return;
    if (anyAllocationFailed({&saveAs, &author}, status)) return;
    saveEntry(author, overwrite, allowInteractiveEditing, allowInteractiveDeletion, status,
              [&](tEntry& entry) { return taskEntry(task, saveAs, entry, status); });
}

void MAPISaveChannel(tTask* task, const nVQSTRING100::tCaseInsensitiveBasicString& channelName,
                     const nVQSTRING100::tCaseInsensitiveBasicString& saveAs,
                     const nVQSTRING100::tCaseInsensitiveBasicString& author, uInt32 overwrite,
                     uInt32 allowInteractiveEditing, uInt32 allowInteractiveDeletion, uInt32,
                     nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("MAPISaveChannel", status)) return;
    if (anyAllocationFailed({&channelName, &saveAs, &author}, status)) return;
    saveEntry(author, overwrite, allowInteractiveEditing, allowInteractiveDeletion, status, [&](tEntry& entry) {
        tStateLock lock;
        tTaskRecord* r = requireLiveTask(task, status);
        if (!r) return false;
        entry.kind = kEntryChannel;
        // A channel the task made: all it needs to be made again; a name the
        // task only lists: the name.
        std::vector<tSavedChannel> made;
        if (int32 code = saveChannels(*r, made)) {
            VQFRAME_RAISE(status, code);
            return false;
        }
        for (tSavedChannel& c : made) {
            if (!sameName(c.name, wide(channelName))) continue;
            entry.name = saveAs.empty() ? c.name : wide(saveAs);
            entry.channel = std::move(c);
            return true;
        }
        for (const auto& name : r->task.channelListCache.getChannelListForInitialization()) {
            if (!sameNameW(name, channelName)) continue;
            entry.name = saveAs.empty() ? wide(name) : wide(saveAs);
            return true;
        }
        VQFRAME_RAISE(status, kVQFrameErrorChannelNotInTask);
        return false;
    });
}

void MAPISaveScale(const nVQSTRING100::tCaseInsensitiveBasicString& scaleName,
                   nVQSTRING100::tCaseInsensitiveBasicString& saveAs,
                   const nVQSTRING100::tCaseInsensitiveBasicString& author, uInt32 overwrite,
                   uInt32 allowInteractiveEditing, uInt32 allowInteractiveDeletion, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("MAPISaveScale", status)) return;
    if (anyAllocationFailed({&scaleName, &saveAs, &author}, status)) return;
    std::wstring savedAs;
    // A scale made in this process, else one the store holds.
    tEntry created;
    created.kind = kEntryScale;
    bool isCreated = false;
    try {
        isCreated = findCreatedScale(scaleName.c_str(), scaleName.size(), created.scale, &created.name);
    } catch (...) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return;
    }
    std::wstring clash;
    changeStore(status, [&](const tStoreLock& lock, std::vector<tEntry>& entries, tStoreFailure& failure) -> int32 {
        const tEntry* source = isCreated ? &created : findEntry(entries, kEntryScale, wide(scaleName));
        if (!source) return kVQFrameErrorSavedItemNotFound;
        if (int32 code = refuseDamaged(lock, *source, failure)) return code;
        tEntry entry = *source;
        if (!saveAs.empty()) entry.name = wide(saveAs);
        entry.author = wide(author);
        entry.allowEditing = allowInteractiveEditing != 0;
        entry.allowDeletion = allowInteractiveDeletion != 0;
        savedAs = entry.name;
        clash = entry.name;
        // A saved scale saved again under its own name is always allowed.
        return putEntry(entries, entry, overwrite != 0 || (!isCreated && sameName(entry.name, source->name)));
    }, &clash);
    if (status.isNotFatal() && !saveAs.assign(savedAs.c_str(), savedAs.size()))
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
}

void MAPIDeleteTaskConfig(const nVQSTRING100::tCaseInsensitiveBasicString& taskName, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("MAPIDeleteTaskConfig", status) || anyAllocationFailed({&taskName}, status)) return;
    deleteEntry(kEntryTask, taskName, status);
}

void MAPIDeleteChannelConfig(const nVQSTRING100::tCaseInsensitiveBasicString& taskName,
                             const nVQSTRING100::tCaseInsensitiveBasicString& channelName,
                             nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("MAPIDeleteChannelConfig", status) || anyAllocationFailed({&taskName, &channelName}, status))
        return;
    if (!taskName.empty()) {
        VQFRAME_REFUSE(status, tRefusal(kVQFrameErrorSavedItemNotFound)
                                   .text(kReportSavedName, taskName.c_str(), taskName.size())
                                   .text(kReportChannelName, channelName.c_str(), channelName.size()));
        return;
    }
    deleteEntry(kEntryChannel, channelName, status);
}

void MAPIDeleteScaleConfig(const nVQSTRING100::tCaseInsensitiveBasicString& scaleName, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("MAPIDeleteScaleConfig", status) || anyAllocationFailed({&scaleName}, status)) return;
    deleteEntry(kEntryScale, scaleName, status);
}

// ---- Text forms ----
void MAPICreateTaskFromString(tTask** taskHandle, const nVQSTRING100::tCaseInsensitiveBasicString& text,
                              nVQSVC100::tURL::tFileFormat format,
                              const nVQSTRING100::tCaseInsensitiveBasicString& taskName, iTaskRegistrar*,
                              nVQSTATUS100::tStatus2& status) {
    createTaskFromText("MAPICreateTaskFromString", taskHandle, text, format, taskName, status);
}

void MAPICreateTaskFromINI(tTask** taskHandle, const nVQSTRING100::tCaseInsensitiveBasicString& text, iTaskRegistrar*,
                           const nVQSTRING100::tCaseInsensitiveBasicString& taskName, nVQSTATUS100::tStatus2& status) {
    createTaskFromText("MAPICreateTaskFromINI", taskHandle, text, nVQSVC100::tURL::kFormatINI, taskName, status);
}

void MAPISaveTaskToString(const nVQSVC100::tURL&, tTask* task, const nVQSTRING100::tCaseInsensitiveBasicString& saveAs,
                          nVQSVC100::tURL::tFileFormat format, nVQSTRING100::tCaseInsensitiveBasicString& result,
                          nVQSTATUS100::tStatus2& status) {
    saveTaskToText("MAPISaveTaskToString", task, saveAs, format, result, false, status);
}

void MAPISaveTaskToUTF8INIString(const nVQSVC100::tURL&, tTask* task,
                                 const nVQSTRING100::tCaseInsensitiveBasicString& saveAs,
                                 nVQSVC100::tURL::tFileFormat format,
                                 nVQSTRING100::tCaseInsensitiveBasicString& result, nVQSTATUS100::tStatus2& status) {
    saveTaskToText("MAPISaveTaskToUTF8INIString", task, saveAs, format, result, true, status);
}

}  // namespace nVQTASKSVC100

namespace nVQSVC100 {

tLocalGilvarGlobalSystemStorageURL::tLocalGilvarGlobalSystemStorageURL(nVQSTATUS100::tStatus2& status) {
    if (!nVQTASKSVC100::frameEnter("tLocalGilvarGlobalSystemStorageURL", status)) return;
    std::wstring dir;
    AcquireSRWLockShared(&nVQTASKSVC100::gConfigLock);
    try {
        dir = nVQTASKSVC100::storeDirectory();
    } catch (...) {
        ReleaseSRWLockShared(&nVQTASKSVC100::gConfigLock);
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return;
    }
    ReleaseSRWLockShared(&nVQTASKSVC100::gConfigLock);
    if (!directory_.assign(dir.c_str(), dir.size())) VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
}

}  // namespace nVQSVC100


// ---- Test control ----
using namespace nVQTASKSVC100;

namespace {

int32 storeEntry(const tEntry& entry) {
    nVQSTATUS100::tStatus2 local;
    changeStore(local, [&](const tStoreLock&, std::vector<tEntry>& entries, tStoreFailure&) {
        return putEntry(entries, entry, true);
    });
    int32 code = local.getCode();
    local.clear();
    return code;
}

// A thread of this process that holds the store lock of the store's folder
// as a program stopped while holding it would (vqsimConfigStoreHoldLock).
struct tLockHolder {
    HANDLE thread = nullptr;
    HANDLE taken = nullptr;    // set once the holder holds the lock, or failed to
    HANDLE release = nullptr;  // set to let it go
    int32 code = 0;
};
tLockHolder* gHolder = nullptr;  // under gHolderLock
SRWLOCK gHolderLock = SRWLOCK_INIT;

DWORD WINAPI holdStoreLock(void* context) {
    tLockHolder& h = *static_cast<tLockHolder*>(context);
    try {
        tStoreLock lock;
        h.code = lock.held() ? 0 : lock.failure().code;
        SetEvent(h.taken);
        if (lock.held()) WaitForSingleObject(h.release, INFINITE);
    } catch (...) {
        h.code = kVQFrameErrorOutOfMemory;
        SetEvent(h.taken);
    }
    return 0;
}

void releaseHolder() {
    tLockHolder* h = gHolder;
    gHolder = nullptr;
    if (!h) return;
    SetEvent(h->release);
    WaitForSingleObject(h->thread, INFINITE);
    CloseHandle(h->thread);
    CloseHandle(h->taken);
    CloseHandle(h->release);
    delete h;
}

}  // namespace

extern "C" {

int32 vqsimConfigStoreSetDirectory(const char* directory) {
    std::wstring dir;
    if (!ansiToWide(directory, dir)) return kVQFrameErrorConfigStoreAccess;
    AcquireSRWLockExclusive(&gConfigLock);
    int32 code = 0;
    try {
        if (!gDirectoryOverride) gDirectoryOverride = new std::wstring();
        *gDirectoryOverride = dir;
    } catch (...) {
        code = kVQFrameErrorOutOfMemory;
    }
    ReleaseSRWLockExclusive(&gConfigLock);
    return code;
}

int32 vqsimConfigStorePath(char* buffer, uInt32 size) {
    if (!buffer || size == 0) return kVQFrameErrorNullOutputPointer;
    std::wstring dir;
    AcquireSRWLockShared(&gConfigLock);
    dir = storeDirectory();
    ReleaseSRWLockShared(&gConfigLock);
    if (dir.empty()) return kVQFrameErrorConfigStoreAccess;
    std::wstring path = storePath(dir);
    int n = WideCharToMultiByte(CP_ACP, 0, path.c_str(), int(path.size()), buffer, int(size - 1), nullptr, nullptr);
    buffer[n > 0 ? n : 0] = 0;
    return 0;
}

void vqsimConfigStoreReset(void) {
    AcquireSRWLockExclusive(&gHolderLock);
    releaseHolder();
    ReleaseSRWLockExclusive(&gHolderLock);
    AcquireSRWLockExclusive(&gConfigLock);
    gLockWait = kDefaultLockWait;
    gFailedWrites = 0;
    ReleaseSRWLockExclusive(&gConfigLock);
    try {
        tStoreLock lock;  // deleted also when another program holds it: test control
        if (lock.directory().empty()) return;
        DeleteFileW(lock.file().c_str());
        DeleteFileW((lock.file() + kTemporarySuffix).c_str());
    } catch (...) {
    }
}

void vqsimClearSavedConfigurations(void) { vqsimConfigStoreReset(); }

int32 vqsimStoreSavedTask(const char* name, const char* channels, int32 timingMode, float64 rate,
                          uInt64 sampsPerChan) {
    tEntry entry;
    entry.kind = kEntryTask;
    if (!ansiToWide(name, entry.name) || entry.name.empty() || !ansiToWide(channels, entry.task.channelString))
        return kVQFrameErrorSavedItemNotFound;
    entry.task.timing.mode = timingMode;
    entry.task.timing.rate = rate;
    entry.task.timing.sampsPerChan = sampsPerChan;
    return storeEntry(entry);
}

void vqsimConfigStoreFailWrites(int32 count) {
    AcquireSRWLockExclusive(&gConfigLock);
    gFailedWrites = count;
    ReleaseSRWLockExclusive(&gConfigLock);
}

void vqsimConfigStoreLockWait(uInt32 milliseconds) {
    AcquireSRWLockExclusive(&gConfigLock);
    gLockWait = milliseconds == INFINITE ? INFINITE - 1 : milliseconds;  // always bounded
    ReleaseSRWLockExclusive(&gConfigLock);
}

int32 vqsimConfigStoreHoldLock(int32 hold) {
    AcquireSRWLockExclusive(&gHolderLock);
    releaseHolder();
    int32 code = 0;
    if (hold) {
        tLockHolder* h = new (std::nothrow) tLockHolder();
        if (h) {
            h->taken = CreateEventW(nullptr, TRUE, FALSE, nullptr);
            h->release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
            h->thread = h->taken && h->release ? CreateThread(nullptr, 0, holdStoreLock, h, 0, nullptr) : nullptr;
        }
        if (!h || !h->thread) {
            if (h && h->taken) CloseHandle(h->taken);
            if (h && h->release) CloseHandle(h->release);
            delete h;
            code = kVQFrameErrorOutOfMemory;
        } else {
            WaitForSingleObject(h->taken, INFINITE);
            gHolder = h;
            code = h->code;
            if (code) releaseHolder();
        }
    }
    ReleaseSRWLockExclusive(&gHolderLock);
    return code;
}

int32 vqsimStoreGlobalChannel(const char* name) {
    tEntry entry;
    entry.kind = kEntryChannel;
    if (!ansiToWide(name, entry.name) || entry.name.empty()) return kVQFrameErrorSavedItemNotFound;
    return storeEntry(entry);
}
}

void nVQTASKSVC100::resetConfigStore() {
    AcquireSRWLockExclusive(&gHolderLock);
    releaseHolder();  // no store lock held by test control
    ReleaseSRWLockExclusive(&gHolderLock);
    AcquireSRWLockExclusive(&gConfigLock);
    if (gDirectoryOverride) gDirectoryOverride->clear();
    gFailedWrites = 0;
    gLockWait = kDefaultLockWait;
    ReleaseSRWLockExclusive(&gConfigLock);
}
