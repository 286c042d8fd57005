/* Keeps Wine's desktop up for the length of a test run.
 *
 * The first Wine process that needs the desktop makes Wine start its desktop
 * process, which inherits that process's standard handles and stays until the
 * desktop has had no user for a while. Started behind a test executable, it
 * holds ctest's output pipe open, so ctest waits on it after every executable,
 * or for good on a fresh prefix. ./run starts this program right before ctest,
 * detached from every pipe: the desktop process starts once, with no pipe of
 * ctest's, and stays, since this program uses the desktop until the run stops
 * the Wine server (or its lifetime ends).
 *
 * wine_keeper.exe READY-FILE [SECONDS]: creates READY-FILE once the desktop
 * answers, then waits SECONDS (default 7200) or until the server stops it. */
#include <windows.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const DWORD seconds = argc > 2 ? (DWORD)strtoul(argv[2], NULL, 10) : 7200;
    if (!GetDesktopWindow()) return 1;
    HANDLE ready = CreateFileA(argv[1], GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (ready == INVALID_HANDLE_VALUE) return 1;
    CloseHandle(ready);
    Sleep(seconds * 1000u);
    return 0;
}
