// Reduces a picture to a palette of at most 256 colours, for the 8- and 4-bit pictures.
//
// Median cut over the picture's colours, weighted by how often each occurs, then every pixel is
// mapped to its nearest palette colour after an optional ordered dither. Pure black can be kept
// as its own entry 0 (the transparent colour of keyed pictures) while no other pixel maps to it.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/make_assets/canvas.h"

struct IndexedImage {
    int width = 0, height = 0;
    std::vector<uint8_t> palette;  // 3 bytes per entry, red, green, blue
    std::vector<uint8_t> index;    // one entry per pixel, top row first
};

// At most `colours` entries. With keepBlack, entry 0 is pure black and only pure black pixels use
// it. dither is the ordered dither's amplitude in 8-bit steps (0: none).
IndexedImage Quantise(const Rgb8Image& image, int colours, bool keepBlack, double dither);

// The pixels an indexed picture shows.
Rgb8Image Expand(const IndexedImage& image);
