// The platform library's own counts, kept per thread by the allocator
// (memory.cpp) and read by test control.
#pragma once
#include "vqtypes.h"

// Adds change to the count of live synchronisation objects.
void countSyncObjects(int64 change);
