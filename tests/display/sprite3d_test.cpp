/*
 * Draws textured quads through the 3D device and judges them by the pixels of the back buffer. The
 * fixture puts a 4 x 4 texture under sprite number 8, builds 3D sprite 7 on it and blackens the
 * screen, so that lit pixels come from the test's own draws. Drawing goes between Begin3D and
 * End3D, which work on the global Device3D; one test swaps that pointer for a recording wrapper
 * and puts it back. The last test skips this setup to see the calls refuse.
 */
#include "display/sprite3d.h"

#include <map>

#include "tests/display/display_fixture.h"

namespace {

// Passes every call on to the real device and counts the colour-key render states.
struct RecordingDevice final : IDirect3DDevice7 {
    // Takes no reference of its own. AddRef and Release act on the real device's count, so the
    // wrapper has to be ended with delete.
    explicit RecordingDevice(IDirect3DDevice7* device) : real(device) {}
    HRESULT QueryInterface(REFIID iid, void** object) override {
        return real->QueryInterface(iid, object);
    }
    ULONG AddRef() override { return real->AddRef(); }
    ULONG Release() override { return real->Release(); }
    HRESULT BeginScene() override { return real->BeginScene(); }
    HRESULT EndScene() override {
        ++endScenes;
        return real->EndScene();
    }
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override {
        if (state == D3DRENDERSTATE_COLORKEYENABLE) keyStates.push_back(value);
        return real->SetRenderState(state, value);
    }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state,
                                 DWORD value) override {
        // Values for all stages share one list in call order; the stage number is not kept.
        if (state == D3DTSS_ALPHAOP) alphaOps.push_back(value);
        return real->SetTextureStageState(stage, state, value);
    }
    HRESULT SetTexture(DWORD stage, IDirectDrawSurface7* texture) override {
        return real->SetTexture(stage, texture);
    }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD vertexType, void* vertices, DWORD count,
                          DWORD flags) override {
        return real->DrawPrimitive(type, vertexType, vertices, count, flags);
    }
    IDirect3DDevice7* real;
    std::vector<DWORD> keyStates;
    std::vector<DWORD> alphaOps;
    int32_t endScenes = 0;
};

class Sprite3DTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        Open(800, 600, 32);
        ASSERT_EQ(InitSprite3DSystem(), 1);
        // Column 0 is black, the key colour, and the other three are white, so a quad lights only
        // its right three quarters.
        std::vector<uint8_t> picture =
            MakeBmp({4, 4, 24}, [](int32_t x, int32_t) { return x == 0 ? 0u : 0xFFFFFFu; });
        ASSERT_NE(LoadSpriteWithMode(8, picture.data(), picture.size(), ModeTexture), nullptr);
        ASSERT_NE(CreateSprite3D(7, 8), nullptr);
        ClearScreen(0x000000);
    }
    void TearDown() override {
        FreeAllSprites3D();
        DisplayTest::TearDown();
    }
    // The bounding box of the lit pixels of the back buffer; right -1 when none.
    static RECT LitArea() {
        std::vector<uint32_t> back = BackPixels();
        // The box starts inside out, so the first lit pixel sets all four sides. Right and bottom
        // are exclusive: a single pixel at (5, 6) gives {5, 6, 6, 7}.
        RECT box = {1 << 30, 1 << 30, -1, -1};
        for (size_t i = 0; i < back.size(); ++i) {
            if (!back[i]) continue;
            int32_t x = static_cast<int32_t>(i % 800), y = static_cast<int32_t>(i / 800);
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                   std::max(box.bottom, y + 1)};
        }
        return box;
    }
    static void Draw(int32_t x, int32_t y, int32_t alpha) {
        // A failed ASSERT leaves only this helper; the calling test goes on with nothing drawn.
        ASSERT_EQ(Begin3D(), 1);
        DisplaySprite3D(7, x, y, alpha);
        End3D();
    }
};

