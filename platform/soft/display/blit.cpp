// The keyed copies are written as selects (the destination keeps its pixel or takes the
// source's) so that the compiler turns each row into vector blends; the 16-bit rows are built
// for AVX2 as well. The 32-bit keyed copy, the one the game runs several hundred times a frame,
// is written out with AVX-512 and AVX2 masked stores: transparent pixels are neither read from
// nor written to the destination, and the masks give the marks for free. The variant is picked
// once, by what the processor offers, so the binary still runs on any x86-64.
#include "platform/soft/display/blit.h"

#include <algorithm>
#include <cstring>

#include "platform/soft/display/pixel_format.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// Guards the hand-written variants below. Clang is included here, unlike for the clones, because
// these functions need only the target attribute and the intrinsics.
#define SHOOTER_X86_VECTORS 1
#endif

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define SHOOTER_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define SHOOTER_VECTOR_CLONES
#endif

namespace {

// A row is tracked in parts of 64 bytes with one mark byte for each: byte 130 of a row belongs to
// part 2. CopyMarkedPixels later copies whole parts, so a single changed pixel brings its
// neighbours along.
constexpr int32_t PartBytes = 64;
constexpr int32_t PartPixels32 = PartBytes / 4;

using KeyedRows32 = void (*)(uint8_t* dest, int32_t destPitch, const uint8_t* source,
                             int32_t sourcePitch, int32_t width, int32_t height,
                             uint32_t colorBits, uint32_t key, uint8_t* marks,
                             int32_t marksPitch, int32_t firstPixel);

// The reference for the vector variants: same pixels, same marks, but it never touches the spare
// mark byte. A null marks turns the tracking off. The pixels go through memcpy, so neither pointer
// has to be aligned.
void KeyedRows32Plain(uint8_t* dest, int32_t destPitch, const uint8_t* source,
                      int32_t sourcePitch, int32_t width, int32_t height, uint32_t colorBits,
                      uint32_t key, uint8_t* marks, int32_t marksPitch, int32_t firstPixel) {
    for (int32_t y = 0; y < height; ++y, dest += destPitch, source += sourcePitch) {
        for (int32_t i = 0; i < width; ++i) {
            uint32_t pixel;
            std::memcpy(&pixel, source + 4 * i, 4);
            if ((pixel & colorBits) == key) continue;
            std::memcpy(dest + 4 * i, &pixel, 4);
            // dest already points at the rectangle, but marks starts at the beginning of the row,
            // hence firstPixel: with firstPixel 10, pixel i = 6 is column 16 and marks part 1.
            if (marks) marks[(firstPixel + i) / PartPixels32] = 1;
        }
        if (marks) marks += marksPitch;
    }
}

#ifdef SHOOTER_X86_VECTORS

// Marks the parts that the set bits of written (up to 16 pixels from pixel first of the row)
// fall in: at most two, the second one possibly the spare byte.
inline void MarkWritten32(uint8_t* marks, int32_t first, uint32_t written) {
    // Shifts the bits to their place within the first part; the shift is at most 15, so 16 bits
    // still fit in 32. For first 10 and written 0xFF, spread is 0x3FC00: columns 10 to 15 fall in
    // the low half, 16 and 17 in the high half.
    uint32_t spread = written << (first % PartPixels32);
    marks[first / PartPixels32] |= static_cast<uint8_t>((spread & 0xFFFF) != 0);
    // This byte is read and written even when nothing falls in it, so a mark row needs one byte
    // more than it has parts. The OR keeps marks set by earlier copies.
    marks[first / PartPixels32 + 1] |= static_cast<uint8_t>((spread >> 16) != 0);
}

// Handles eight pixels a step and must run only where Has reports AVX2.
__attribute__((target("avx2"))) void KeyedRows32Avx2(uint8_t* dest, int32_t destPitch,
                                                     const uint8_t* source,
                                                     int32_t sourcePitch, int32_t width,
                                                     int32_t height, uint32_t colorBits,
                                                     uint32_t key, uint8_t* marks,
                                                     int32_t marksPitch, int32_t firstPixel) {
    const __m256i bits = _mm256_set1_epi32(static_cast<int>(colorBits));
    const __m256i keys = _mm256_set1_epi32(static_cast<int>(key));
    // Lane numbers to compare with the pixels left in the row: at width 11 the second step has 3
    // left, so lanes 0, 1 and 2 are inside.
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int32_t y = 0; y < height; ++y, dest += destPitch, source += sourcePitch) {
        for (int32_t i = 0; i < width; i += 8) {
            // Lanes past the row's end are neither read nor written.
            __m256i inside = _mm256_cmpgt_epi32(_mm256_set1_epi32(width - i), lanes);
            __m256i pixels =
                _mm256_maskload_epi32(reinterpret_cast<const int*>(source + 4 * i), inside);
            __m256i keyed = _mm256_cmpeq_epi32(_mm256_and_si256(pixels, bits), keys);
            // Inverts keyed and keeps the lanes inside the row. Lanes outside were loaded as zero
            // and would pass as opaque for any key but zero, so without inside the store would run
            // past the row.
            __m256i opaque = _mm256_andnot_si256(keyed, inside);
            _mm256_maskstore_epi32(reinterpret_cast<int*>(dest + 4 * i), opaque, pixels);
            // movemask takes the top bit of each lane, which gives one bit per pixel, the lowest
            // for pixel i; the cast changes only the type.
            if (marks)
                MarkWritten32(marks, firstPixel + i,
                              static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(opaque))));
        }
        if (marks) marks += marksPitch;
    }
}

