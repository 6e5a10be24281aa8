// The sprite system started on the headless backend as the game starts it, with a fresh
// AppHeap, and helpers to open a screen and read pixels back.
//
// The display keeps module state for the life of the process, as the program does (the window
// above all); CTest runs every test in a process of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/display_state.h"
#include "display/main_window.h"
#include "display/screen.h"
#include "display/sprite_draw.h"
#include "display/sprite_store.h"
#include "game/game_state.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "platform/headless/headless.h"
#include "platform/system.h"
#include "tests/display/bmp_builder.h"
#include "tests/support/app_heap.h"
#include "tests/support/surface_pixels.h"

class DisplayTest : public AppHeapTest {
protected:
    void SetUp() override {
        HeadlessReset();
        AppHeapTest::SetUp();
        GameState.AppInstance = GetModuleHandleA(nullptr);
    }
    void TearDown() override {
        EndSpriteSystem();
        AppHeapTest::TearDown();
        HeadlessReset();
    }

    // InitSpriteSystem, then OpenScreen of that size and depth.
    void Open(int32_t width, int32_t height, int32_t depth) {
        ASSERT_NE(InitSpriteSystem(), nullptr);
        ASSERT_EQ(OpenScreen(width, height, depth, "NoName"), 1);
    }

    static SpriteRecord* Sprite(int32_t number) {
        return static_cast<SpriteRecord*>(FindObject(SpriteTable, number));
    }

    static uint32_t BytesPerPixel(const DDSURFACEDESC2& desc) {
        return desc.ddpfPixelFormat.dwRGBBitCount / 8;
    }

    static std::vector<uint32_t> SpritePixels(int32_t number) {
        SpriteRecord* record = Sprite(number);
        return record ? SurfacePixels(record->Surface) : std::vector<uint32_t>{};
    }

    // The back buffer's pixels, read through the text drawing's target, row by row.
    static std::vector<uint32_t> BackPixels() {
        std::vector<uint32_t> pixels;
        DrawingTarget* target = BackBufferTarget();
        if (!target) return pixels;
        uint8_t* base = target->AcquirePixels();
        if (base) {
            uint32_t bytes = static_cast<uint32_t>(target->SurfaceDepth / 8);
            for (int32_t y = 0; y < target->SurfaceHeight; ++y)
                for (int32_t x = 0; x < target->SurfaceWidth; ++x) {
                    uint32_t value = 0;
                    std::memcpy(&value, base + y * target->Pitch + x * bytes, bytes);
                    pixels.push_back(value);
                }
        }
        target->ReleaseAccess();
        return pixels;
    }

    static uint32_t BackPixel(int32_t x, int32_t y) {
        return BackPixels()[static_cast<size_t>(y * ScreenState.ScreenWidth + x)];
    }
};

// A picture of distinct colours at every pixel, as 0xRRGGBB.
inline uint32_t Pattern(int32_t x, int32_t y) {
    return static_cast<uint32_t>(((x * 37 + y * 11) & 0xFF) << 16 | ((x * 5 + 3) & 0xFF) << 8 |
                                 ((y * 29 + 7) & 0xFF));
}
