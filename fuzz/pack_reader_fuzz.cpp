// Fuzz target: the pack reader over any file, and the game's loaders over what it hands out.
// Each entry goes to the sprite loader (as the sheets are loaded), to the texture load of the
// intro picture and to the sound loader in turn, on a 32-bit screen as the game's. AppHeap has
// no cap, so MaxEntrySize is the only bound on what an entry and its sprite or sound cost; the
// target stops at any entry or sprite beyond it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "display/screen.h"
#include "display/sprite_store.h"
#include "game/game_state.h"
#include "pack/pack_reader.h"
#include "platform/headless/headless.h"
#include "platform/heap.h"
#include "platform/system.h"
#include "sound/sound.h"

namespace {

std::string PackPath;
bool ScreenOpen = false;

constexpr int32_t Sheet = 0, IntroPicture = 8, Sound = 9;

// A sprite must never hold more pixels than fit the bound at the screen's 4 bytes.
void CheckSprite(int32_t number) {
    auto* record = static_cast<SpriteRecord*>(FindObject(SpriteTable, number));
    if (!record) return;
    if (uint64_t(record->FullWidth) * uint64_t(record->FullHeight) * 4 > MaxEntrySize)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    HeadlessReset();
    GameState = {};
    GameState.AppInstance = GetModuleHandleA(nullptr);
    GameState.AppHeap = HeapCreate(0, 4096, 0);
    ScreenOpen = InitSpriteSystem() && OpenScreen(48, 32, 32, "NoName");
    InitSound();
    PackPath = "/tmp/shooter-fuzz-pack-" + std::to_string(getpid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!ScreenOpen) std::abort();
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
        if (bytes > MaxEntrySize) std::abort();
        for (uint32_t k = 0; k < bytes; ++k) sink = sink + entry[k];
        LoadSprite(Sheet, entry, bytes);
        CheckSprite(Sheet);
        LoadSpriteWithMode(IntroPicture, entry, bytes, ModeTexture);
        CheckSprite(IntroPicture);
        LoadSound(Sound, entry, bytes);
    }
    ClosePack();
    FreeSprite(Sheet);
    FreeSprite(IntroPicture);
    FreeSound(Sound);
    std::remove(PackPath.c_str());
    return 0;
}
