// Fuzz target: the sprite loader on any bytes. The first byte picks the screen depth and the
// load mode; the rest is the image, held in a block of exactly its size so that the sanitizers
// see any read past it. A loaded sprite is drawn cut at the edges and tested against itself.
#include <cstdint>
#include <vector>

#include "display/screen.h"
#include "display/sprite_draw.h"
#include "display/sprite_store.h"
#include "game/game_state.h"
#include "platform/headless/headless.h"
#include "platform/heap.h"
#include "platform/system.h"

namespace {

constexpr int32_t Depths[4] = {8, 16, 24, 32};
constexpr int32_t Modes[8] = {0, 1, 2, 4, 8, 12, 3, 5};
int32_t OpenDepth = 0;

bool Started() {
    static bool started = [] {
        HeadlessReset();
        GameState = {};
        GameState.AppInstance = GetModuleHandleA(nullptr);
        // A cap keeps huge run-length pictures from taking the machine's memory.
        GameState.AppHeap = HeapCreate(0, 4096, 16u << 20);
        return InitSpriteSystem() != nullptr;
    }();
    return started;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || !Started()) return 0;
    int32_t depth = Depths[data[0] & 3];
    int32_t mode = Modes[(data[0] >> 2) & 7];
    if (depth != OpenDepth) {
        if (!OpenScreen(48, 32, depth, "NoName")) return 0;
        OpenDepth = depth;
    }
    std::vector<uint8_t> image(data + 1, data + size);
    if (LoadSpriteWithMode(0, image.data(), image.size(), mode)) {
        DisplayTransparentSprite(0, -3, -2);
        DisplaySprite(0, 40, 30);
        ClipSprite(0, 1, 1, 7, 5);
        SpritesOverlap(0, 0, 0, 0, 1, 1);
    }
    FreeSprite(0);
    return 0;
}
