#include "vqplat.h"

#include <stdio.h>

void tMKVersion::toString(char* buffer, size_t size) const {
    if (!buffer || size == 0) return;
    static const char kPhase[16] = {'d', 'd', 'd', 'd', 'a', 'a', 'a', 'a', 'b', 'b', 'b', 'b', 'f', 'f', 'f', 'f'};
    uInt32 major = packed_ >> 24, minor = (packed_ >> 20) & 0xF, update = (packed_ >> 16) & 0xF;
    uInt32 phase = (packed_ >> 12) & 0xF, build = packed_ & 0xFFF;
    snprintf(buffer, size, "%u.%u.%u%c%u", major, minor, update, kPhase[phase], build);
}
