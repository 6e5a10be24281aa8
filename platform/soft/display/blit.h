// The pixel loops of the display device: fills, copies and colour-keyed copies of rectangles
// between pixel stores of the same depth. Callers have checked the rectangles; rows are pitch
// bytes apart. Source and destination must not overlap (copy through a buffer when they do).
//
// Marks note which parts of a surface's rows changed, so that a later copy can restore just
// those: one byte per 64 bytes of a row (part c covers row bytes 64c .. 64c + 63, counted from
// the row's start), 1 where the part may have changed. A row of marks has one byte to spare
// after its last part.
#pragma once

#include <cstdint>

// Fills width x height pixels of bytesPerPixel bytes with value.
void FillPixels(uint8_t* dest, int32_t destPitch, int32_t width, int32_t height,
                uint32_t bytesPerPixel, uint32_t value);

// Copies width x height pixels.
void CopyPixels(uint8_t* dest, int32_t destPitch, const uint8_t* source, int32_t sourcePitch,
                int32_t width, int32_t height, uint32_t bytesPerPixel);

// Copies the pixels whose colour bits (value & colorBits) lie outside low..high; the others
// leave the destination as it was. With marks (the rectangle's first row of marks, marksPitch
// bytes per row; firstByte is where the rectangle starts within its rows), the parts that
// received a pixel are marked.
void CopyKeyedPixels(uint8_t* dest, int32_t destPitch, const uint8_t* source,
                     int32_t sourcePitch, int32_t width, int32_t height,
                     uint32_t bytesPerPixel, uint32_t colorBits, uint32_t low, uint32_t high,
                     uint8_t* marks = nullptr, int32_t marksPitch = 0, int32_t firstByte = 0);

// The kinds of vector code the 32-bit keyed copy comes in; CopyKeyedPixels runs the best one
// the processor has. For tests: whether the processor has a kind, and the copy (32-bit pixels,
// one key) run with it.
enum class VectorKind { Plain, Avx2, Avx512 };
bool HasVectorKind(VectorKind kind);
void CopyKeyedPixels32(VectorKind kind, uint8_t* dest, int32_t destPitch, const uint8_t* source,
                       int32_t sourcePitch, int32_t width, int32_t height, uint32_t colorBits,
                       uint32_t key, uint8_t* marks, int32_t marksPitch, int32_t firstByte);

// Marks every part that bytes firstByte .. endByte - 1 of height rows touch.
void MarkRows(uint8_t* marks, int32_t marksPitch, int32_t height, int32_t firstByte,
              int32_t endByte);

// Copies the marked parts of height rows of rowBytes bytes and clears their marks.
void CopyMarkedPixels(uint8_t* dest, int32_t destPitch, const uint8_t* source,
                      int32_t sourcePitch, int32_t rowBytes, int32_t height, uint8_t* marks,
                      int32_t marksPitch);
