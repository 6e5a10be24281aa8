// Writes 8-bit RGB pictures as PNG files (see png_writer.h).
#include "tools/make_assets/png_writer.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "tools/make_assets/pack_output.h"

namespace {

void Append(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// libpng's own messages stay unprinted; the caller says what failed.
void Quietly(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

// The PNG file's bytes into *out, which lives outside this function so that it is well defined
// after a jump back; false when libpng failed.
bool EncodePng(const Rgb8Image& image, std::vector<uint8_t>* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Quietly, IgnoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool encoded = false;
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_set_write_fn(png, out, Append, NoFlush);
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height),
                     8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 9);
        png_write_info(png, info);
        for (int y = 0; y < image.height; ++y)
            png_write_row(png, const_cast<png_bytep>(image.At(0, y)));
        png_write_end(png, nullptr);
        encoded = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    return encoded;
}

}  // namespace

bool WritePng(const std::string& path, const Rgb8Image& image) {
    std::vector<uint8_t> bytes;
    if (!EncodePng(image, &bytes)) {
        std::fprintf(stderr, "make-assets: cannot encode %s\n", path.c_str());
        return false;
    }
    return WriteFileBytes(path, bytes);
}
