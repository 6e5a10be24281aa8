// What the display spares itself (fills owed until looked at, whole copies that restore only the
// parts changed since the last copy from the same source) must never show. Scripts of fills,
// copies, locks, device-context drawing, flips and lost display memory run on the device and on a
// plain model of the pixels; the two must agree wherever the script looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/soft/window/switching.h"
#include "tests/pack/corpus.h"
#include "tests/platform/soft/display/display_fixture.h"

namespace {

constexpr int W = 80, H = 24, SpriteSize = 20;

enum Name { Back, Front, Backdrop, Other, Sprite };

struct Step {
    char op;  // see Run
    Name target = Back;
    Name source = Backdrop;
    int x = 0, y = 0;
    uint32_t value = 0;
};

class KnownPixelsTest : public DisplayDeviceTest {
protected:
    void SetUp() override {
        DisplayDeviceTest::SetUp();
        OpenScreen(W, H, 32);
        surfaces[Back] = backBuffer;
        surfaces[Front] = primary;
        surfaces[Backdrop] = MakeSurface(W, H);
        surfaces[Other] = MakeSurface(W, H);
        surfaces[Sprite] = MakeSurface(SpriteSize, SpriteSize);
        Noise noise{12345};
        for (Name name : {Back, Front, Backdrop, Other, Sprite}) {
            std::vector<uint32_t>& pixels = model[name];
            pixels.assign(static_cast<size_t>(Width(name)) * HeightOf(name), 0);
            for (size_t i = 0; i < pixels.size(); ++i) {
                uint32_t value = (noise.Next() & 0x00FFFFFF) | 0x10;
                // The sprite: a third transparent (black); rows 0 to 4 and 12 to 15 wholly so,
                // but for one pixel in row 13.
                size_t row = i / SpriteSize;
                bool clear = value % 3 == 0 || row < 5 || (row >= 12 && row < 16 && i != 13 * SpriteSize + 17);
                pixels[i] = name == Sprite && clear ? 0 : value;
            }
            Write(name, pixels);
        }
        DDCOLORKEY key = {0, 0};
        ASSERT_EQ(surfaces[Sprite]->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    }

    void TearDown() override {
        for (Name name : {Backdrop, Other, Sprite}) surfaces[name]->Release();
        DisplayDeviceTest::TearDown();
    }

    static int Width(Name name) { return name == Sprite ? SpriteSize : W; }
    static int HeightOf(Name name) { return name == Sprite ? SpriteSize : H; }

    // Through a writable lock, as a loader writes.
    void Write(Name name, const std::vector<uint32_t>& pixels) {
        DDSURFACEDESC2 desc = LockWhole(surfaces[name]);
        for (int y = 0; y < HeightOf(name); ++y)
            std::memcpy(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch,
                        &pixels[static_cast<size_t>(y) * Width(name)], Width(name) * 4u);
        surfaces[name]->Unlock(nullptr);
    }

    // Through a read-only lock, which changes nothing the device knows.
    std::vector<uint32_t> Seen(Name name) {
        DDSURFACEDESC2 desc = {};
        desc.dwSize = sizeof desc;
        std::vector<uint32_t> pixels;
        if (surfaces[name]->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr) != DD_OK)
            return pixels;
        for (int y = 0; y < HeightOf(name); ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(desc.lpSurface) + y * desc.lPitch);
            pixels.insert(pixels.end(), row, row + Width(name));
        }
        surfaces[name]->Unlock(nullptr);
        return pixels;
    }

    // The model's rectangle fill, cut to the surface.
    void ModelFill(Name name, int left, int top, int right, int bottom, uint32_t value) {
        for (int y = std::max(top, 0); y < std::min(bottom, HeightOf(name)); ++y)
            for (int x = std::max(left, 0); x < std::min(right, Width(name)); ++x)
                model[name][y * Width(name) + x] = value;
    }

