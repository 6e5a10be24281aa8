// Blocks written by hand as strings of bits, so that each token of the format can be shown
// apart from the packer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The interleaved gamma code of value (at least 2), as bits.
inline std::string GammaCode(uint32_t value) {
    std::string code;
    int top = 31;
    while (!((value >> top) & 1)) --top;
    for (int bit = top - 1; bit >= 0; --bit) {
        code += ((value >> bit) & 1) ? '1' : '0';
        code += bit > 0 ? '1' : '0';
    }
    return code;
}

// width bits of value, first the most significant.
inline std::string BitsOf(uint32_t value, int width) {
    std::string bits;
    for (int bit = width - 1; bit >= 0; --bit) bits += ((value >> bit) & 1) ? '1' : '0';
    return bits;
}

// A block: "QZ", size, checksum, then the bits ('0' and '1'; anything else is ignored) packed
// from bit 31 of each 32-bit little-endian word down, the last word padded with zeros.
inline std::vector<uint8_t> BlockOfBits(uint32_t size, uint32_t checksum, const std::string& bits) {
    std::vector<uint8_t> block = {'Q', 'Z'};
    for (uint32_t v : {size, checksum})
        for (int i = 0; i < 4; ++i) block.push_back(uint8_t(v >> (8 * i)));
    uint32_t word = 0;
    int count = 0;
    auto flush = [&] {
        for (int i = 0; i < 4; ++i) block.push_back(uint8_t(word >> (8 * i)));
        word = 0;
        count = 0;
    };
    for (char c : bits) {
        if (c != '0' && c != '1') continue;
        word |= uint32_t(c - '0') << (31 - count);
        if (++count == 32) flush();
    }
    if (count > 0) flush();
    return block;
}

// Tokens.
inline const std::string Width8 = "001 0000 0 1";
inline const std::string EndMarker = " 000 0000000 00";
inline std::string Literal8(uint8_t byte) { return " 1 " + BitsOf(byte, 8); }
