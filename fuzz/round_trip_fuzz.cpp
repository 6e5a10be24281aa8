// Fuzz target: the packer and the block decoder together. Any bytes are packed with PackBlock;
// the block must name their size and checksum, be no bigger than the same bytes as plain
// literals would make it, and decode with both bit readers to exactly those bytes, into room of
// exactly their size and into room far beyond it, where nothing past them may be written.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pack/pack_writer.h"
#include "pack/unpack.h"
#include "tests/support/unpack_sentinel.h"

namespace {

// The packer's parse takes its time over big inputs; this keeps runs quick.
constexpr size_t LargestInput = 1u << 15;
constexpr uint8_t Canary = 0xA5;

uint32_t ReadU32(const uint8_t* at) {
    uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

// Bits of the bytes as literals of 8 bits: the width token, a flag bit and 8 bits per byte, the
// end marker; in whole words, after the header.
size_t PlainLiteralBlockSize(size_t size) {
    const size_t bits = 9 + 9 * size + 12;
    return BlockHeaderSize + (bits + 31) / 32 * 4;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > LargestInput) return 0;
    const uint32_t n = static_cast<uint32_t>(size);
    const std::vector<uint8_t> block = PackBlock(data, n);
    if (block.size() < BlockHeaderSize || block[0] != 'Q' || block[1] != 'Z') std::abort();
    if (ReadU32(&block[2]) != n || ReadU32(&block[6]) != BlockChecksum(data, n)) std::abort();
    if (block.size() > PlainLiteralBlockSize(size)) std::abort();

    const uint32_t stored = static_cast<uint32_t>(block.size());
    std::vector<uint8_t> exact(size);
    if (UnpackBlock(block.data(), stored, exact.data(), n) != n) std::abort();
    if (size && std::memcmp(exact.data(), data, size) != 0) std::abort();
    if (UnpackBlockSentinel(block.data(), stored, exact.data(), n) != n) std::abort();
    if (size && std::memcmp(exact.data(), data, size) != 0) std::abort();

    const size_t room = 2 * size + 4096;
    for (auto unpack : {UnpackBlock, UnpackBlockSentinel}) {
        std::vector<uint8_t> roomy(room, Canary);
        if (unpack(block.data(), stored, roomy.data(), static_cast<uint32_t>(room)) != n)
            std::abort();
        if (size && std::memcmp(roomy.data(), data, size) != 0) std::abort();
        for (size_t i = size; i < room; ++i)
            if (roomy[i] != Canary) std::abort();
    }
    return 0;
}
