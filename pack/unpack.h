// The block decoder of compressed pack entries, and the checksum that guards a block's result.
//
// A block is "QZ", the unpacked size N, a checksum (0 for none) and a bit stream of 32-bit
// little-endian words read from bit 31 down. The decoder stays inside both buffers whatever the
// block holds: a damaged block yields 0. Keep in step with the packer (pack/pack_writer.cpp).
#pragma once

#include <cstdint>

// Size of the block header: magic, unpacked size, checksum.
constexpr uint32_t BlockHeaderSize = 10;

// What a long match's stored length leaves out, by its distance: the shortest match worth its
// bits at that distance.
constexpr uint32_t BlockLengthBonus(uint64_t distance) {
    if (distance <= 127) return 4;
    if (distance <= 638) return 0;
    if (distance <= 14334) return 1;
    if (distance <= 65535) return 2;
    return 3;
}

// Decodes the block of sourceSize bytes at source into destination, which has room for
// destinationSize bytes. Returns the number of bytes written; 0 for a null pointer, a wrong
// magic, a mismatching checksum, or a block that is damaged (it would read past its source,
// write past N or the destination, copy from distance 0 or from before the output, set an offset
// width of 0 or above 31, or use a literal before its width is set). Bytes written before a
// failure stay in the destination; nothing outside the buffers is read or written.
uint32_t UnpackBlock(const uint8_t* source, uint32_t sourceSize, uint8_t* destination,
                     uint32_t destinationSize);

// The checksum of size bytes: 0 below 4 bytes; otherwise every whole little-endian word, and one
// more overlapping word ending at the last byte when size is not a multiple of 4, folded in as
// sum += w; sum ^= rotl(w, 1) + 1.
uint32_t BlockChecksum(const uint8_t* data, uint32_t size);
