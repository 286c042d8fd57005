// The exports of the baseline DLL (bench/baseline).
#pragma once
#include <stdint.h>

extern "C" {
__declspec(dllimport) int benchBareCall(void* task);
__declspec(dllimport) int benchEmptyCall(void* task);
__declspec(dllimport) void* benchFloorCreateTask(uint32_t firstID, double value);
__declspec(dllimport) int benchFloorGet(void* task, const char* channel, uint32_t id, double* value);
}
