// The pixel loops of the 3D device's quick way (see rasterizer.cpp): runs of pixels of one row
// whose texels come from one texture row through a column per pixel, cut out by the colour key
// and blended with constant factors into 32-bit pixels whose channels are whole bytes, each
// byte as the device's general way blends it: (s * fs + d * fd + 127) / 255, at most 255.
// The vector kinds blend 4 pixels at a time (SSE2, which every x86-64 has), or take the texels
// of 8 (AVX2) or 16 (AVX-512) pixels from one window of as many texels and permute them where
// the picture is not shrunk, and gather them where it is.
#pragma once

#include <cstdint>
#include <memory>

// How a texel meets the pixel under it.
struct TexelBlend {
    bool keyed;                     // texels whose colour bits lie in low .. high are cut out
    uint32_t colorBits, low, high;  // low and high within colorBits
    uint32_t sourceBits;            // a texel's bits that go to the target: its colour
    uint32_t sourceAlpha;           // the constant alpha, in the target's alpha byte or 0
    uint32_t destBits;              // the target's colour and alpha bits; the rest become 0
    uint32_t sourceFactor, destFactor;
};

// The kinds of code the runs come in. The vector kinds blend only where sourceFactor +
// destFactor is at most 255 and hand other blends to the plain loop.
enum class TexelKind { Plain, Sse2, Avx2, Avx512 };
// Whether the processor has the kind; the best one it has.
bool HasTexelKind(TexelKind kind);
TexelKind BestTexelKind();

// The texel column of each pixel of a triangle's rows, counted from its left end, and what the
// vector kinds read them by.
class TexelColumns {
public:
    // Room for rows of up to width pixels; false when the memory cannot be had.
    bool Reserve(int32_t width);
    // Where the caller puts the columns, one per pixel.
    int32_t* Columns() { return store.get(); }
    // Works out the windows of count columns for the kind; every column below textureWidth.
    void Plan(TexelKind kind, int32_t count, int32_t textureWidth);

    // For the runs.
    const int32_t* columns = nullptr;
    const int32_t* picks = nullptr;  // per pixel: within its window, or the column to gather
    const int32_t* bases = nullptr;  // per block of pixels: the window's first texel, or -1

private:
    std::unique_ptr<int32_t[]> store;
    int32_t room = 0;
};

// Pixels first .. last of row (counted from the triangle's left end, as the columns are)
// take the texels of texels, the texture's row, by the kind that the columns were planned for.
void BlendTexelRun(TexelKind kind, const TexelBlend& blend, const TexelColumns& columns,
                   uint32_t* row, const uint32_t* texels, int32_t first, int32_t last);
