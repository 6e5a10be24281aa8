// Fuzz target: the sound loader on any bytes, held in a block of exactly their size so that the
// sanitizers see any read past them. A loaded sound is played and freed again.
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/game_state.h"
#include "platform/headless/headless.h"
#include "platform/heap.h"
#include "sound/sound.h"

namespace {

bool Started() {
    static bool started = [] {
        HeadlessReset();
        GameState = {};
        // A cap keeps huge sample counts from taking the machine's memory.
        GameState.AppHeap = HeapCreate(0, 4096, 16u << 20);
        return InitSound() != 0;
    }();
    return started;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Started()) return 0;
    std::vector<uint8_t> image(data, data + size);
    if (LoadSound(9, image.data(), static_cast<uint32_t>(image.size()))) {
        PlaySound(9, 1);
        StopSound(9);
        FreeSound(9);
    }
    return 0;
}
