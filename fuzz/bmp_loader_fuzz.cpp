// Fuzz target: the sprite loader on any bytes, and what the sprite store, the drawing and the 3D
// sprites then do with the sprites it made.
//
// The first byte picks the screen: its depth (bits 0-1), the other pixel format of that depth
// (bit 5: 5-5-5 at 16 bits, red in the low byte at 24 and 32), and whether the program is
// switched away and back once the sprites are drawn (bit 6); and the load mode of sprite 0 (bits
// 2-4). The image follows, as far as its file size field reaches (the loader does not read that
// field), held in a block of exactly that size so that the sanitizers see any read past it. The
// bytes after the image, if any, set the rest (see Program); without them a default program runs.
//
// The image is loaded as sprites 0 and 1, keyed with colours of the program, drawn cut at the
// edges onto the screen and into each other, clipped, tested for overlap with itself and with the
// other sprite, and drawn as a 3D sprite when it is a texture. After a switch away and back, every
// sprite must hold its pixels of before, byte for byte.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/display_state.h"
#include "display/screen.h"
#include "display/sprite3d.h"
#include "display/sprite_draw.h"
#include "display/sprite_store.h"
#include "game/game_state.h"
#include "platform/headless/headless.h"
#include "platform/heap.h"
#include "platform/system.h"

namespace {

constexpr int32_t Depths[4] = {8, 16, 24, 32};
constexpr int32_t Modes[8] = {0, 1, 2, 4, 8, 12, 3, 5};
constexpr int32_t TestScreenWidth = 48;
constexpr int32_t TestScreenHeight = 32;

// The bytes after the image, in this order; missing ones read as 0.
struct Program {
    uint8_t flags;    // bits 0-2: mode of sprite 1; bit 3: sprite 0 drawn into sprite 1; bit 4:
                      // sprite 1 the 3D sprite's texture; bit 5: the clip taken back before the
                      // overlap tests
    uint8_t refusal;  // where a lock is refused (Refusal, modulo RefusalCount)
    uint8_t keys[6];  // red, green, blue: the default key, then sprite 1's own
    int8_t clip[4];   // x, y, width, height of sprite 0's visible part
    int8_t places[4]; // x, y of sprite 0 and of sprite 1
    int8_t zoom[2];   // the 3D sprite's size, in 2 pixel steps
    uint8_t alpha;
};

// Where a lock is refused: in sprite 1's load, in the saving of the pixels, in their recovery,
// in an overlap test.
enum Refusal { NoRefusal, RefuseInLoad, RefuseInSave, RefuseInRecovery, RefuseInOverlap };
constexpr uint8_t RefusalCount = 5;

// Without a program: sprite 1 plain, cut at the left and top, black keys, the old clip.
constexpr uint8_t DefaultProgram[] = {0, 0, 0,    0,    0,  0,  0,  0, 1, 1,
                                      7, 5, 0xFD, 0xFE, 40, 30, 12, 8, 0xC0};

Program ReadProgram(const uint8_t* bytes, size_t size) {
    if (size == 0) {
        bytes = DefaultProgram;
        size = sizeof DefaultProgram;
    }
    Program program = {};
    std::memcpy(&program, bytes, size < sizeof program ? size : sizeof program);
    return program;
}

uint32_t Color(const uint8_t* rgb) {
    return uint32_t{rgb[0]} | uint32_t{rgb[1]} << 8 | uint32_t{rgb[2]} << 16;
}

bool Started() {
    static bool started = [] {
        HeadlessReset();
        GameState = {};
        GameState.AppInstance = GetModuleHandleA(nullptr);
        // A cap keeps huge run-length pictures from taking the machine's memory.
        GameState.AppHeap = HeapCreate(0, 4096, 16u << 20);
        return InitSpriteSystem() != nullptr && InitSprite3DSystem() == 1;
    }();
    return started;
}

SpriteRecord* Sprite(int32_t number) {
    return static_cast<SpriteRecord*>(FindObject(SpriteTable, number));
}

// The image's pixels of a surface sprite (FullWidth pixels of every row); empty for none.
std::vector<uint8_t> PixelsOf(int32_t number) {
    std::vector<uint8_t> pixels;
    SpriteRecord* record = Sprite(number);
    if (!record || record->Depth == MemorySpriteDepth) return pixels;
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    if (record->Surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr) != DD_OK)
        std::abort();  // nothing else holds it
    size_t row = static_cast<size_t>(record->FullWidth) * (desc.ddpfPixelFormat.dwRGBBitCount / 8);
    for (int32_t y = 0; y < record->FullHeight; ++y) {
        const uint8_t* from = static_cast<const uint8_t*>(desc.lpSurface) + y * desc.lPitch;
        pixels.insert(pixels.end(), from, from + row);
    }
    record->Surface->Unlock(nullptr);
    return pixels;
}

