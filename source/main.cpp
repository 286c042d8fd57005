#include "main.h"

int32 mkMain(int32) { return 0; }
