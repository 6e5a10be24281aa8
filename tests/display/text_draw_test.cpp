/*
 * Draws text onto the back buffer through the drawing calls and compares every pixel with the same
 * text written directly through the graphics interface. Both pictures are 64 x 32 on the same
 * grey, so the pixel vectors can be compared whole. BeginTextDrawing is given the target that
 * BackBufferTarget hands out, and until the drawing ends a further request for it yields null. The
 * tests also cover what happens when no target is given, and when a flip comes before the drawing
 * was ended.
 */
#include "display/text_draw.h"

#include "platform/gdi.h"
#include "platform/soft/display/device_context.h"
#include "tests/display/display_fixture.h"

namespace {

class TextDrawing : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        InitTextDrawing();
        Open(64, 32, 32);
        ClearScreen(0x808080);
    }

    // The text drawn straight through the graphics interface at (x, y) on a grey screen, as
    // the reference picture.
    std::vector<uint32_t> Reference(int32_t x, int32_t y, const char* text, COLORREF color,
                                    int mode) {
        std::vector<uint8_t> image = MakeBmp({64, 32, 24}, [](int32_t, int32_t) { return 0x808080u; });
        LoadSprite(60, image.data(), image.size());
        HDC dc = nullptr;
        EXPECT_EQ(Sprite(60)->Surface->GetDC(&dc), DD_OK);
        SetBkMode(dc, mode);
        SetTextColor(dc, color);
        TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
        Sprite(60)->Surface->ReleaseDC(dc);
        std::vector<uint32_t> pixels = SpritePixels(60);
        FreeSprite(60);
        return pixels;
    }
};

TEST_F(TextDrawing, TextInAColourOnATransparentBackgroundAtAPoint) {
    size_t objects = LiveGdiObjects();
    BeginTextDrawing(BackBufferTarget());
    SetDrawingMode(1);
    // The colour has red in its low byte, but the pixels read back have blue there, so 0xFF0000
    // must show up as 0x0000FF.
    SetDrawingColor(0xFF0000);  // blue, red in the low byte
    DrawTextAt(20, 9, "0 %");
    EXPECT_EQ(BackBufferTarget(), nullptr) << "the back buffer is out while a drawing is open";
    EndTextDrawing();
    EXPECT_EQ(LiveGdiObjects(), objects) << "only the default brush and pen live on";
    std::vector<uint32_t> back = BackPixels();
    EXPECT_EQ(back, Reference(20, 9, "0 %", 0xFF0000, TRANSPARENT));
    // The comparison with the reference would also hold if neither side drew anything; this count
    // rules that out.
    EXPECT_NE(std::count(back.begin(), back.end(), 0x000000FFu), 0) << "blue on the screen";
    EXPECT_NE(BackBufferTarget(), nullptr) << "handed back";
}

TEST_F(TextDrawing, TextsStartAtTheirOwnPointInBlackUnlessColoured) {
    BeginTextDrawing(BackBufferTarget());
    SetDrawingMode(1);
    DrawTextAt(4, 4, "A");
    DrawTextAt(4, 4, "A");  // the position went back to the origin in between
    // Empty and null texts must leave no mark: the expected picture holds the single "A" alone.
    DrawTextAt(8, 4, "");
    DrawTextAt(8, 4, nullptr);
    EndTextDrawing();
    EXPECT_EQ(BackPixels(), Reference(4, 4, "A", 0, TRANSPARENT));
}

// Whatever draws next on the context without moving first starts at the origin, not behind
// the last text.
TEST_F(TextDrawing, TheCurrentPositionIsBackAtTheOriginAfterEachText) {
    struct Case {
        const char* text;
    };
    for (Case c : {Case{"AB"}, Case{""}, Case{nullptr}}) {
        BeginTextDrawing(BackBufferTarget());
        // While a drawing is open, BackBufferAccess holds the device context as an integer.
        HDC dc = reinterpret_cast<HDC>(ScreenState.BackBufferAccess);
        ASSERT_NE(dc, nullptr);
        DrawTextAt(20, 9, c.text);
        // MoveToEx stores the previous position here. Starting from -1 keeps an unwritten result
        // from passing as the origin.
        POINT position = {-1, -1};
        MoveToEx(dc, 0, 0, &position);
        EXPECT_EQ(position.x, 0) << (c.text ? c.text : "null");
        EXPECT_EQ(position.y, 0) << (c.text ? c.text : "null");
        EndTextDrawing();
    }
}

TEST_F(TextDrawing, OpaqueModeFillsTheTextCells) {
    BeginTextDrawing(BackBufferTarget());
    SetDrawingMode(0);
    SetDrawingColor(0x00FF00);
    DrawTextAt(0, 0, "Hi");
    EndTextDrawing();
    EXPECT_EQ(BackPixels(), Reference(0, 0, "Hi", 0x00FF00, OPAQUE));
}

TEST_F(TextDrawing, NothingOpensWithoutATarget) {
    DrawingTarget* held = BackBufferTarget();
    ASSERT_NE(held, nullptr);
    BeginTextDrawing(BackBufferTarget());  // null: the back buffer is out
    SetDrawingMode(1);
    SetDrawingColor(0xFFFFFF);
    DrawTextAt(0, 0, "X");
    // With no drawing opened, this must not end the access that belongs to the first holder.
    EndTextDrawing();
    EXPECT_NE(ScreenState.BackBufferAccess, 0) << "the first holder keeps it";
    held->ReleaseAccess();
    EXPECT_EQ(BackPixels(), std::vector<uint32_t>(64 * 32, 0x808080u));
}

TEST_F(TextDrawing, FlipEndsAnAccessLeftOpen) {
    BeginTextDrawing(BackBufferTarget());
    DrawTextAt(0, 0, "X");
    // EndTextDrawing is deliberately not called before the flip, which has to clear the access
    // itself so that the target can be handed out again.
    FlipBuffers();
    EXPECT_EQ(ScreenState.BackBufferAccess, 0);
    EXPECT_NE(BackBufferTarget(), nullptr);
}

}  // namespace
