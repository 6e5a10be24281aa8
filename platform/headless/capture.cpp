// Frame capture of the headless backend: presented frames as PNG files (8-bit RGB), so that
// scenario tests and people can look at what the game showed; the same bytes on every build.
// Each frame is written aside and renamed into the folder, so that nothing already under its
// name (a link to elsewhere, a folder, a device) is written through.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/additions/file_output.h"
#include "platform/backend.h"
#include "platform/headless/backend.h"
#include "platform/headless/headless.h"
#include "platform/headless/png_encoder.h"
#include "platform/soft/display/pixel_format.h"

namespace {

struct CaptureSettings {
    std::string folder;
    int descriptor = -1;  // the folder, opened once
    int32_t every = 0;
};

CaptureSettings& Capture() {
    static CaptureSettings settings;
    return settings;
}

// Empty when written, else why not.
std::string WritePng(int folder, const std::string& name, const PresentedFrame& frame) {
    std::vector<uint8_t> rows(static_cast<size_t>(frame.width) * 3 *
                              static_cast<size_t>(frame.height));
    for (int32_t y = 0; y < frame.height; ++y)
        FrameRowToRgb(frame, y, rows.data() + static_cast<size_t>(frame.width) * 3 *
                                                  static_cast<size_t>(y));
    std::vector<uint8_t> png = EncodePng(rows, frame.width, frame.height);
    OutputFile output;
    bool written = BeginOutput(output, folder, name) &&
                   WriteOutput(output, png.data(), png.size()) && FinishOutput(output);
    AbandonOutput(output);
    return written ? "" : output.error;
}

}  // namespace

void ResetCapture() {
    if (Capture().descriptor >= 0) close(Capture().descriptor);
    Capture() = CaptureSettings{};
}

bool HeadlessSetCapture(const char* dir, int32_t every) {
    ResetCapture();
    if (!dir || every < 1) return true;
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error || !std::filesystem::is_directory(dir, error)) {
        std::string reason = error ? error.message() : std::strerror(ENOTDIR);
        std::fprintf(stderr, "capture: cannot make the folder %s: %s\n", dir, reason.c_str());
        HeadlessOutputFailed();
        return false;
    }
    int descriptor = OpenOutputFolder(dir);
    if (descriptor < 0) {
        std::fprintf(stderr, "capture: cannot open the folder %s: %s\n", dir, std::strerror(errno));
        HeadlessOutputFailed();
        return false;
    }
    Capture() = CaptureSettings{dir, descriptor, every};
    return true;
}

void CaptureFrame(const PresentedFrame& frame, int32_t number) {
    CaptureSettings& settings = Capture();
    if (settings.every < 1 || number % settings.every != 0) return;
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", static_cast<int>(number));
    std::string reason = WritePng(settings.descriptor, name, frame);
    if (!reason.empty()) {
        // The capture ends here, so that the frames kept are every one up to this pass.
        std::fprintf(stderr, "capture: cannot write %s/%s: %s\n", settings.folder.c_str(), name,
                     reason.c_str());
        HeadlessOutputFailed();
        ResetCapture();
    }
}
