// Fuzz target: the pack reader over any file. Reads every entry with a capped AppHeap, so that
// impossible sizes reach the out-of-memory paths instead of the fuzzer's memory limit, and
// touches every byte of each entry it returns.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "game/game_state.h"
#include "pack/pack_reader.h"
#include "platform/heap.h"

namespace {
std::string PackPath;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    GameState.AppHeap = HeapCreate(0, 4096, 32u << 20);
    PackPath = "/tmp/shooter-fuzz-pack-" + std::to_string(getpid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(PackPath.c_str(), "wb");
    if (!file) std::abort();
    if (size && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    if (OpenPack(PackPath.c_str()) != 1) std::abort();
    volatile uint8_t sink = 0;
    // Past a null (the end, damage, or an entry without memory) the reader may go on.
    for (int i = 0; i < 64; ++i) {
        const uint8_t* entry = ReadPackEntry();
        if (!entry) continue;
        const uint32_t bytes = PackEntrySize();
        for (uint32_t k = 0; k < bytes; ++k) sink = sink + entry[k];
    }
    ClosePack();
    std::remove(PackPath.c_str());
    return 0;
}
