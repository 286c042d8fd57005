// A loaded module's import slot of one function of another module, turned to
// a function of the test while a tImportSlot lasts: every call the module
// makes to it through its import table then reaches the test's function
// (which may count it and call the original). The module's own code is not
// changed, so that its calls cost what they always do when no test turns one.
#pragma once
#include <windows.h>

#include <string.h>

class tImportSlot {
public:
    // The slot of `symbol`, imported by `module` from `from` (a file name such
    // as "vqframeu.dll", in any case); found() is false when there is none.
    tImportSlot(HMODULE module, const char* from, const char* symbol) : slot_(find(module, from, symbol)) {
        if (slot_) original_ = *slot_;
    }
    ~tImportSlot() {
        if (slot_) write(original_);
    }
    tImportSlot(const tImportSlot&) = delete;
    tImportSlot& operator=(const tImportSlot&) = delete;

    bool found() const { return slot_ != nullptr; }
    void* original() const { return original_; }
    // The module's calls reach `function` from now on.
    void turnTo(void* function) {
        if (slot_) write(function);
    }

private:
    static void** find(HMODULE module, const char* from, const char* symbol) {
        if (!module) return nullptr;
        char* base = reinterpret_cast<char*>(module);
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        if (!imports.VirtualAddress) return nullptr;
        for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name; ++d) {
            if (_stricmp(base + d->Name, from) != 0 || !d->OriginalFirstThunk) continue;
            const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA64*>(base + d->OriginalFirstThunk);
            auto* slots = reinterpret_cast<void**>(base + d->FirstThunk);
            for (size_t i = 0; names[i].u1.AddressOfData; ++i) {
                if (IMAGE_SNAP_BY_ORDINAL64(names[i].u1.Ordinal)) continue;
                const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names[i].u1.AddressOfData);
                if (strcmp(reinterpret_cast<const char*>(byName->Name), symbol) == 0) return &slots[i];
            }
        }
        return nullptr;
    }
    void write(void* function) {
        DWORD was = 0;
        if (!VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &was)) return;
        *slot_ = function;
        VirtualProtect(slot_, sizeof *slot_, was, &was);
    }

    void** slot_;
    void* original_ = nullptr;
};