    // One step on the device and on the model. Ops: 'F' whole fill, 'f' fill of a 9 x 5
    // rectangle at x, y; 'C' whole copy of source; 'k' keyed copy of the sprite at x, y, 'q' of
    // a part of it; 'K' the sprite's key becomes value; 'o' opaque copy of a 12 x 6 part of
    // source (from its top-left) to x, y; 'L' one pixel written under a writable lock; 'g' a
    // 6 x 4 device-context fill; 'P' flip; 'X' display memory lost and restored (the model
    // takes what the device then shows); '?' look at every surface.
    void Run(const Step& step) {
        IDirectDrawSurface7* target = surfaces[step.target];
        SCOPED_TRACE(testing::Message() << "step " << step.op << " on " << step.target << " from "
                                        << step.source << " at " << step.x << ", " << step.y);
        switch (step.op) {
        case 'F':
            ASSERT_EQ(Fill(target, step.value), DD_OK);
            ModelFill(step.target, 0, 0, W, H, step.value);
            break;
        case 'f': {
            RECT rect = {step.x, step.y, step.x + 9, step.y + 5};
            ASSERT_EQ(Fill(target, step.value, &rect), DD_OK);
            ModelFill(step.target, step.x, step.y, step.x + 9, step.y + 5, step.value);
            break;
        }
        case 'C':
            ASSERT_EQ(target->BltFast(0, 0, surfaces[step.source], nullptr,
                                      DDBLTFAST_WAIT | DDBLTFAST_NOCOLORKEY),
                      DD_OK);
            model[step.target] = model[step.source];
            break;
        case 'k':
        case 'q': {
            // The whole sprite, or its columns 16 to 19 of rows 2 to 17.
            RECT from = step.op == 'k' ? RECT{0, 0, SpriteSize, SpriteSize} : RECT{16, 2, 20, 18};
            ASSERT_EQ(target->BltFast(step.x, step.y, surfaces[Sprite], &from,
                                      DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY),
                      DD_OK);
            for (int y = from.top; y < from.bottom; ++y)
                for (int x = from.left; x < from.right; ++x)
                    if (uint32_t pixel = model[Sprite][y * SpriteSize + x]; pixel != spriteKey)
                        model[step.target][(step.y + y - from.top) * W + step.x + x - from.left] =
                            pixel;
            break;
        }
        case 'K': {
            DDCOLORKEY key = {step.value, step.value};
            ASSERT_EQ(surfaces[Sprite]->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
            spriteKey = step.value;
            break;
        }
        case 'o': {
            RECT from = {0, 0, 12, 6};
            ASSERT_EQ(target->BltFast(step.x, step.y, surfaces[step.source], &from,
                                      DDBLTFAST_WAIT | DDBLTFAST_NOCOLORKEY),
                      DD_OK);
            const std::vector<uint32_t> source = model[step.source];  // may be the target
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 12; ++x)
                    model[step.target][(step.y + y) * W + step.x + x] = source[y * W + x];
            break;
        }
        case 'L': {
            DDSURFACEDESC2 desc = LockWhole(target);
            std::memcpy(static_cast<uint8_t*>(desc.lpSurface) + step.y * desc.lPitch + step.x * 4,
                        &step.value, 4);
            target->Unlock(nullptr);
            model[step.target][step.y * Width(step.target) + step.x] = step.value;
            break;
        }
        case 'g': {
            HDC dc = nullptr;
            ASSERT_EQ(target->GetDC(&dc), DD_OK);
            HBRUSH brush = CreateSolidBrush(step.value);  // grey: the same value in any order
            RECT rect = {step.x, step.y, step.x + 6, step.y + 4};
            FillRect(dc, &rect, brush);
            DeleteObject(brush);
            target->ReleaseDC(dc);
            ModelFill(step.target, step.x, step.y, step.x + 6, step.y + 4, step.value);
            break;
        }
        case 'P':
            ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
            std::swap(model[Back], model[Front]);
            break;
        case 'X':
            NotifySwitchedAway();
            NotifySwitchedBack();
            display->RestoreAllSurfaces();
            for (Name name : {Back, Front, Backdrop, Other, Sprite}) model[name] = Seen(name);
            break;
        case '?':
            for (Name name : {Back, Front, Backdrop, Other, Sprite})
                ASSERT_EQ(Seen(name), model[name]) << "surface " << name;
            break;
        }
    }

    std::map<Name, IDirectDrawSurface7*> surfaces;
    std::map<Name, std::vector<uint32_t>> model;
    uint32_t spriteKey = 0;
};

struct Script {
    const char* what;
    std::vector<Step> steps;
};

constexpr uint32_t Grey = 0x00404040, Blue = 0x000000FF;

