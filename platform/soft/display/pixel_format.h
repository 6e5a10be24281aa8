// Pixel formats of surfaces: 8-bit palette indices or 16-, 24- and 32-bit RGB given by masks,
// and the conversion of colours into and out of them. Shared by blits, text, the 3D device and
// the backends' presentation.
#pragma once

#include <cstdint>

#include "platform/backend.h"
#include "platform/backend_calls.h"

struct PixelFormat {
    uint32_t bitCount;  // 8, 16, 24 or 32
    uint32_t redMask;   // all masks 0 for palette indices
    uint32_t greenMask;
    uint32_t blueMask;
    uint32_t alphaMask;

    uint32_t BytesPerPixel() const { return bitCount / 8; }
    bool Indexed() const { return bitCount == 8; }
    // The bits that make a pixel's colour: what colour keys compare.
    uint32_t ColorBits() const {
        return Indexed() ? 0xFFu : (redMask | greenMask | blueMask);
    }
};

// The format of the display mode of that depth, with the masks the backend reports.
PixelFormat ModeFormat(uint32_t bitCount);

// Whether the format can be a surface's: 8 bits without masks, or 16, 24 or 32 bits with
// contiguous, non-overlapping masks that fit the bit count.
bool IsUsableFormat(const PixelFormat& format);

// The pixel value of an 8-bit-per-channel colour. Not for indexed formats.
uint32_t PackColor(const PixelFormat& format, uint32_t red, uint32_t green, uint32_t blue,
                   uint32_t alpha);

// The channels of a pixel value, each 0-255; alpha is 255 without an alpha mask.
struct ColorChannels {
    uint32_t red, green, blue, alpha;
};
ColorChannels UnpackColor(const PixelFormat& format, uint32_t value);

// The index of the palette entry nearest to the colour (palette as 0x00RRGGBB values).
uint8_t NearestPaletteIndex(const uint32_t* palette, uint32_t red, uint32_t green,
                            uint32_t blue);

// Reads and writes one pixel of bytesPerPixel bytes (little-endian).
inline uint32_t ReadPixel(const uint8_t* at, uint32_t bytesPerPixel) {
    switch (bytesPerPixel) {
    case 1: return at[0];
    case 2: return uint32_t{at[0]} | uint32_t{at[1]} << 8;
    case 3: return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16;
    default:
        return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 |
               uint32_t{at[3]} << 24;
    }
}

inline void WritePixel(uint8_t* at, uint32_t bytesPerPixel, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    if (bytesPerPixel > 1) at[1] = static_cast<uint8_t>(value >> 8);
    if (bytesPerPixel > 2) at[2] = static_cast<uint8_t>(value >> 16);
    if (bytesPerPixel > 3) at[3] = static_cast<uint8_t>(value >> 24);
}

// FrameRowToRgb, a presented frame's row as RGB, is declared with what the backends may call
// (platform/backend_calls.h).
