// The pixels of a PNG file as 8-bit RGB, row by row; empty when it cannot be read.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

inline std::vector<uint8_t> PngPixels(const std::string& path, uint32_t* width = nullptr,
                                      uint32_t* height = nullptr) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    if (width) *width = image.width;
    if (height) *height = image.height;
    return pixels;
}
