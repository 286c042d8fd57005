/* Loads the driver library and prints its version. */
#include <stdio.h>
#include <windows.h>

#include "vqcbind.h"

int main(void) {
    char path[MAX_PATH];
    HMODULE module = LoadLibraryA("vqcbindu.dll");
    if (!module) {
        fprintf(stderr, "vqcbindu.dll could not be loaded (error %lu)\n", (unsigned long)GetLastError());
        return 1;
    }
    GetModuleFileNameA(module, path, MAX_PATH);
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &handle);
    char* info = size ? (char*)malloc(size) : NULL;
    char* version = NULL;
    UINT length = 0;
    if (info && GetFileVersionInfoA(path, 0, size, info) &&
        VerQueryValueA(info, "\\StringFileInfo\\040904b0\\ProductVersion", (void**)&version, &length) && version) {
        printf("vqcbindu.dll version %s\n", version);
    } else {
        printf("vqcbindu.dll loaded; no version information\n");
    }
    free(info);
    FreeLibrary(module);
    return 0;
}
