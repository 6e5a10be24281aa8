// Frame capture of the headless backend: presented frames as PNG files (8-bit RGB), so that
// scenario tests and people can look at what the game showed; the same bytes on every build.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/backend.h"
#include "platform/headless/headless.h"
#include "platform/headless/png_encoder.h"
#include "platform/soft/display/pixel_format.h"

namespace {

struct CaptureSettings {
    std::string folder;
    int32_t every = 0;
};

CaptureSettings& Capture() {
    static CaptureSettings settings;
    return settings;
}

// 0 when written, else the errno of what failed.
int WritePng(const std::string& path, const PresentedFrame& frame) {
    std::vector<uint8_t> rows(static_cast<size_t>(frame.width) * 3 *
                              static_cast<size_t>(frame.height));
    for (int32_t y = 0; y < frame.height; ++y)
        FrameRowToRgb(frame, y, rows.data() + static_cast<size_t>(frame.width) * 3 *
                                                  static_cast<size_t>(y));
    std::vector<uint8_t> png = EncodePng(rows, frame.width, frame.height);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return errno;
    int reason = std::fwrite(png.data(), 1, png.size(), file) == png.size() ? 0 : errno;
    if (std::fclose(file) != 0 && reason == 0) reason = errno;
    return reason;
}

}  // namespace

void ResetCapture() { Capture() = CaptureSettings{}; }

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
    Capture() = CaptureSettings{dir, every};
    return true;
}

void CaptureFrame(const PresentedFrame& frame, int32_t number) {
    CaptureSettings& settings = Capture();
    if (settings.every < 1 || number % settings.every != 0) return;
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06d.png", static_cast<int>(number));
    std::string path = settings.folder + name;
    if (int reason = WritePng(path, frame)) {
        // The capture ends here, so that the frames kept are every one up to this pass.
        std::fprintf(stderr, "capture: cannot write %s: %s\n", path.c_str(), std::strerror(reason));
        HeadlessOutputFailed();
        ResetCapture();
    }
}
