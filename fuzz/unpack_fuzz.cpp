// Fuzz target: UnpackBlock on any bytes. The input's first byte picks the room of the
// destination relative to the block's size field; the wide and the sentinel bit readers must
// agree, and neither may leave its buffers (the sanitizers watch). Each block is also decoded
// into room far beyond its size N: both readers must answer as with room N, and write nothing
// past what they report (past N when they fail).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pack/unpack.h"
#include "tests/support/unpack_sentinel.h"

namespace {

constexpr uint32_t LargestRoom = 1u << 18;
constexpr uint8_t Canary = 0xA5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    const uint8_t pick = data[0];
    std::vector<uint8_t> block(data + 1, data + size);  // exactly its size
    const uint32_t blockSize = uint32_t(block.size());
    uint32_t declared = 0;
    if (block.size() >= 6) std::memcpy(&declared, &block[2], 4);
    uint32_t room = declared;
    if (pick & 1) room = declared / (2 + (pick >> 5));
    if (room > LargestRoom) room = LargestRoom;
    std::vector<uint8_t> wide(room), plain(room);
    const uint32_t a = UnpackBlock(block.data(), blockSize, wide.data(), room);
    const uint32_t b = UnpackBlockSentinel(block.data(), blockSize, plain.data(), room);
    if (a != b || a > room) std::abort();
    if (a != 0 && std::memcmp(wide.data(), plain.data(), a) != 0) std::abort();

    if (declared > LargestRoom) return 0;
    std::vector<uint8_t> exact(declared);
    const uint32_t e = room == declared
                           ? a
                           : UnpackBlock(block.data(), blockSize, exact.data(), declared);
    if (room == declared) exact.swap(wide);
    const uint32_t roomy = 2 * declared + 4096;
    for (auto unpack : {UnpackBlock, UnpackBlockSentinel}) {
        std::vector<uint8_t> out(roomy, Canary);
        const uint32_t c = unpack(block.data(), blockSize, out.data(), roomy);
        if (c != e) std::abort();
        if (c != 0 && std::memcmp(out.data(), exact.data(), c) != 0) std::abort();
        for (uint32_t i = c != 0 ? c : declared; i < roomy; ++i)
            if (out[i] != Canary) std::abort();
    }
    return 0;
}
