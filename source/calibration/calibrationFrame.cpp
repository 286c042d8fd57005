// The string step's secret conversion: a password in the ANSI code page
// into a wide string, without leaving a copy of it in freed memory.
#include "calibrationFrame.h"

#include "cstatusrecord.h"
#include "vqplat.h"

#include <windows.h>

#include <string.h>

namespace nVQCBIND100 {

namespace {

// A block of the platform allocator that is zeroed before it is freed.
class tWipedBlock {
public:
    explicit tWipedBlock(size_t units) : units_(units) {
        data_ = static_cast<wchar_t*>(_memNewUsingCRT(units * sizeof(wchar_t), 0, nullptr));
    }
    ~tWipedBlock() {
        if (data_) {
            SecureZeroMemory(data_, units_ * sizeof(wchar_t));
            _memDelete(data_);
        }
    }
    tWipedBlock(const tWipedBlock&) = delete;
    tWipedBlock& operator=(const tWipedBlock&) = delete;
    wchar_t* data() const { return data_; }

private:
    wchar_t* data_;
    size_t units_;
};

}  // namespace

void secretToWideString(const char* text, tCaseInsensitiveBasicString& wide, size_t& held, tStatus2& status) {
    if (status.isFatal()) return;
    if (!text || !*text) {
        wide.clear();
        return;
    }
    withCStatusRecord(status, [&](tCStatusRecord& record) {
        // The count includes the terminator.
        const int count = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
        if (count <= 0) {
            setCStatusRecord(record, nRaiseSite::kMeasureWide);  // as every conversion to wide strings
            return;
        }
        tWipedBlock block{size_t(count)};
        // The wide string takes its room before it holds the secret, so it is never moved to a larger buffer.
        if (!block.data() || !wide.reserve(size_t(count))) {
            setCStatusRecord(record, nRaiseSite::kAllocateWide);
            return;
        }
        if (MultiByteToWideChar(CP_ACP, 0, text, -1, block.data(), count) <= 0) block.data()[0] = 0;
        block.data()[count - 1] = 0;
        const size_t length = wcslen(block.data());
        wide.assign(block.data(), length);
        held = length;
    });
}

void wipeWideString(tCaseInsensitiveBasicString& wide, size_t held) {
    if (wide.data()) SecureZeroMemory(wide.data(), (held + 1) * sizeof(wchar_t));
    wide.clear();
}

}  // namespace nVQCBIND100
