// A PNG encoder of our own for captures: 8-bit RGB, every row unfiltered, compressed by a plain
// LZ77 with deflate's fixed Huffman codes. It gives the same bytes on every build (a library's
// choices of filter and compression would not), at a fraction of the size of the raw pixels.
#pragma once

#include <cstdint>
#include <vector>

// The rows (width * 3 bytes each, top first) as a complete PNG file.
std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgbRows, int32_t width, int32_t height);
