// Pack entries that ask for more than any entry of the game needs: headers with any sizes, and
// bombs, blocks of a few hundred bytes that decode to any size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/pack/block_bits.h"

inline void PutEntryHeader(std::vector<uint8_t>& pack, uint32_t unpacked, uint32_t stored) {
    for (uint32_t v : {unpacked, stored})
        for (int i = 0; i < 4; ++i) pack.push_back(uint8_t(v >> (8 * i)));
}

// An entry header with bytes filler bytes behind it, whatever the sizes say.
inline std::vector<uint8_t> EntryWithSizes(uint32_t unpacked, uint32_t stored, size_t bytes) {
    std::vector<uint8_t> entry;
    PutEntryHeader(entry, unpacked, stored);
    entry.resize(entry.size() + bytes, 'x');
    return entry;
}

// An entry of size bytes: start, padded with zeros to a multiple of 256 bytes, in raw runs,
// then one copy from distance 1 that repeats its last byte to the end.
inline std::vector<uint8_t> BombEntry(std::vector<uint8_t> start, uint32_t size) {
    start.resize((start.size() + 255) / 256 * 256);
    std::string bits = Width8;
    for (size_t at = 0; at < start.size(); at += 256) {
        bits += " 001 0000 1 ";
        for (size_t i = at; i < at + 256; ++i) bits += BitsOf(start[i], 8);
        bits += " 0";
    }
    bits += " 01 " + GammaCode(3) + BitsOf(1, 8) + GammaCode(size - uint32_t(start.size()) - 4);
    bits += EndMarker;
    const std::vector<uint8_t> block = BlockOfBits(size, 0, bits);
    std::vector<uint8_t> entry;
    PutEntryHeader(entry, size, uint32_t(block.size()));
    entry.insert(entry.end(), block.begin(), block.end());
    return entry;
}