__attribute__((target("avx512f"))) void KeyedRows32Avx512(uint8_t* dest, int32_t destPitch,
                                                          const uint8_t* source,
                                                          int32_t sourcePitch, int32_t width,
                                                          int32_t height, uint32_t colorBits,
                                                          uint32_t key, uint8_t* marks,
                                                          int32_t marksPitch,
                                                          int32_t firstPixel) {
    const __m512i bits = _mm512_set1_epi32(static_cast<int>(colorBits));
    const __m512i keys = _mm512_set1_epi32(static_cast<int>(key));
    for (int32_t y = 0; y < height; ++y, dest += destPitch, source += sourcePitch) {
        for (int32_t i = 0; i < width; i += 16) {
            // The last step may be short: with 5 pixels left the mask is (1 << 5) - 1 = 0x1F.
            int32_t count = std::min(width - i, 16);
            // Lanes past the row's end are neither read nor written.
            auto inside = static_cast<__mmask16>(count == 16 ? 0xFFFF : (1u << count) - 1);
            __m512i pixels = _mm512_maskz_loadu_epi32(inside, source + 4 * i);
            // Lanes not in inside come out as 0, so the result serves directly as the store mask
            // and as the written bits for the marks.
            __mmask16 opaque =
                _mm512_mask_cmpneq_epi32_mask(inside, _mm512_and_si512(pixels, bits), keys);
            _mm512_mask_storeu_epi32(dest + 4 * i, opaque, pixels);
            if (marks) MarkWritten32(marks, firstPixel + i, opaque);
        }
        if (marks) marks += marksPitch;
    }
}

// Runs during static initialisation by way of KeyedRows32Best, so it sets up the processor data
// itself before asking; doing so again is harmless.
bool Has(VectorKind kind) {
    __builtin_cpu_init();
    switch (kind) {
    case VectorKind::Avx512: return __builtin_cpu_supports("avx512f");
    case VectorKind::Avx2: return __builtin_cpu_supports("avx2");
    default: return true;
    }
}

// Does not check the processor. Ask Has first, since a variant that it lacks would stop the
// program at an illegal instruction.
KeyedRows32 KeyedRowsOf(VectorKind kind) {
    switch (kind) {
    case VectorKind::Avx512: return KeyedRows32Avx512;
    case VectorKind::Avx2: return KeyedRows32Avx2;
    default: return KeyedRows32Plain;
    }
}

#else

// Without the vector variants only Plain is reported, so the pick below falls through to the plain
// loop.
bool Has(VectorKind kind) { return kind == VectorKind::Plain; }
KeyedRows32 KeyedRowsOf(VectorKind) { return KeyedRows32Plain; }

#endif

// The widest comes first, since a processor may offer both and the first match wins.
KeyedRows32 PickKeyedRows32() {
    for (VectorKind kind : {VectorKind::Avx512, VectorKind::Avx2})
        if (Has(kind)) return KeyedRowsOf(kind);
    return KeyedRows32Plain;
}

// Set before main runs. Static initialisers in other source files may come earlier and find it
// null, so they must not make 32-bit keyed copies.
const KeyedRows32 KeyedRows32Best = PickKeyedRows32();

// Sets no marks; CopyKeyedPixels has marked the rectangle before it calls this. The key must
// already be masked with colorBits.
SHOOTER_VECTOR_CLONES
void KeyedRow16(uint16_t* __restrict dest, const uint16_t* __restrict source, int32_t width,
                uint16_t colorBits, uint16_t key) {
    for (int32_t i = 0; i < width; ++i)
        dest[i] = static_cast<uint16_t>(source[i] & colorBits) != key ? source[i] : dest[i];
}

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
        // The range includes both ends. The source bytes are copied, not the masked colour, so
        // bits outside colorBits survive.
        if (color < low || color > high) std::memcpy(dest, source, bytes);
    }
}

}  // namespace

// Sets no marks, and neither does CopyPixels: CopyMarkedPixels passes over what they wrote unless
// MarkRows records the rectangle.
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
        // Every depth other than 1, 2 and 4 is written as three bytes a pixel.
        default:
            for (int32_t x = 0; x < width; ++x) WritePixel(dest + 3 * x, 3, value);
        }
    }
}

void CopyPixels(uint8_t* dest, int32_t destPitch, const uint8_t* source, int32_t sourcePitch,
                int32_t width, int32_t height, uint32_t bytesPerPixel) {
    size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
    for (int32_t y = 0; y < height; ++y, dest += destPitch, source += sourcePitch)
        std::memcpy(dest, source, rowBytes);
}

