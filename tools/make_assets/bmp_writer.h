// Writes pictures as Windows BMP files in the variants the game's sprite loader reads.
//
// Every variant is stored bottom row first with rows padded to four bytes, behind a 14-byte
// file header and a 40-byte info header. 16-bit pixels are 5-5-5; 4- and 8-bit pictures carry
// their palette; RLE8 uses runs, absolute runs of three or more and an end-of-picture code.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/make_assets/canvas.h"
#include "tools/make_assets/palette.h"

std::vector<uint8_t> EncodeBmp24(const Rgb8Image& image);

// 5-5-5 pixels with an ordered dither; shown receives what the game will show (each 5-bit
// channel c as c << 3). Pure black stays pure black and nothing else becomes it.
std::vector<uint8_t> EncodeBmp16(const Rgb8Image& image, Rgb8Image* shown);

// bits is 4 or 8; rle (8 bits only) run-length codes the rows.
std::vector<uint8_t> EncodeBmpIndexed(const IndexedImage& image, int bits, bool rle);
