/*
 * Turns an xwd dump on disk into rows of 0x00RRGGBB pixels. ReadXwd loads the whole file through
 * ReadFileBytes, checks the header fields it relies on, finds where the pixels start, and passes
 * each stored pixel through Channel once for each colour. The image is written only after the
 * checks have passed, so a false return leaves it as it was and puts the reason in error.
 */
#include "tests/xvfb/xwd_image.h"

#include <fstream>
#include <iterator>

namespace {

// The 8-bit value of the channel that mask selects.
uint32_t Channel(uint32_t pixel, uint32_t mask) {
    // Must come first: __builtin_ctz is undefined for 0.
    if (mask == 0) return 0;
    int shift = __builtin_ctz(mask);
    int bits = __builtin_popcount(mask);
    uint32_t value = (pixel & mask) >> shift;
    // Wide channels drop their low bits, narrow ones are scaled so that full stays full: 1023 of
    // 10 bits gives 255, 31 of 5 bits gives 31 * 255 / 31 = 255.
    return bits >= 8 ? value >> (bits - 8) : value * 255 / ((1u << bits) - 1);
}

}  // namespace

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Neither word reader checks the range: the caller must make sure that at + 3 lies inside bytes.
uint32_t BigEndian32(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 |
           uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

uint32_t LittleEndian32(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t{bytes[at + 3]} << 24 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 1]} << 8 | bytes[at];
}

bool ReadXwd(const std::string& path, Image* image, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, &bytes, error)) return false;
    if (bytes.size() < 100) {
        *error = path + ": not an xwd dump";
        return false;
    }
    auto word = [&](int index) { return BigEndian32(bytes, static_cast<size_t>(index) * 4); };
    uint32_t headerSize = word(0), version = word(1), format = word(2);
    uint32_t width = word(4), height = word(5), byteOrder = word(7), bitsPerPixel = word(11);
    uint32_t rowBytes = word(12), red = word(14), green = word(15), blue = word(16);
    uint32_t colours = word(19);
    if (version != 7 || format != 2 || bitsPerPixel != 32 || width == 0 || height == 0 ||
        width > 16384 || height > 16384 || rowBytes < width * 4) {
        *error = path + ": not a 32-bit true-colour xwd dump";
        return false;
    }
    // Summed in 64 bits, so that large header values cannot wrap round and pass the size check
    // below.
    uint64_t pixelsAt = uint64_t{headerSize} + uint64_t{colours} * 12;
    if (pixelsAt + uint64_t{rowBytes} * height > bytes.size()) {
        *error = path + ": cut short";
        return false;
    }
    image->width = static_cast<int32_t>(width);
    image->height = static_cast<int32_t>(height);
    image->rgb.resize(size_t{width} * height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            size_t at = static_cast<size_t>(pixelsAt + uint64_t{rowBytes} * y + x * 4);
            // byteOrder applies to the pixels only; the header words are big-endian either way.
            uint32_t pixel = byteOrder == 0 ? LittleEndian32(bytes, at) : BigEndian32(bytes, at);
            image->rgb[size_t{y} * width + x] =
                Channel(pixel, red) << 16 | Channel(pixel, green) << 8 | Channel(pixel, blue);
        }
    }
    return true;
}