// Whether a switch gives the sprite its pixels back: not an alpha sprite on a screen of another
// depth than its 32 bits, whose copy is taken in the screen's format.
bool KeepsPixels(int32_t number) {
    SpriteRecord* record = Sprite(number);
    return record && (!(record->Mode & ModeAlpha) || ScreenState.ScreenDepth == 32);
}

void SwitchAwayAndBack(Refusal refusal) {
    HeadlessSwitchAway();
    if (refusal == RefuseInSave) HeadlessRefuseLocks(1);
    FlipBuffers();  // the deactivation saves the pixels
    HeadlessSwitchBack();
    if (refusal == RefuseInRecovery) HeadlessRefuseLocks(1);
    FlipBuffers();  // the lost flip, the recovery puts the pixels back
    HeadlessRefuseLocks(0);
    FlipBuffers();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || !Started()) return 0;
    const int32_t depth = Depths[data[0] & 3];
    const int32_t mode = Modes[(data[0] >> 2) & 7];
    const bool otherFormat = (data[0] >> 5) & 1;
    const bool switchAway = (data[0] >> 6) & 1;
    const uint8_t* image = data + 1;
    size_t imageSize = size - 1;
    if (imageSize >= 6) {
        size_t fileSize = size_t{image[2]} | size_t{image[3]} << 8 | size_t{image[4]} << 16 |
                          size_t{image[5]} << 24;
        if (fileSize < imageSize) imageSize = fileSize;
    }
    const Program program = ReadProgram(image + imageSize, size - 1 - imageSize);
    const int32_t mode1 = Modes[program.flags & 7];
    const auto refusal = static_cast<Refusal>(program.refusal % RefusalCount);

    // A fresh screen for every input, so that no sprite, key or 3D device is left from the last.
    if (depth == 16) HeadlessSetModeMask(16, otherFormat ? 0x03E0 : 0x07E0);
    else HeadlessSetModeMask(depth, otherFormat ? 0x000000FF : 0x00FF0000);
    if (!OpenScreen(TestScreenWidth, TestScreenHeight, depth, "NoName")) return 0;

    std::vector<uint8_t> held(image, image + imageSize);
    SetTransparentColor(-1, Color(program.keys));
    if (mode == 0) LoadSprite(0, held.data(), held.size());
    else LoadSpriteWithMode(0, held.data(), held.size(), mode);
    if (refusal == RefuseInLoad) HeadlessRefuseLocks(1);
    LoadSpriteWithMode(1, held.data(), held.size(), mode1);
    HeadlessRefuseLocks(0);
    SetTransparentColor(1, Color(program.keys + 3));

    const int32_t x0 = program.places[0], y0 = program.places[1];
    const int32_t x1 = program.places[2], y1 = program.places[3];
    ClearScreen(Color(program.keys + 3));
    DisplayTransparentSprite(0, -3, -2);
    DisplaySprite(0, 40, 30);
    DisplayTransparentSprite(1, x1, y1);
    ClipSprite(0, program.clip[0], program.clip[1], program.clip[2], program.clip[3]);
    DisplayTransparentSprite(0, x0, y0);
    if (program.flags & 0x08) {
        SelectDrawBuffer(1);
        DisplayTransparentSprite(0, x0, y0);
        DisplaySprite(0, x1, y1);
        SelectDrawBuffer(-1);
    }
    if (program.flags & 0x20) ClipSprite(0, -1, -1, -1, -1);
    SpritesOverlap(0, 0, 0, 0, 1, 1);
    SpritesOverlap(0, x0, y0, 1, x1, y1);
    SpritesOverlap(1, x1, y1, 0, x0, y0);
    // A surface that cannot be locked makes the answer 0.
    if (refusal == RefuseInOverlap) {
        HeadlessRefuseLocks(1);
        if (SpritesOverlap(0, x0, y0, 1, x1, y1) != 0) std::abort();
        HeadlessRefuseLocks(0);
    }

    if (CreateSprite3D(7, program.flags & 0x10 ? 1 : 0)) {
        ZoomSprite3D(7, program.zoom[0] * 2, program.zoom[1] * 2);
        Begin3D();
        DisplaySprite3D(7, x0, y0, program.alpha);
        DisplaySprite3D(7, x1, y1, 255);
        End3D();
    }

    if (switchAway) {
        const std::vector<uint8_t> before0 = PixelsOf(0), before1 = PixelsOf(1);
        SwitchAwayAndBack(refusal);
        // A copy kept after a refused lock goes back at the next recovery; a sprite whose copy
        // could not be taken stays scrambled.
        if (refusal == RefuseInRecovery) SwitchAwayAndBack(NoRefusal);
        if (refusal != RefuseInSave) {
            if (KeepsPixels(0) && PixelsOf(0) != before0) std::abort();
            if (KeepsPixels(1) && PixelsOf(1) != before1) std::abort();
        }
    }

    FreeAllSprites3D();  // they borrow the sprites' surfaces
    FreeSprite(0);
    FreeSprite(1);
    return 0;
}