TEST_F(Sprite3DTest, OnlyTexturesMakeThreeDimensionalSprites) {
    std::vector<uint8_t> picture = MakeBmp({4, 4, 24}, Pattern);
    ASSERT_NE(LoadSprite(9, picture.data(), picture.size()), nullptr);
    // The refused call also empties number 7, which SetUp had filled; the draw below relies on
    // that.
    EXPECT_EQ(CreateSprite3D(7, 9), nullptr);
    EXPECT_EQ(CreateSprite3D(6, 42), nullptr);
    Draw(0, 0, 255);
    EXPECT_EQ(LitArea().right, -1) << "7 is empty now";
    Sprite3DRecord* record = CreateSprite3D(7, 8);
    ASSERT_NE(record, nullptr);
    // Each row is sx, sy, tu, tv, in the order top left, top right, bottom left, bottom right. The
    // size comes from the 4 x 4 sprite.
    const float expected[4][4] = {{0, 0, 0, 0}, {4, 0, 1, 0}, {0, 4, 0, 1}, {4, 4, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(record->Vertices[i].sx, expected[i][0]);
        EXPECT_EQ(record->Vertices[i].sy, expected[i][1]);
        EXPECT_EQ(record->Vertices[i].tu, expected[i][2]);
        EXPECT_EQ(record->Vertices[i].tv, expected[i][3]);
        EXPECT_EQ(record->Vertices[i].rhw, 1.0f);
        EXPECT_EQ(record->Vertices[i].color, 0xFFFFFFFFu);
    }
}

TEST_F(Sprite3DTest, ZoomPositionAndAlpha) {
    struct Case {
        int32_t size, x, y, alpha;
        RECT lit;  // right -1: nothing shows
    };
    // At size 600 a texture column is 150 pixels wide, so the quad from 100 to 700 is lit from
    // 250. At size 40 a column takes 10, and the quad from 10 to 50 is lit from 20.
    const Case cases[] = {
        {600, 100, 0, 255, {250, 0, 700, 600}},  // the left quarter is the key colour
        {0, 100, 0, 255, {0, 0, -1, 0}},
        {600, 100, 0, 256, {0, 0, -1, 0}},  // alpha modulo 256
        {40, 10, 20, 1, {20, 20, 50, 60}},
    };
    for (const Case& c : cases) {
        ClearScreen(0);
        ZoomSprite3D(7, c.size, c.size);
        Draw(c.x, c.y, c.alpha);
        RECT lit = LitArea();
        EXPECT_EQ(lit.right, c.lit.right) << c.size << " " << c.alpha;
        // With nothing lit, LitArea leaves left and top at 1 << 30, not at the 0 in the table, so
        // only right can be compared.
        if (c.lit.right < 0) continue;
        EXPECT_EQ(lit.left, c.lit.left);
        EXPECT_EQ(lit.top, c.lit.top);
        EXPECT_EQ(lit.bottom, c.lit.bottom);
    }
    // Reads what the last row of the table left on the screen, so that row has to stay last.
    uint32_t faint = BackPixel(30, 30);  // alpha 1: nearly invisible
    EXPECT_NE(faint, 0u);
    EXPECT_LT(faint & 0xFF, 4u);
    ZoomSprite3D(7, 600, 600);
    ClearScreen(0);
    Draw(100, 0, 255);
    EXPECT_EQ(BackPixel(400, 300), 0x00FFFFFFu);
    EXPECT_EQ(BackPixel(120, 300), 0u) << "keyed out";
}

TEST_F(Sprite3DTest, DrawsDoNotMoveTheStoredQuad) {
    // The quads end at (17, 17) and (107, 57). If the first offset stayed in the stored vertices,
    // the second quad would start at (110, 60) and leave (107, 57) black.
    ZoomSprite3D(7, 8, 8);
    ASSERT_EQ(Begin3D(), 1);
    DisplaySprite3D(7, 10, 10, 255);
    DisplaySprite3D(7, 100, 50, 255);
    End3D();
    EXPECT_EQ(BackPixel(17, 17), 0x00FFFFFFu);
    EXPECT_EQ(BackPixel(107, 57), 0x00FFFFFFu);
    EXPECT_EQ(BackPixel(109, 59), 0u) << "the second is not shifted by the first";
}

TEST_F(Sprite3DTest, ColourKeyingChangesOnlyWhenTheKindOfTextureDoes) {
    std::vector<uint8_t> rgba = MakeBmp({2, 2, 32}, [](int32_t, int32_t) { return 0x80FFFFFFu; });
    ASSERT_NE(LoadSpriteWithMode(10, rgba.data(), rgba.size(), ModeTexture | ModeAlpha), nullptr);
    ASSERT_NE(CreateSprite3D(11, 10), nullptr);
    ASSERT_EQ(Begin3D(), 1);
    auto* recorder = new RecordingDevice(Device3D);
    // Swapped in after Begin3D, so the states set there are not in the lists.
    Device3D = recorder;
    DisplaySprite3D(7, 0, 0, 255);    // keyed, as Begin3D left it
    DisplaySprite3D(11, 10, 0, 255);  // off
    DisplaySprite3D(11, 20, 0, 255);
    DisplaySprite3D(7, 30, 0, 255);   // on again, once
    DisplaySprite3D(7, 40, 0, 255);
    End3D();
    End3D();
    // Five draws give two key changes but five alpha operations: the key state is set only on a
    // change, the alpha operation at each draw.
    EXPECT_EQ(recorder->keyStates, (std::vector<DWORD>{FALSE, TRUE}));
    EXPECT_EQ(recorder->alphaOps,
              (std::vector<DWORD>{D3DTOP_SELECTARG2, D3DTOP_MODULATE, D3DTOP_MODULATE,
                                  D3DTOP_SELECTARG2, D3DTOP_SELECTARG2}));
    EXPECT_EQ(recorder->endScenes, 1);
    uint32_t half = BackPixel(10, 0) & 0xFF;  // texture alpha 0x80 times vertex alpha 255
    EXPECT_GE(half, 0x7Fu);
    EXPECT_LE(half, 0x80u);
    // The real device must be back before TearDown. The checks since the swap are EXPECTs, so this
    // is reached even when one fails.
    Device3D = recorder->real;
    delete recorder;
}

TEST_F(Sprite3DTest, DeviceComesBackAfterTheScreenReopens) {
    Draw(0, 0, 255);
    ASSERT_NE(Device3D, nullptr);
    ASSERT_EQ(OpenScreen(800, 600, 32, "NoName"), 1);
    // Reopening drops the device, and it is there again once Begin3D has succeeded.
    EXPECT_EQ(Device3D, nullptr);
    std::vector<uint8_t> picture = MakeBmp({4, 4, 24}, Pattern);
    ASSERT_NE(LoadSpriteWithMode(8, picture.data(), picture.size(), ModeTexture), nullptr);
    ASSERT_NE(CreateSprite3D(7, 8), nullptr);
    EXPECT_EQ(Begin3D(), 1);
    EXPECT_NE(Device3D, nullptr);
    End3D();
    End3D();
}

using Sprite3DSystem = DisplayTest;

TEST_F(Sprite3DSystem, NeedsTheDisplayObjectAndItsThreeDimensions) {
    EXPECT_EQ(InitSprite3DSystem(), 0) << "no display object";
    EXPECT_EQ(Begin3D(), 0);
    // Ending a scene that never began has to be harmless, even with no device at all.
    End3D();
    HeadlessSetServiceFailing("3d", true);
    ASSERT_NE(InitSpriteSystem(), nullptr);
    EXPECT_EQ(InitSprite3DSystem(), 0);
    HeadlessSetServiceFailing("3d", false);
    // An earlier failure does not stick: the same call succeeds once the 3D service answers.
    EXPECT_EQ(InitSprite3DSystem(), 1);
    EXPECT_EQ(Begin3D(), 0) << "no screen: no back buffer to draw on";
}

}  // namespace
