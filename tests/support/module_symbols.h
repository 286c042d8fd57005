// The name of the function that holds a code address of a loaded module, read
// from the module file's own symbol table (the COFF symbols the linker keeps
// in the image) and demangled: "nVQSTRING100::tBasicString<wchar_t>::reserve(unsigned long long)".
// An address whose module has no symbol table gives "module+0xoffset".
#pragma once
#include <windows.h>

#include <cxxabi.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A lookup reads a module's file once, keeps its functions sorted by address and then names an
// address by the nearest function start at or below it. The cache lives as long as the object and
// is keyed by module handle, so the handles must keep naming the same modules while it is used.
class tModuleSymbols {
public:
    std::string nameOf(const void* address) {
        HMODULE module = nullptr;
        if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                static_cast<LPCSTR>(address), &module))
            return "?";
        // A module handle is the address the module is loaded at, so the difference is the offset
        // that the table's entries are compared with.
        const uint64_t rva = uint64_t(uintptr_t(address) - uintptr_t(module));
        const std::vector<tFunction>& functions = functionsOf(module);
        // The search finds the first function that starts beyond the address, so the one before it
        // is the match. With starts 0x1000 and 0x1200, offset 0x1150 stops at the second and names
        // the first.
        auto after = std::upper_bound(functions.begin(), functions.end(), rva,
                                      [](uint64_t at, const tFunction& f) { return at < f.rva; });
        // This covers an empty table as well as an address before the first function; stepping
        // back from begin() would be invalid in both.
        if (after == functions.begin()) {
            char text[MAX_PATH + 32];
            snprintf(text, sizeof text, "%s+0x%llx", fileOf(module).c_str(), static_cast<unsigned long long>(rva));
            return text;
        }
        return demangled((after - 1)->name);
    }

private:
    struct tFunction {
        uint64_t rva;
        std::string name;
    };

    static std::string fileOf(HMODULE module) {
        char path[MAX_PATH] = "?";
        GetModuleFileNameA(module, path, sizeof path);
        const char* file = strrchr(path, '\\');
        return file ? file + 1 : path;
    }
    static std::string demangled(const std::string& name) {
        int status = 0;
        char* text = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
        // A name that is not a mangled C++ name gives a nonzero status and is returned as it
        // stands.
        std::string result = status == 0 && text ? text : name;
        free(text);
        return result;
    }

    // The functions of the module file's symbol table, by address.
    const std::vector<tFunction>& functionsOf(HMODULE module) {
        auto found = modules_.find(module);
        if (found != modules_.end()) return found->second;
        // The empty entry is made before the file is read, so a module that fails at a later step
        // is remembered too and its file is not read again.
        std::vector<tFunction>& functions = modules_[module];
        char path[MAX_PATH];
        if (!GetModuleFileNameA(module, path, sizeof path)) return functions;
        FILE* file = fopen(path, "rb");
        if (!file) return functions;
        std::vector<unsigned char> image;
        unsigned char chunk[65536];
        for (size_t n; (n = fread(chunk, 1, sizeof chunk, file)) > 0;) image.insert(image.end(), chunk, chunk + n);
        fclose(file);
        auto at = [&](size_t offset, size_t size) { return offset + size <= image.size() ? &image[offset] : nullptr; };
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(at(0, sizeof(IMAGE_DOS_HEADER)));
        if (!dos) return functions;
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(at(size_t(dos->e_lfanew), sizeof(IMAGE_NT_HEADERS64)));
        if (!nt || nt->Signature != IMAGE_NT_SIGNATURE) return functions;
        const IMAGE_FILE_HEADER& header = nt->FileHeader;
        const auto* sections = reinterpret_cast<const IMAGE_SECTION_HEADER*>(
            at(size_t(dos->e_lfanew) + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) + header.SizeOfOptionalHeader,
               header.NumberOfSections * sizeof(IMAGE_SECTION_HEADER)));
        const size_t symbols = header.PointerToSymbolTable, count = header.NumberOfSymbols;
        if (!sections || !symbols || !at(symbols, count * IMAGE_SIZEOF_SYMBOL)) return functions;
        // The string table follows the last symbol record directly, and long names are offsets
        // from its start.
        const size_t strings = symbols + count * IMAGE_SIZEOF_SYMBOL;
        for (size_t i = 0; i < count; ++i) {
            IMAGE_SYMBOL symbol;
            // The records are packed at IMAGE_SIZEOF_SYMBOL bytes, so they are copied out instead
            // of being read in place at unaligned addresses.
            memcpy(&symbol, &image[symbols + i * IMAGE_SIZEOF_SYMBOL], IMAGE_SIZEOF_SYMBOL);
            // Auxiliary records sit after their symbol and must not be read as symbols: one at
            // index 10 with two of them moves i to 12, and the loop goes on at 13.
            i += symbol.NumberOfAuxSymbols;
            // Section numbers count from 1; zero and negative ones mark symbols that lie in no
            // section.
            if (!ISFCN(symbol.Type) || symbol.SectionNumber <= 0 || symbol.SectionNumber > header.NumberOfSections)
                continue;
            std::string name;
            // A nonzero first half means the name is stored in the record itself, with no
            // terminator when it fills all 8 bytes.
            if (symbol.N.Name.Short) {
                name.assign(reinterpret_cast<const char*>(symbol.N.ShortName),
                            strnlen(reinterpret_cast<const char*>(symbol.N.ShortName), 8));
            } else if (const unsigned char* text = at(strings + symbol.N.Name.Long, 1)) {
                name.assign(reinterpret_cast<const char*>(text),
                            strnlen(reinterpret_cast<const char*>(text), image.size() - (strings + symbol.N.Name.Long)));
            }
            // A symbol's value is relative to its section: 0x234 in a section at 0x1000 becomes
            // 0x1234.
            functions.push_back({uint64_t(sections[symbol.SectionNumber - 1].VirtualAddress) + symbol.Value, name});
        }
        // The binary search in nameOf depends on this order.
        std::sort(functions.begin(), functions.end(),
                  [](const tFunction& a, const tFunction& b) { return a.rva < b.rva; });
        return functions;
    }

    std::map<HMODULE, std::vector<tFunction>> modules_;
};
