// The keyed copy is written as a select (the destination keeps its pixel or takes the source's)
// so that the compiler turns each row into vector blends; the 32-bit and 16-bit rows are built
// for AVX2 as well and picked once at start-up, so the binary still runs on any x86-64.
#include "platform/soft/blit.h"

#include <algorithm>
#include <cstring>

#include "platform/soft/pixel_format.h"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
// Clang defines __GNUC__ as well, so it is excluded by name. Where the macro is empty, the marked
// rows have a single body.
#define SHOOTER_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define SHOOTER_VECTOR_CLONES
#endif

namespace {

// The key must already be masked with colorBits, or no pixel matches it. With colorBits 0x00FFFFFF
// and key 0x00FF00FF, a source pixel 0x80FF00FF counts as keyed and the destination stays; any
// other pixel is copied whole, top byte included.
SHOOTER_VECTOR_CLONES
void KeyedRow32(uint32_t* __restrict dest, const uint32_t* __restrict source, int32_t width,
                uint32_t colorBits, uint32_t key) {
    for (int32_t i = 0; i < width; ++i)
        dest[i] = (source[i] & colorBits) != key ? source[i] : dest[i];
}

SHOOTER_VECTOR_CLONES
void KeyedRow16(uint16_t* __restrict dest, const uint16_t* __restrict source, int32_t width,
                uint16_t colorBits, uint16_t key) {
    for (int32_t i = 0; i < width; ++i)
        dest[i] = static_cast<uint16_t>(source[i] & colorBits) != key ? source[i] : dest[i];
}

// Compares the whole byte with the key; no colour mask is applied here.
void KeyedRow8(uint8_t* __restrict dest, const uint8_t* __restrict source, int32_t width,
               uint8_t key) {
    for (int32_t i = 0; i < width; ++i) dest[i] = source[i] != key ? source[i] : dest[i];
}

// Any depth and a key range: one pixel at a time.
void KeyedRowRange(uint8_t* dest, const uint8_t* source, int32_t width, uint32_t bytes,
                   uint32_t colorBits, uint32_t low, uint32_t high) {
    for (int32_t i = 0; i < width; ++i, dest += bytes, source += bytes) {
        uint32_t value = ReadPixel(source, bytes);
        uint32_t color = value & colorBits;
        // Both ends belong to the key: with 0x10..0x20, 0x20 is skipped and 0x21 is copied. The
        // masked pixel is compared as one number, not channel by channel.
        if (color < low || color > high) std::memcpy(dest, source, bytes);
    }
}

}  // namespace

// Writes width pixels of each row and leaves the bytes between there and the next pitch alone.
void FillPixels(uint8_t* dest, int32_t destPitch, int32_t width, int32_t height,
                uint32_t bytesPerPixel, uint32_t value) {
    for (int32_t y = 0; y < height; ++y, dest += destPitch) {
        switch (bytesPerPixel) {
        case 1: std::memset(dest, static_cast<int>(value & 0xFF), static_cast<size_t>(width)); break;
        case 2: {
            uint16_t pixel = static_cast<uint16_t>(value);
            for (int32_t x = 0; x < width; ++x) std::memcpy(dest + 2 * x, &pixel, 2);
            break;
        }
        case 4: {
            uint32_t* row = reinterpret_cast<uint32_t*>(dest);
            std::fill(row, row + width, value);
            break;
        }
        // Any depth but 1, 2 and 4 lands here and is stepped as three bytes a pixel.
        default:
            for (int32_t x = 0; x < width; ++x) WritePixel(dest + 3 * x, 3, value);
        }
    }
}

// Goes row by row because the two pitches may differ.
void CopyPixels(uint8_t* dest, int32_t destPitch, const uint8_t* source, int32_t sourcePitch,
                int32_t width, int32_t height, uint32_t bytesPerPixel) {
    size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
    for (int32_t y = 0; y < height; ++y, dest += destPitch, source += sourcePitch)
        std::memcpy(dest, source, rowBytes);
}

void CopyKeyedPixels(uint8_t* dest, int32_t destPitch, const uint8_t* source,
                     int32_t sourcePitch, int32_t width, int32_t height,
                     uint32_t bytesPerPixel, uint32_t colorBits, uint32_t low, uint32_t high) {
    // Both ends are masked before they are compared, so low 0x00FF00FF and high 0xFFFF00FF under
    // colorBits 0x00FFFFFF are one key and take the fast rows.
    uint32_t key = low & colorBits;
    bool single = (high & colorBits) == key;
    for (int32_t y = 0; y < height; ++y, dest += destPitch, source += sourcePitch) {
        // Three-byte pixels fit no integer type, so even a single key goes through the range loop,
        // with both ends equal.
        if (!single || bytesPerPixel == 3) {
            KeyedRowRange(dest, source, width, bytesPerPixel, colorBits, key,
                          single ? key : (high & colorBits));
        } else if (bytesPerPixel == 4) {
            KeyedRow32(reinterpret_cast<uint32_t*>(dest),
                       reinterpret_cast<const uint32_t*>(source), width, colorBits, key);
        } else if (bytesPerPixel == 2) {
            KeyedRow16(reinterpret_cast<uint16_t*>(dest),
                       reinterpret_cast<const uint16_t*>(source), width,
                       static_cast<uint16_t>(colorBits), static_cast<uint16_t>(key));
        } else {
            KeyedRow8(dest, source, width, static_cast<uint8_t>(key));
        }
    }
}
