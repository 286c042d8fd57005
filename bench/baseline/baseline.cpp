// The baselines of the benchmarks, exported from a DLL of their own so that
// each is a real call across a module boundary.
#include <windows.h>
#include <stdint.h>
#include <string.h>

#include <new>

static volatile LONG gCount = 0;

// An exported function that does one interlocked increment and decrement, as
// the uncontended task lock does.
extern "C" __declspec(dllexport) int benchBareCall(void* task) {
    InterlockedIncrement(&gCount);
    InterlockedDecrement(&gCount);
    return task ? 0 : -1;
}

// An exported function that touches nothing shared, so threads never wait
// for each other in it.
extern "C" __declspec(dllexport) int benchEmptyCall(void* task) { return task ? 0 : -1; }

// ---- The floor: the least a property get must do ----
// A capture-switch check, the handle found in an open-addressing table, the
// task's lock taken and given back, "" as every channel of the task, the
// attribute's slot found through an index of identifiers, the value of every
// channel agreed and copied out. Each task lives in cache lines of its own.
namespace {

constexpr size_t kFloorAttributes = 162;  // as many as an analog input channel carries
constexpr size_t kFloorIndex = 512;       // a power of two, at most a third full
constexpr size_t kFloorChannels = 4;

struct alignas(128) tFloorChannel {
    double values[kFloorAttributes];
};

struct alignas(128) tFloorTask {
    volatile LONG lock = 0;
    size_t channelCount = 0;
    tFloorChannel* channels[kFloorChannels] = {};
    uint64_t index[kFloorIndex] = {};  // identifier (high half), slot + 1 (low half); 0 is empty
};

constexpr size_t kFloorHandles = 64;  // a power of two
void* volatile gFloorHandles[kFloorHandles] = {};
volatile LONG gFloorCapture = 0;

size_t handleHome(const void* handle) {
    return size_t((uint64_t(uintptr_t(handle)) * 0x9E3779B97F4A7C15ull) >> 32) & (kFloorHandles - 1);
}
size_t idHome(uint32_t id) { return size_t(id * 2654435761u) & (kFloorIndex - 1); }

tFloorTask* findFloorTask(const void* handle) {
    for (size_t at = handleHome(handle);; at = (at + 1) & (kFloorHandles - 1)) {
        void* slot = gFloorHandles[at];
        if (!slot) return nullptr;
        if (slot == handle) return static_cast<tFloorTask*>(slot);
    }
}

int32_t floorSlot(const tFloorTask& t, uint32_t id) {
    for (size_t at = idHome(id);; at = (at + 1) & (kFloorIndex - 1)) {
        const uint64_t entry = t.index[at];
        if (entry == 0) return -1;
        if (uint32_t(entry >> 32) == id) return int32_t(uint32_t(entry) - 1);
    }
}

}  // namespace

// A floor task with one channel whose attributes firstID, firstID + 1, ...
// hold value; NULL when there is no room left. Never freed.
extern "C" __declspec(dllexport) void* benchFloorCreateTask(uint32_t firstID, double value) {
    tFloorTask* t = new (std::nothrow) tFloorTask;
    tFloorChannel* c = new (std::nothrow) tFloorChannel;
    if (!t || !c) return nullptr;
    t->channels[t->channelCount++] = c;
    for (size_t i = 0; i < kFloorAttributes; ++i) {
        c->values[i] = value;
        const uint32_t id = firstID + uint32_t(i);
        size_t at = idHome(id);
        while (t->index[at]) at = (at + 1) & (kFloorIndex - 1);
        t->index[at] = (uint64_t(id) << 32) | uint64_t(i + 1);
    }
    size_t at = handleHome(t);
    size_t probes = 0;
    while (gFloorHandles[at]) {
        if (++probes == kFloorHandles / 2) return nullptr;
        at = (at + 1) & (kFloorHandles - 1);
    }
    gFloorHandles[at] = t;
    return t;
}

// The get: 0, or -1 for an unknown handle, a channel list other than "", an
// unknown attribute, a NULL output or values that differ between channels.
extern "C" __declspec(dllexport) int benchFloorGet(void* task, const char* channel, uint32_t id, double* value) {
    if (gFloorCapture) return -1;  // a capturing call would record its parameters here
    tFloorTask* t = findFloorTask(task);
    if (!t || !value) return -1;
    while (InterlockedCompareExchange(&t->lock, 1, 0) != 0) YieldProcessor();
    int code = -1;
    if (!channel || !*channel) {  // every channel of the task
        const int32_t slot = floorSlot(*t, id);
        if (slot >= 0 && t->channelCount) {
            const double first = t->channels[0]->values[slot];
            bool agreed = true;
            for (size_t i = 1; i < t->channelCount; ++i) agreed = agreed && t->channels[i]->values[slot] == first;
            if (agreed) {
                memcpy(value, &first, sizeof first);
                code = 0;
            }
        }
    }
    InterlockedExchange(&t->lock, 0);
    return code;
}
