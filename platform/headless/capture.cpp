// Frame capture of the headless backend: presented frames as PNG files (8-bit RGB), so that
// scenario tests and people can look at what the game showed.
#include <png.h>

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
#include "platform/soft/pixel_format.h"

namespace {

struct CaptureSettings {
    std::string folder;
    int32_t every = 0;
};

CaptureSettings& Capture() {
    static CaptureSettings settings;
    return settings;
}

struct PngFile {
    std::FILE* file;
    int reason;  // errno of the first write that failed, else 0
};

void WriteBytes(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<PngFile*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, out->file) != length) {
        out->reason = errno;
        png_error(png, "write");
    }
}

void FlushBytes(png_structp png) {
    auto* out = static_cast<PngFile*>(png_get_io_ptr(png));
    if (std::fflush(out->file) != 0) {
        out->reason = errno;
        png_error(png, "flush");
    }
}

// libpng's own messages stay unprinted: the failure is reported with its file and reason.
void Quietly(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

// Encodes the frame into out->file; false when that failed. out lives outside this function,
// so that what the write callbacks store in it is well defined after the jump back.
bool EncodePng(PngFile* out, const PresentedFrame& frame) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Quietly, IgnoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> row(static_cast<size_t>(frame.width) * 3);
    bool written = false;
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_set_write_fn(png, out, WriteBytes, FlushBytes);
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
    return written;
}

// 0 when written, else the errno of what failed (EIO when nothing more is known).
int WritePng(const std::string& path, const PresentedFrame& frame) {
    PngFile out = {std::fopen(path.c_str(), "wb"), 0};
    if (!out.file) return errno;
    bool encoded = EncodePng(&out, frame);
    if (std::fclose(out.file) != 0 && encoded) return errno;
    if (encoded) return 0;
    return out.reason ? out.reason : EIO;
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
