// Windows BMP images made in memory, in every variant the sprite loader accepts, and a small
// run-length coder for the 4- and 8-bit run-length variants.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Pixel value at picture column x, row y (row 0 at the top): a palette index for 1, 4 and 8
// bits, the 16-bit value for 16, 0xRRGGBB for 24 and 0xAARRGGBB for 32 bits.
using PixelAt = std::function<uint32_t(int32_t x, int32_t y)>;

struct BmpLayout {
    int32_t width;
    int32_t height;  // as the picture has it; stored negative when topDown
    uint16_t bits;
    uint32_t compression = 0;
    bool topDown = false;
    std::vector<uint32_t> palette = {};  // 0xRRGGBB entries
};

inline void PutU16(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}
inline void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    PutU16(out, at, value & 0xFFFF);
    PutU16(out, at + 2, value >> 16);
}

// The image with the given pixel data (rows as stored) after the headers and palette.
inline std::vector<uint8_t> MakeBmp(const BmpLayout& layout, const std::vector<uint8_t>& data) {
    size_t paletteBytes = layout.palette.size() * 4;
    size_t offset = 14 + 40 + paletteBytes;
    std::vector<uint8_t> image(offset, 0);
    image[0] = 'B';
    image[1] = 'M';
    PutU32(image, 2, static_cast<uint32_t>(offset + data.size()));
    PutU32(image, 10, static_cast<uint32_t>(offset));
    PutU32(image, 14, 40);
    PutU32(image, 18, static_cast<uint32_t>(layout.width));
    PutU32(image, 22, static_cast<uint32_t>(layout.topDown ? -layout.height : layout.height));
    PutU16(image, 26, 1);
    PutU16(image, 28, layout.bits);
    PutU32(image, 30, layout.compression);
    PutU32(image, 34, static_cast<uint32_t>(data.size()));
    PutU32(image, 46, static_cast<uint32_t>(layout.palette.size()));
    for (size_t i = 0; i < layout.palette.size(); ++i) {
        uint32_t c = layout.palette[i];
        image[54 + 4 * i] = static_cast<uint8_t>(c);
        image[54 + 4 * i + 1] = static_cast<uint8_t>(c >> 8);
        image[54 + 4 * i + 2] = static_cast<uint8_t>(c >> 16);
    }
    image.insert(image.end(), data.begin(), data.end());
    return image;
}

// Picture row of stored row r.
inline int32_t PictureRow(const BmpLayout& layout, int32_t r) {
    return layout.topDown ? r : layout.height - 1 - r;
}

// Uncompressed rows, each padded to a multiple of 4 bytes.
inline std::vector<uint8_t> StoredRows(const BmpLayout& layout, const PixelAt& pixel) {
    size_t rowBytes = (static_cast<size_t>(layout.width) * layout.bits + 31) / 32 * 4;
    std::vector<uint8_t> data(rowBytes * static_cast<size_t>(layout.height), 0);
    for (int32_t r = 0; r < layout.height; ++r) {
        uint8_t* row = data.data() + r * rowBytes;
        int32_t y = PictureRow(layout, r);
        for (int32_t x = 0; x < layout.width; ++x) {
            uint32_t v = pixel(x, y);
            switch (layout.bits) {
            case 1: row[x / 8] |= static_cast<uint8_t>((v & 1) << (7 - x % 8)); break;
            case 4: row[x / 2] |= static_cast<uint8_t>((v & 15) << (x % 2 ? 0 : 4)); break;
            case 8: row[x] = static_cast<uint8_t>(v); break;
            case 16:
                row[2 * x] = static_cast<uint8_t>(v);
                row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
                break;
            case 24:
                for (int k = 0; k < 3; ++k) row[3 * x + k] = static_cast<uint8_t>(v >> (8 * k));
                break;
            default:
                for (int k = 0; k < 4; ++k) row[4 * x + k] = static_cast<uint8_t>(v >> (8 * k));
            }
        }
    }
    return data;
}

// Run-length rows (8 or 4 bits): each row as encoded runs of equal indices (at most 254
// pixels, so that 4-bit pairs stay whole), rows ended by 0 0, the image by 0 1.
inline std::vector<uint8_t> RunLengthRows(const BmpLayout& layout, const PixelAt& pixel) {
    std::vector<uint8_t> data;
    for (int32_t r = 0; r < layout.height; ++r) {
        int32_t y = PictureRow(layout, r);
        for (int32_t x = 0; x < layout.width;) {
            uint32_t v = pixel(x, y);
            int32_t n = 1;
            while (x + n < layout.width && n < 254 && pixel(x + n, y) == v) ++n;
            data.push_back(static_cast<uint8_t>(n));
            data.push_back(static_cast<uint8_t>(layout.bits == 4 ? (v << 4 | v) : v));
            x += n;
        }
        data.push_back(0);
        data.push_back(0);
    }
    data.push_back(0);
    data.push_back(1);
    return data;
}

inline std::vector<uint8_t> MakeBmp(const BmpLayout& layout, const PixelAt& pixel) {
    bool runLength = layout.compression != 0 && layout.bits <= 8;
    return MakeBmp(layout, runLength ? RunLengthRows(layout, pixel) : StoredRows(layout, pixel));
}
