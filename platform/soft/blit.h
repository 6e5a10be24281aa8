// The pixel loops of the display device: fills, copies and colour-keyed copies of rectangles
// between pixel stores of the same depth. Callers have checked the rectangles; rows are pitch
// bytes apart. Source and destination must not overlap (copy through a buffer when they do).
#pragma once

#include <cstdint>

// Fills width x height pixels of bytesPerPixel bytes with value.
void FillPixels(uint8_t* dest, int32_t destPitch, int32_t width, int32_t height,
                uint32_t bytesPerPixel, uint32_t value);

// Copies width x height pixels.
void CopyPixels(uint8_t* dest, int32_t destPitch, const uint8_t* source, int32_t sourcePitch,
                int32_t width, int32_t height, uint32_t bytesPerPixel);

// Copies the pixels whose colour bits (value & colorBits) lie outside low..high; the others
// leave the destination as it was.
void CopyKeyedPixels(uint8_t* dest, int32_t destPitch, const uint8_t* source,
                     int32_t sourcePitch, int32_t width, int32_t height,
                     uint32_t bytesPerPixel, uint32_t colorBits, uint32_t low, uint32_t high);
