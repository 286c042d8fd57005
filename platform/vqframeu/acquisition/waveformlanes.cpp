// The waveform writers of waveformlanes.h in 128-, 256- and 512-bit
// registers, and the choice among them: the widest the processor has
// (checked once), or the width test control chose. The 256-bit writers need
// the 256-bit integer adds (AVX2): with AVX alone each add of codes is two
// 128-bit halves put together, a quarter slower than the stores. This file is built
// without floating-point contraction: a value is one multiply and one add,
// whatever the instruction set.
#include "waveformlanes.h"

#include <stdint.h>

#include <atomic>

#include "vqsim.h"

namespace nVQTASKSVC100 {
namespace {

namespace lanes128 {
constexpr uInt32 kLanes = 2;
#include "waveformlanes.inc"
}  // namespace lanes128

#pragma GCC push_options
#pragma GCC target("avx2")
namespace lanes256 {
constexpr uInt32 kLanes = 4;
#include "waveformlanes.inc"
}  // namespace lanes256
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx512f")
namespace lanes512 {
constexpr uInt32 kLanes = 8;
#include "waveformlanes.inc"
}  // namespace lanes512
#pragma GCC pop_options

uInt32 widestRegisterBits() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return 512;
    if (__builtin_cpu_supports("avx2")) return 256;
    return 128;
}

uInt32 widest() {
    static const uInt32 bits = widestRegisterBits();
    return bits;
}

std::atomic<uInt32> gChosenBits{0};  // test control's choice; 0: the widest

}  // namespace

size_t waveformLaneWords(uInt32 n, tWaveformForm form) {
    const size_t a = lanes128::laneWords(n, form), b = lanes256::laneWords(n, form), c = lanes512::laneWords(n, form);
    return a > b ? (a > c ? a : c) : (b > c ? b : c);
}

tWaveformLanes buildWaveformLanes(const tWaveformChannel* channels, uInt32 n, tWaveformForm form, uInt64* words) {
    const uInt32 chosen = gChosenBits.load(std::memory_order_relaxed), bits = chosen ? chosen : widest();
    tWaveformLanes lanes = bits == 512   ? lanes512::buildLanes(channels, n, form, words)
                           : bits == 256 ? lanes256::buildLanes(channels, n, form, words)
                                         : lanes128::buildLanes(channels, n, form, words);
    lanes.registerBits = bits;
    return lanes;
}

void writeWaveformValues(const tWaveformLanes& lanes, void* out, uInt64 scans, uInt64 first) {
    if (lanes.registerBits == 512) return lanes512::writeValues(lanes, out, scans, first);
    if (lanes.registerBits == 256) return lanes256::writeValues(lanes, out, scans, first);
    lanes128::writeValues(lanes, out, scans, first);
}

void writeWaveformCodes(const tWaveformLanes& lanes, void* out, uInt64 scans, uInt64 first) {
    if (lanes.registerBits == 512) return lanes512::writeCodes(lanes, out, scans, first);
    if (lanes.registerBits == 256) return lanes256::writeCodes(lanes, out, scans, first);
    lanes128::writeCodes(lanes, out, scans, first);
}

}  // namespace nVQTASKSVC100

extern "C" int32 vqsimSampleRegisterBits(uInt32 bits) {
    using namespace nVQTASKSVC100;
    if (bits != 0 && bits != 128 && bits != 256 && bits != 512) return -1;
    if (bits > widest()) return -1;
    gChosenBits.store(bits, std::memory_order_relaxed);
    return 0;
}
