// Fuzz target: UnpackBlock on any bytes. The input's first byte picks the room of the
// destination relative to the block's size field; the wide and the sentinel bit readers must
// agree, and neither may leave its buffers (the sanitizers watch).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pack/unpack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    const uint8_t pick = data[0];
    std::vector<uint8_t> block(data + 1, data + size);  // exactly its size
    uint32_t declared = 0;
    if (block.size() >= 6) std::memcpy(&declared, &block[2], 4);
    uint32_t room = declared;
    if (pick & 1) room = declared / (2 + (pick >> 5));
    if (room > (1u << 18)) room = 1u << 18;
    std::vector<uint8_t> wide(room), plain(room);
    const uint32_t a = UnpackBlock(block.data(), uint32_t(block.size()), wide.data(), room);
    const uint32_t b =
        UnpackBlockSentinel(block.data(), uint32_t(block.size()), plain.data(), room);
    if (a != b || a > room) std::abort();
    if (a != 0 && std::memcmp(wide.data(), plain.data(), a) != 0) std::abort();
    return 0;
}
