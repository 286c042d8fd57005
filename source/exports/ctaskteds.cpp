// TEDS configuration of one physical channel: configure it from a file,
// clear it, write a TEDS image to it from a byte array or from a file. The
// functions name no task and take no lock; reading the file, checking the
// image and reaching the sensor are the framework's.
#include <string>

#include "ctask.h"
#include "cutility.h"
#include "frame.h"
#include "vqcbind.h"
#include "vqframe_config.h"

using namespace nVQCBIND100;

namespace {

// The caller's path as the framework takes it: narrow and unconverted, its
// ends trimmed; -50352 when it cannot be allocated.
void toFilteredPath(const char* filePath, std::string& path, tStatus2& status) {
    if (status.isFatal() || !filePath) return;
    try {
        path = filePath;
    } catch (...) {
        raiseCode(status, kErrorOutOfMemory);
        return;
    }
    nVQTASKSVC100::filterWhiteSpacemb(path, status);
}

// The frame of the four functions: "physicalChannel" captured first, then
// the function's own records; the channel converted and filtered, then the body.
template <class Params, class Body>
int32 tedsFrame(const char* functionName, const char* physicalChannel, Params&& params, Body&& body) {
    return exportFrame(
        functionName, tFrameSite::none(),
        [&](tCapture& capture) {
            capture.paramString("physicalChannel", physicalChannel);
            params(capture);
        },
        [&](tCall& call) {
            tCaseInsensitiveBasicString channel;
            toFilteredWide(physicalChannel, channel, call.status);
            body(channel, call.status);
        });
}

}  // namespace

extern "C" {

int32 OrvelConfigureTEDS(const char physicalChannel[], const char filePath[]) {
    return tedsFrame(
        "OrvelConfigureTEDS", physicalChannel, [&](tCapture& capture) { capture.paramString("filePath", filePath); },
        [&](const tCaseInsensitiveBasicString& channel, tStatus2& status) {
            std::string path;
            toFilteredPath(filePath, path, status);
            nVQTASKSVC100::MAPIConfigureTeds(channel, path, status);
        });
}

int32 OrvelClearTEDS(const char physicalChannel[]) {
    return tedsFrame(
        "OrvelClearTEDS", physicalChannel, [](tCapture&) {},
        [](const tCaseInsensitiveBasicString& channel, tStatus2& status) {
            nVQTASKSVC100::MAPIClearTeds(channel, status);
        });
}

int32 OrvelWriteToTEDSFromArray(const char physicalChannel[], const uInt8 bitStream[], uInt32 arraySize,
                                int32 basicTEDSOptions) {
    return tedsFrame(
        "OrvelWriteToTEDSFromArray", physicalChannel,
        [&](tCapture& capture) {
            capture.paramArray("bitStream", bitStream, arraySize, 1, kTapUInt8Array);
            capture.paramScalar("arraySize", arraySize, kTapUInt32Arg);
            capture.paramScalar("basicTEDSOptions", basicTEDSOptions, kTapInt32Arg);
        },
        [&](const tCaseInsensitiveBasicString& channel, tStatus2& status) {
            // The image must hold arraySize bytes: a missing one is refused
            // before the framework is asked.
            if (!bitStream && arraySize != 0) {
                const tReportItem items[] = {uInt32ReportItem(kKeyArgumentPosition, 2)};
                raiseWithReportItems(status, nRaiseSite::kNullBitStream, items, 1);
                return;
            }
            tVector<uInt8> image;
            if (arraySize != 0 && status.isNotFatal()) {
                if (!image.reserve(arraySize)) {
                    raiseCode(status, kErrorOutOfMemory);
                    return;
                }
                for (uInt32 i = 0; i < arraySize; ++i) image.push_back(bitStream[i]);
            }
            nVQTASKSVC100::MAPIWriteToTeds(channel, std::string(), image, basicTEDSOptions, status);
        });
}

int32 OrvelWriteToTEDSFromFile(const char physicalChannel[], const char filePath[], int32 basicTEDSOptions) {
    return tedsFrame(
        "OrvelWriteToTEDSFromFile", physicalChannel,
        [&](tCapture& capture) {
            capture.paramString("filePath", filePath);
            capture.paramScalar("basicTEDSOptions", basicTEDSOptions, kTapInt32Arg);
        },
        [&](const tCaseInsensitiveBasicString& channel, tStatus2& status) {
            std::string path;
            toFilteredPath(filePath, path, status);
            nVQTASKSVC100::MAPIWriteToTeds(channel, path, tVector<uInt8>(), basicTEDSOptions, status);
        });
}
}
