// Platform library (vqplatu.dll): the packed version value that the version
// functions of vqcbindu.dll return. Self-contained: a program that includes
// vqcbindversion.h needs this header and vqtypes.h, nothing else.
// A guard, not #pragma once: the header is found in two folders (this one and
// the public header set), and a program may see both.
#ifndef VQMKVERSION_H
#define VQMKVERSION_H
#include "vqtypes.h"

// A packed version value: major (8 bits), minor (4), update (4), phase (4), build (12).
class VQPLAT_API tMKVersion {
public:
    tMKVersion() : packed_(0) {}
    explicit tMKVersion(uInt32 packed) : packed_(packed) {}
    tMKVersion(uInt32 major, uInt32 minor, uInt32 update, uInt32 phase, uInt32 build)
        : packed_(((major & 0xFFu) << 24) | ((minor & 0xFu) << 20) | ((update & 0xFu) << 16) | ((phase & 0xFu) << 12) |
                  (build & 0xFFFu)) {}
    uInt32 getPacked() const { return packed_; }
    bool operator<(const tMKVersion& o) const { return packed_ < o.packed_; }
    bool operator>(const tMKVersion& o) const { return packed_ > o.packed_; }
    bool operator==(const tMKVersion& o) const { return packed_ == o.packed_; }
    // Writes the text form ("18.5.0f0") into buffer, cut to size - 1 characters.
    void toString(char* buffer, size_t size) const;

private:
    uInt32 packed_;
};

#endif