// dest points at the rectangle's first pixel, marks at the start of the mark row for its first
// line, and firstByte is that pixel's offset in its row. Only the 32-bit single-key path marks
// exactly what it wrote; the others may mark parts that did not change, which costs a copy but
// loses nothing.
void CopyKeyedPixels(uint8_t* dest, int32_t destPitch, const uint8_t* source,
                     int32_t sourcePitch, int32_t width, int32_t height,
                     uint32_t bytesPerPixel, uint32_t colorBits, uint32_t low, uint32_t high,
                     uint8_t* marks, int32_t marksPitch, int32_t firstByte) {
    uint32_t key = low & colorBits;
    bool single = (high & colorBits) == key;
    if (single && bytesPerPixel == 4) {
        KeyedRows32Best(dest, destPitch, source, sourcePitch, width, height, colorBits, key,
                        marks, marksPitch, firstByte / 4);
        return;
    }
    // The other depths mark the whole rectangle.
    if (marks)
        MarkRows(marks, marksPitch, height, firstByte,
                 firstByte + width * static_cast<int32_t>(bytesPerPixel));
    for (int32_t y = 0; y < height; ++y, dest += destPitch, source += sourcePitch) {
        // Three-byte pixels have no row loop of their own, so a single key is passed as a range
        // with equal ends.
        if (!single || bytesPerPixel == 3) {
            KeyedRowRange(dest, source, width, bytesPerPixel, colorBits, key,
                          single ? key : (high & colorBits));
        } else if (bytesPerPixel == 2) {
            KeyedRow16(reinterpret_cast<uint16_t*>(dest),
                       reinterpret_cast<const uint16_t*>(source), width,
                       static_cast<uint16_t>(colorBits), static_cast<uint16_t>(key));
        } else {
            KeyedRow8(dest, source, width, static_cast<uint8_t>(key));
        }
    }
}

bool HasVectorKind(VectorKind kind) { return Has(kind); }

// Runs one chosen variant instead of the best one. Where the processor lacks it, nothing is
// written or marked, so ask HasVectorKind first. The key is masked here because the rows compare
// it with masked pixels.
void CopyKeyedPixels32(VectorKind kind, uint8_t* dest, int32_t destPitch, const uint8_t* source,
                       int32_t sourcePitch, int32_t width, int32_t height, uint32_t colorBits,
                       uint32_t key, uint8_t* marks, int32_t marksPitch, int32_t firstByte) {
    if (!Has(kind)) return;
    KeyedRowsOf(kind)(dest, destPitch, source, sourcePitch, width, height, colorBits,
                      key & colorBits, marks, marksPitch, firstByte / 4);
}

void MarkRows(uint8_t* marks, int32_t marksPitch, int32_t height, int32_t firstByte,
              int32_t endByte) {
    // Without this, an empty span would still mark the part it starts in.
    if (endByte <= firstByte) return;
    // endByte is exclusive: bytes 60 to 130 give parts 0 to 129 / 64 = 2, while an end of 128
    // stops at part 1.
    int32_t first = firstByte / PartBytes, last = (endByte - 1) / PartBytes;
    for (int32_t y = 0; y < height; ++y, marks += marksPitch)
        std::memset(marks + first, 1, static_cast<size_t>(last - first + 1));
}

// Brings dest up to date from source where marks are set, and uses the marks up: each row's are
// cleared once it is copied, ready for the next round.
void CopyMarkedPixels(uint8_t* dest, int32_t destPitch, const uint8_t* source,
                      int32_t sourcePitch, int32_t rowBytes, int32_t height, uint8_t* marks,
                      int32_t marksPitch) {
    // Rounds up, so a row of 100 bytes has two parts, the second only 36 bytes long.
    int32_t parts = (rowBytes + PartBytes - 1) / PartBytes;
    for (int32_t y = 0; y < height;
         ++y, dest += destPitch, source += sourcePitch, marks += marksPitch) {
        for (int32_t part = 0; part < parts; ++part) {
            // Eight parts at a time where none is marked.
            if (part % 8 == 0 && part + 8 <= parts) {
                uint64_t eight;
                std::memcpy(&eight, marks + part, 8);
                if (eight == 0) {
                    // The loop's own increment adds the eighth, which keeps part on a multiple of
                    // 8 for the next test.
                    part += 7;
                    continue;
                }
            }
            if (!marks[part]) continue;
            int32_t at = part * PartBytes;
            if (at + PartBytes <= rowBytes)
                std::memcpy(dest + at, source + at, PartBytes);
            else
                std::memcpy(dest + at, source + at, static_cast<size_t>(rowBytes - at));
        }
        // Clears the spare byte too, so marksPitch must be at least parts + 1; otherwise the next
        // row's first mark would be wiped before it is read.
        std::memset(marks, 0, static_cast<size_t>(parts) + 1);
    }
}
