// The configuration store of saved tasks, global channels and scales (one
// file, read and written whole under the store lock), and the text forms of a
// task. The file format is described in vqframe_config.h; what a task, a
// channel and a scale save is savedtasks.cpp's.
//
// The store lock is this process's lock and, around it, a named mutex that
// every process using a store takes, so that saves of two programs never
// lose one another's entries. A saved name is only ever data in the file; it
// never becomes part of a path.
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

#include <new>
#include <string>
#include <vector>

namespace nVQTASKSVC100 {
namespace {

enum tEntryKind : int32 { kEntryTask, kEntryChannel, kEntryScale };
const wchar_t* const kKindNames[] = {L"Task", L"Channel", L"Scale"};
const wchar_t kStoreFile[] = L"vqconfig.ini";
const wchar_t kStoreSubfolder[] = L"VqFrame";
const wchar_t kTemporarySuffix[] = L".new";  // the new file, before it replaces the store's

struct tEntry {
    int32 kind = kEntryTask;
    std::wstring name;
    std::wstring author;
    bool allowEditing = false;
    bool allowDeletion = false;
    tSavedTask task;        // tasks
    tSavedChannel channel;  // global channels (no creator: a name only)
    tSavedScale scale;      // scales
};

SRWLOCK gStoreLock = SRWLOCK_INIT;
std::wstring* gDirectoryOverride = nullptr;  // set by test control; CRT memory
HANDLE gStoreMutex = nullptr;                // made on first use, under gStoreLock
int32 gFailedWrites = 0;                     // test control: writes that stop half way

class tStoreLock {
public:
    tStoreLock() {
        AcquireSRWLockExclusive(&gStoreLock);
        if (!gStoreMutex) gStoreMutex = CreateMutexW(nullptr, FALSE, L"Local\\VqFrameConfigurationStore");
        // An abandoned mutex is ours as well: the file is whole, as every write replaces it in one step.
        held_ = gStoreMutex && WaitForSingleObject(gStoreMutex, INFINITE) != WAIT_FAILED;
    }
    ~tStoreLock() {
        if (held_) ReleaseMutex(gStoreMutex);
        ReleaseSRWLockExclusive(&gStoreLock);
    }
    tStoreLock(const tStoreLock&) = delete;
    tStoreLock& operator=(const tStoreLock&) = delete;

private:
    bool held_ = false;
};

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

// With the store lock held: the store's directory, or "" when none is known.
std::wstring storeDirectory() {
    if (gDirectoryOverride && !gDirectoryOverride->empty()) return *gDirectoryOverride;
    std::wstring dir = environmentVariable(L"VQFRAME_CONFIG_DIR");
    if (!dir.empty()) return dir;
    std::wstring appData = environmentVariable(L"APPDATA");
    return appData.empty() ? appData : appData + L"\\" + kStoreSubfolder;
}

std::wstring storePath(const std::wstring& dir) { return dir + L"\\" + kStoreFile; }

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

bool setKey(tEntry& e, const std::wstring& key, const std::wstring& value) {
    if (key == L"Name") {
        e.name = value;
    } else if (key == L"Author") {
        e.author = value;
    } else if (key == L"AllowInteractiveEditing") {
        return parseFlag(value, e.allowEditing);
    } else if (key == L"AllowInteractiveDeletion") {
        return parseFlag(value, e.allowDeletion);
    } else if (e.kind == kEntryTask) {
        return readTaskKey(e.task, key, value);
    } else if (e.kind == kEntryChannel) {
        return readChannelKey(e.channel, key, value);
    } else {
        return readScaleKey(e.scale, key, value);
    }
    return true;  // the name or the author
}

bool entryHoldsTogether(const tEntry& e) {
    if (e.name.empty()) return false;
    if (e.kind == kEntryTask) return checkSavedTask(e.task);
    if (e.kind == kEntryChannel) return checkSavedChannel(e.channel);
    return checkSavedScale(e.scale);
}

// Parses sections; false for text that is not a sequence of entries.
bool parseEntries(const std::wstring& text, std::vector<tEntry>& out) {
    out.clear();
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = text.find(L'\n', begin);
        if (end == std::wstring::npos) end = text.size();
        size_t lineEnd = end > begin && text[end - 1] == L'\r' ? end - 1 : end;
        std::wstring line = text.substr(begin, lineEnd - begin);
        begin = end + 1;
        std::wstring bare = trimmed(line, 0, line.size());
        if (bare.empty() || bare[0] == L';') continue;
        if (bare.front() == L'[' && bare.back() == L']') {
            std::wstring kind = trimmed(bare, 1, bare.size() - 1);
            int32 found = -1;
            for (int32 k = 0; k < 3; ++k)
                if (kind == kKindNames[k]) found = k;
            if (found < 0) return false;
            out.emplace_back();
            out.back().kind = found;
            continue;
        }
        size_t equals = line.find(L'=');
        if (out.empty() || equals == std::wstring::npos) return false;
        std::wstring value;
        if (!unescape(line, equals + 1, value) || !setKey(out.back(), trimmed(line, 0, equals), value)) return false;
    }
    for (const tEntry& e : out)
        if (!entryHoldsTogether(e)) return false;
    return true;
}

// ---- The store file ----
bool readFile(const std::wstring& path, std::string& bytes, bool& missing) {
    missing = false;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return false;
    }
    bytes.clear();
    char chunk[4096];
    DWORD got = 0;
    bool ok = true;
    while ((ok = ReadFile(file, chunk, sizeof chunk, &got, nullptr) != 0) && got) bytes.append(chunk, got);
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
int32 loadStore(std::vector<tEntry>& entries) {
    entries.clear();
    std::wstring dir = storeDirectory();
    if (dir.empty()) return kVQFrameErrorConfigStoreAccess;
    std::string bytes;
    bool missing = false;
    if (!readFile(storePath(dir), bytes, missing)) return missing ? 0 : int32(kVQFrameErrorConfigStoreAccess);
    std::wstring text;
    if (!utf8ToWide(bytes.data(), bytes.size(), text) || !parseEntries(text, entries)) return kVQFrameErrorConfigStoreAccess;
    return 0;
}

// With the store lock held: replaces the store's file with entries, in one
// step: the whole text is written to a temporary file beside it and flushed,
// then moved over the old file, so that a program that stops part way leaves
// the old file whole (and its temporary file, which the next write replaces).
int32 writeStore(const std::vector<tEntry>& entries) {
    std::wstring dir = storeDirectory();
    if (dir.empty()) return kVQFrameErrorConfigStoreAccess;
    if (!CreateDirectoryW(dir.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return kVQFrameErrorConfigStoreAccess;
    std::wstring text;
    for (const tEntry& e : entries) appendEntry(text, e);
    std::string bytes;
    if (!wideToUtf8(text, bytes)) return kVQFrameErrorConfigStoreAccess;
    std::wstring path = storePath(dir), temporary = path + kTemporarySuffix;
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return kVQFrameErrorConfigStoreAccess;
    DWORD written = 0;
    if (gFailedWrites > 0) {  // test control: the program stops half way through the write
        --gFailedWrites;
        WriteFile(file, bytes.data(), DWORD(bytes.size() / 2), &written, nullptr);
        CloseHandle(file);
        return kVQFrameErrorConfigStoreAccess;
    }
    bool ok = bytes.size() <= 0xFFFFFFFFu &&
              WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size() &&
              FlushFileBuffers(file);
    ok = CloseHandle(file) && ok;
    if (!ok ||
        !MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temporary.c_str());
        return kVQFrameErrorConfigStoreAccess;
    }
    return 0;
}

tEntry* findEntry(std::vector<tEntry>& entries, int32 kind, const std::wstring& name) {
    for (tEntry& e : entries)
        if (e.kind == kind && sameName(e.name, name)) return &e;
    return nullptr;
}

// Runs body on the store's entries under the store lock; writes them back
// when body returns true and raised nothing. A save refused because the name
// is in use names the name (clash) and the option that replaces it.
template <class Body>
void changeStore(nVQSTATUS100::tStatus2& status, Body body, const std::wstring* clash = nullptr) {
    int32 code = 0;
    try {
        tStoreLock lock;
        std::vector<tEntry> entries;
        code = loadStore(entries);
        if (!code) code = body(entries);
        if (code > 0) code = writeStore(entries);
    } catch (...) {
        code = kVQFrameErrorOutOfMemory;
    }
    if (code == kVQFrameErrorNameInUse && clash) {
        static const wchar_t kOverwrite[] = L" (a save with Orvel_Val_Save_Overwrite in its options replaces it)";
        wchar_t text[128];
        swprintf(text, sizeof text / sizeof text[0], L"%.*ls%ls", int(clash->size() < 60 ? clash->size() : 60),
                 clash->c_str(), kOverwrite);
        VQFRAME_REFUSE(status, tRefusal(code).text(kReportNameInUse, text, wcslen(text)));
        return;
    }
    if (code < 0) VQFRAME_RAISE(status, code);
}
constexpr int32 kWrite = 1;  // a change body's answer: write the entries back

// Stores entry, replacing an entry of the same kind and name only when overwrite is set.
int32 putEntry(std::vector<tEntry>& entries, const tEntry& entry, bool overwrite) {
    if (tEntry* existing = findEntry(entries, entry.kind, entry.name)) {
        if (!overwrite) return kVQFrameErrorNameInUse;
        *existing = entry;
    } else {
        entries.push_back(entry);
    }
    return kWrite;
}

void deleteEntry(int32 kind, const nVQSTRING100::tCaseInsensitiveBasicString& name, nVQSTATUS100::tStatus2& status) {
    changeStore(status, [&](std::vector<tEntry>& entries) -> int32 {
        std::wstring key = wide(name);
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].kind == kind && sameName(entries[i].name, key)) {
                entries.erase(entries.begin() + ptrdiff_t(i));
                return kWrite;
            }
        }
        return kVQFrameErrorSavedItemNotFound;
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
        if (!parseEntries(wide(text), entries) || entries.size() != 1 || entries[0].kind != kEntryTask) {
            VQFRAME_RAISE(status, kVQFrameErrorInvalidConfigText);
            return;
        }
        tEntry& e = entries[0];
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

bool findSavedTask(const nVQSTRING100::tCaseInsensitiveBasicString& name, tSavedTaskConfig& saved,
                   nVQSTATUS100::tStatus2& status) {
    if (anyAllocationFailed({&name}, status)) return false;
    int32 code = kVQFrameErrorSavedItemNotFound;
    try {
        tStoreLock lock;
        std::vector<tEntry> entries;
        int32 loaded = loadStore(entries);
        if (loaded) code = loaded;
        if (tEntry* e = loaded ? nullptr : findEntry(entries, kEntryTask, wide(name))) {
            saved.name.assign(e->name.c_str(), e->name.size());
            saved.task = std::move(e->task);
            code = 0;
        }
    } catch (...) {
        code = kVQFrameErrorOutOfMemory;
    }
    if (code) VQFRAME_RAISE(status, code);
    return code == 0;
}

namespace {

// Runs found on the entry of that kind and name, under the store lock; false
// when there is none, or the store failed (raised).
template <class Found>
bool withSavedEntry(int32 kind, const std::wstring& name, nVQSTATUS100::tStatus2& status, Found found) {
    int32 code = 0;
    bool held = false;
    try {
        tStoreLock lock;
        std::vector<tEntry> entries;
        code = loadStore(entries);
        tEntry* e = code ? nullptr : findEntry(entries, kind, name);
        if (e) found(*e);
        held = e != nullptr;
    } catch (...) {
        code = kVQFrameErrorOutOfMemory;
    }
    if (code) VQFRAME_RAISE(status, code);
    return held && !code;
}

}  // namespace

bool findSavedGlobalChannel(const nVQSTRING100::tCaseInsensitiveBasicString& name, tSavedChannel& out,
                            nVQSTATUS100::tStatus2& status) {
    return withSavedEntry(kEntryChannel, wide(name), status, [&](tEntry& e) { out = std::move(e.channel); });
}

bool findSavedScale(const std::wstring& name, tSavedScale* out, nVQSTATUS100::tStatus2& status) {
    return withSavedEntry(kEntryScale, name, status, [&](tEntry& e) {
        if (out) *out = std::move(e.scale);
    });
}

namespace {
void savedNames(int32 kind, nVQSTRING100::tWideStringVector& names, nVQSTATUS100::tStatus2& status) {
    int32 code = 0;
    try {
        tStoreLock lock;
        std::vector<tEntry> entries;
        code = loadStore(entries);
        names.clear();
        for (const tEntry& e : entries) {
            if (code || e.kind != kind) continue;
            if (!names.push_back(nVQSTRING100::tCaseInsensitiveBasicString(e.name.c_str(), e.name.size())) ||
                names.back().allocationFailed())
                code = kVQFrameErrorOutOfMemory;
        }
    } catch (...) {
        code = kVQFrameErrorOutOfMemory;
    }
    if (code) VQFRAME_RAISE(status, code);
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
    return withSavedEntry(kinds[kind], wide(name), status, [&](tEntry& e) {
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
        status, [&](std::vector<tEntry>& entries) { return putEntry(entries, entry, overwrite != 0); }, &entry.name);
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
    changeStore(status, [&](std::vector<tEntry>& entries) -> int32 {
        const tEntry* source = isCreated ? &created : findEntry(entries, kEntryScale, wide(scaleName));
        if (!source) return kVQFrameErrorSavedItemNotFound;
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
        VQFRAME_RAISE(status, kVQFrameErrorSavedItemNotFound);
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
    try {
        nVQTASKSVC100::tStoreLock lock;
        dir = nVQTASKSVC100::storeDirectory();
    } catch (...) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return;
    }
    if (!directory_.assign(dir.c_str(), dir.size())) VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
}

}  // namespace nVQSVC100

// ---- Test control ----
using namespace nVQTASKSVC100;

namespace {

int32 storeEntry(const tEntry& entry) {
    nVQSTATUS100::tStatus2 local;
    changeStore(local, [&](std::vector<tEntry>& entries) { return putEntry(entries, entry, true); });
    int32 code = local.getCode();
    local.clear();
    return code;
}

}  // namespace

extern "C" {

int32 vqsimConfigStoreSetDirectory(const char* directory) {
    std::wstring dir;
    if (!ansiToWide(directory, dir)) return kVQFrameErrorConfigStoreAccess;
    tStoreLock lock;
    try {
        if (!gDirectoryOverride) gDirectoryOverride = new std::wstring();
        *gDirectoryOverride = dir;
    } catch (...) {
        return kVQFrameErrorOutOfMemory;
    }
    return 0;
}

int32 vqsimConfigStorePath(char* buffer, uInt32 size) {
    if (!buffer || size == 0) return kVQFrameErrorNullOutputPointer;
    tStoreLock lock;
    std::wstring dir = storeDirectory();
    if (dir.empty()) return kVQFrameErrorConfigStoreAccess;
    std::wstring path = storePath(dir);
    int n = WideCharToMultiByte(CP_ACP, 0, path.c_str(), int(path.size()), buffer, int(size - 1), nullptr, nullptr);
    buffer[n > 0 ? n : 0] = 0;
    return 0;
}

void vqsimConfigStoreReset(void) {
    tStoreLock lock;
    std::wstring dir = storeDirectory();
    if (dir.empty()) return;
    DeleteFileW(storePath(dir).c_str());
    DeleteFileW((storePath(dir) + kTemporarySuffix).c_str());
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
    tStoreLock lock;
    gFailedWrites = count;
}

int32 vqsimStoreGlobalChannel(const char* name) {
    tEntry entry;
    entry.kind = kEntryChannel;
    if (!ansiToWide(name, entry.name) || entry.name.empty()) return kVQFrameErrorSavedItemNotFound;
    return storeEntry(entry);
}
}

void nVQTASKSVC100::resetConfigStore() {
    tStoreLock lock;
    if (gDirectoryOverride) gDirectoryOverride->clear();
    gFailedWrites = 0;
}
