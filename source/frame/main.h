// The package event dispatcher and the module event handler.
#pragma once
#include "vqtypes.h"

// Package events: 0 module attach, 1 module detach, 2 process attach,
// 3 process detach, 4 thread attach, 5 thread detach.
int32 mkMain(int32 event);