const Script Scripts[] = {
    {"a fill covered by a whole copy", {{'F', Back, Back, 0, 0, Blue}, {'C', Back, Backdrop, 0, 0, 0}, {'?'}}},
    {"a fill looked at, then drawn over",
     {{'F', Back, Back, 0, 0, Blue}, {'?'}, {'k', Back, Back, 30, 2, 0}, {'?'}}},
    {"a fill drawn over before it is looked at",
     {{'F', Back, Back, 0, 0, Blue}, {'k', Back, Back, 60, 4, 0}, {'f', Back, Back, 3, 3, Grey}, {'?'}}},
    {"a fill of a source, copied whole",
     {{'F', Other, Other, 0, 0, Grey}, {'C', Back, Other, 0, 0, 0}, {'?'}}},
    {"everything drawn between two whole copies is put back",
     {{'C', Back, Backdrop, 0, 0, 0},
      {'k', Back, Back, 1, 1, 0},
      {'k', Back, Back, 59, 3, 0},
      {'f', Back, Back, 40, 10, Grey},
      {'o', Back, Other, 20, 17, 0},
      {'g', Back, Back, 70, 0, Grey},
      {'F', Back, Back, 0, 0, Blue},
      {'C', Back, Backdrop, 0, 0, 0},
      {'?'}}},
    {"a write under a writable lock is put back",
     {{'C', Back, Backdrop, 0, 0, 0}, {'L', Back, Back, 5, 5, Blue}, {'C', Back, Backdrop, 0, 0, 0}, {'?'}}},
    {"a source that changed is copied whole",
     {{'C', Back, Backdrop, 0, 0, 0}, {'L', Backdrop, Backdrop, 50, 20, Blue}, {'C', Back, Backdrop, 0, 0, 0}, {'?'}}},
    {"a source drawn into is copied whole",
     {{'C', Back, Backdrop, 0, 0, 0}, {'k', Backdrop, Backdrop, 10, 2, 0}, {'C', Back, Backdrop, 0, 0, 0}, {'?'},
      {'f', Backdrop, Backdrop, 30, 8, Blue}, {'C', Back, Backdrop, 0, 0, 0}, {'?'},
      {'g', Backdrop, Backdrop, 60, 8, Grey}, {'C', Back, Backdrop, 0, 0, 0}, {'?'},
      {'o', Backdrop, Other, 5, 12, 0}, {'C', Back, Backdrop, 0, 0, 0}, {'?'}}},
    {"another source, then the first again",
     {{'C', Back, Backdrop, 0, 0, 0}, {'C', Back, Other, 0, 0, 0}, {'k', Back, Back, 44, 0, 0},
      {'C', Back, Backdrop, 0, 0, 0}, {'?'}}},
    {"each buffer keeps what it knows across flips",
     {{'C', Back, Backdrop, 0, 0, 0}, {'k', Back, Back, 2, 2, 0}, {'P'},
      {'C', Back, Backdrop, 0, 0, 0}, {'k', Back, Back, 50, 1, 0}, {'P'},
      {'F', Back, Back, 0, 0, 0}, {'C', Back, Backdrop, 0, 0, 0}, {'k', Back, Back, 20, 4, 0}, {'P'},
      {'C', Back, Backdrop, 0, 0, 0}, {'?'}}},
    {"a sprite's rows with nothing to copy follow its pixels and its key",
     {{'C', Back, Backdrop}, {'k', Back, Back, 4, 2}, {'q', Back, Back, 40, 1}, {'?'},
      {'L', Sprite, Sprite, 7, 3, 0x00123456}, {'L', Sprite, Sprite, 17, 14, 0x00654321},
      {'k', Back, Back, 30, 2}, {'q', Back, Back, 60, 3}, {'?'},
      {'L', Sprite, Sprite, 17, 13, 0}, {'k', Back, Back, 52, 0}, {'q', Back, Back, 8, 5}, {'?'},
      {'K', Sprite, Sprite, 0, 0, 0x00123456}, {'k', Back, Back, 12, 3}, {'q', Back, Back, 70, 4}, {'?'},
      {'K', Sprite, Sprite, 0, 0, 0}, {'k', Back, Back, 22, 1}, {'C', Back, Backdrop}, {'?'}}},
    {"lost display memory is copied whole",
     {{'C', Back, Backdrop, 0, 0, 0}, {'X'}, {'C', Back, Backdrop, 0, 0, 0}, {'?'}}},
};

TEST_F(KnownPixelsTest, ScriptsShowWhatPlainDrawingWould) {
    bool first = true;
    for (const Script& script : Scripts) {
        SCOPED_TRACE(script.what);
        if (!first) {  // each script on a fresh screen
            TearDown();
            SetUp();
        }
        first = false;
        for (const Step& step : script.steps) {
            Run(step);
            if (HasFatalFailure()) return;
        }
    }
}

// A long run of random steps, looked at now and then, so that owed fills and restores pile up
// between looks.
TEST_F(KnownPixelsTest, RandomStepsShowWhatPlainDrawingWould) {
    Noise noise{0x9E3779B9};
    const char ops[] = "FfCCCkkkqqoLgP?";
    const Name sources[] = {Backdrop, Backdrop, Other};
    for (int i = 0; i < 600 && !HasFatalFailure(); ++i) {
        Step step{ops[noise.Next() % (sizeof ops - 1)], noise.Next() % 5 == 0 ? Backdrop : Back,
                  sources[noise.Next() % 3], 0, 0, noise.Next() & 0x00FFFFFF};
        if (step.op == 'C' && step.target == step.source) step.target = Back;
        if (step.op == 'g') step.value = 0x00010101 * (noise.Next() & 0xFF);
        if (step.op == 'L' && noise.Next() % 4 == 0) {
            step.target = Sprite;  // a pixel of the sprite, opaque or transparent
            step.value = noise.Next() % 2 ? 0 : step.value | 0x10;
        }
        int right = step.op == 'k' ? W - SpriteSize : W - 12, bottom = step.op == 'k' ? H - SpriteSize : H - 6;
        if (step.op == 'q') bottom = H - 16;
        if (step.target == Sprite) right = bottom = SpriteSize - 1;
        step.x = static_cast<int>(noise.Next() % static_cast<uint32_t>(right + 1));
        step.y = static_cast<int>(noise.Next() % static_cast<uint32_t>(bottom + 1));
        Run(step);
    }
    Run({'?'});
}

}  // namespace
