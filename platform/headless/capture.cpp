// Frame capture of the headless backend: presented frames as PNG files (8-bit RGB), so that
// scenario tests and people can look at what the game showed.
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/backend.h"
#include "platform/headless/headless.h"
#include "platform/soft/pixel_format.h"

namespace {

struct CaptureSettings {
    std::string folder;
    int32_t every = 0;
    bool failureReported = false;
};

CaptureSettings& Capture() {
    static CaptureSettings settings;
    return settings;
}

bool WritePng(const std::string& path, const PresentedFrame& frame) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> row(static_cast<size_t>(frame.width) * 3);
    bool written = false;
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width),
                     static_cast<png_uint_32>(frame.height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int32_t y = 0; y < frame.height; ++y) {
            FrameRowToRgb(frame, y, row.data());
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    return std::fclose(file) == 0 && written;
}

}  // namespace

void ResetCapture() { Capture() = CaptureSettings{}; }

void HeadlessSetCapture(const char* dir, int32_t every) {
    if (!dir || every < 1) {
        ResetCapture();
        return;
    }
    Capture() = CaptureSettings{dir, every, false};
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
}

void CaptureFrame(const PresentedFrame& frame, int32_t number) {
    CaptureSettings& settings = Capture();
    if (settings.every < 1 || number % settings.every != 0) return;
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06d.png", static_cast<int>(number));
    std::string path = settings.folder + name;
    if (!WritePng(path, frame) && !settings.failureReported) {
        // Once per capture: a folder that cannot be written fails every frame alike.
        std::fprintf(stderr, "capture: cannot write %s\n", path.c_str());
        settings.failureReported = true;
    }
}
