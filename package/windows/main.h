// The package event dispatcher and the module event handler.
#pragma once
#include "vqtypes.h"

// The package events the entry point turns the system's notifications into.
enum tPackageEvent : int32 {
    kPackageModuleAttach = 0,
    kPackageModuleDetach = 1,
    kPackageProcessAttach = 2,
    kPackageProcessDetach = 3,
    kPackageThreadAttach = 4,
    kPackageThreadDetach = 5,
};

// Handles one package event; negative when an attach failed.
int32 mkMain(int32 event);
