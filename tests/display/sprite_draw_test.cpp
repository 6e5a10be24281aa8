#include "tests/display/display_fixture.h"

namespace {

using SpriteDrawing = DisplayTest;
using SpriteClipping = DisplayTest;
using SpriteOverlap = DisplayTest;

constexpr uint32_t Grey = 0x00808080;

// Loads a width x height 24-bit sprite of the pattern (or of the given picture).
void LoadPicture(int32_t number, int32_t width, int32_t height, const PixelAt& pixel = Pattern,
                 int32_t mode = 0) {
    std::vector<uint8_t> image = MakeBmp({width, height, 24}, pixel);
    ASSERT_NE(LoadSpriteWithMode(number, image.data(), image.size(), mode), nullptr);
}

// Which screen pixels the sprite's picture pixel (sx, sy) landed on: the screen is filled with
// grey first and the pattern never is grey.
struct Drawn {
    int32_t left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
    bool exact = true;  // every drawn pixel shows the picture pixel it should
};

Drawn DrawnArea(const std::vector<uint32_t>& back, int32_t screenWidth, int32_t originX,
                int32_t originY, int32_t clipX, int32_t clipY) {
    Drawn d;
    for (size_t i = 0; i < back.size(); ++i) {
        if (back[i] == Grey) continue;
        int32_t x = static_cast<int32_t>(i) % screenWidth, y = static_cast<int32_t>(i) / screenWidth;
        d.left = std::min(d.left, x);
        d.top = std::min(d.top, y);
        d.right = std::max(d.right, x);
        d.bottom = std::max(d.bottom, y);
        if (back[i] != Pattern(x - originX + clipX, y - originY + clipY)) d.exact = false;
    }
    return d;
}

TEST_F(SpriteDrawing, IsCutAtEveryEdgeOfTheTarget) {
    Open(100, 80, 32);
    LoadPicture(1, 64, 64);
    LoadPicture(2, 120, 100);
    struct Case {
        int32_t sprite, x, y;
        Drawn area;  // left, top, right, bottom; right -1 when nothing is drawn
    };
    const Case cases[] = {
        {1, 10, 5, {10, 5, 73, 68}},
        {1, 100, 0, {1 << 30, 1 << 30, -1, -1}},   // x = TW
        {1, -64, 0, {1 << 30, 1 << 30, -1, -1}},   // x = -Width
        {1, 0, 80, {1 << 30, 1 << 30, -1, -1}},
        {1, 0, -64, {1 << 30, 1 << 30, -1, -1}},
        {1, 99, 0, {99, 0, 99, 63}},               // one column
        {1, -63, -63, {0, 0, 0, 0}},               // one pixel
        {1, -10, 60, {0, 60, 53, 79}},             // the left and the bottom edge
        {1, 50, 30, {50, 30, 99, 79}},             // right and bottom
        {2, -7, -9, {0, 0, 99, 79}},               // larger than the target: all four sides
    };
    for (const Case& c : cases) {
        ClearScreen(0x808080);
        DisplaySprite(c.sprite, c.x, c.y);
        Drawn d = DrawnArea(BackPixels(), 100, c.x, c.y, 0, 0);
        EXPECT_EQ(d.right, c.area.right) << c.x << ", " << c.y;
        if (c.area.right < 0) continue;
        EXPECT_EQ(d.left, c.area.left) << c.x << ", " << c.y;
        EXPECT_EQ(d.top, c.area.top) << c.x << ", " << c.y;
        EXPECT_EQ(d.bottom, c.area.bottom) << c.x << ", " << c.y;
        EXPECT_TRUE(d.exact) << c.x << ", " << c.y;
    }
}

TEST_F(SpriteDrawing, TransparentDrawLeavesTheKeyOut) {
    Open(16, 16, 32);
    SetTransparentColor(-1, 0x000000);
    auto picture = [](int32_t x, int32_t y) { return (x + y) % 2 ? 0u : 0x123456u; };
    LoadPicture(1, 4, 4, picture);
    LoadPicture(2, 4, 4, picture);
    SetTransparentColor(2, 0x563412);  // red 0x12, green 0x34, blue 0x56: the other squares
    ClearScreen(0x808080);
    DisplayTransparentSprite(1, 0, 0);
    DisplayTransparentSprite(2, 8, 0);
    DisplaySprite(1, 0, 8);
    std::vector<uint32_t> back = BackPixels();
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) {
            bool dark = (x + y) % 2;
            EXPECT_EQ(back[y * 16 + x], dark ? Grey : 0x123456u) << x << "," << y;
            EXPECT_EQ(back[y * 16 + x + 8], dark ? 0u : Grey) << x << "," << y;
            EXPECT_EQ(back[(y + 8) * 16 + x], dark ? 0u : 0x123456u) << x << "," << y;
        }
}

TEST_F(SpriteDrawing, NothingIsDrawnWhileTheScreenIsNotOurs) {
    Open(16, 16, 32);
    LoadPicture(1, 4, 4);
    ClearScreen(0x808080);
    ScreenState.ScreenActive = 0;
    DisplaySprite(1, 0, 0);
    DisplayTransparentSprite(1, 0, 0);
    ScreenState.ScreenActive = 1;
    EXPECT_EQ(BackPixel(0, 0), Grey);
    DisplaySprite(9, 0, 0);  // an empty number
    EXPECT_EQ(BackPixel(0, 0), Grey);
}

TEST_F(SpriteClipping, ChoosesThePartThatIsDrawn) {
    Open(300, 70, 32);
    LoadPicture(1, 256, 64);
    struct Case {
        int32_t x, y, width, height;
        int32_t visibleWidth, visibleHeight, clipX, clipY;
    };
    const Case cases[] = {
        {64, 0, 64, 64, 64, 64, 64, 0},
        {200, 0, 100, 64, 56, 64, 200, 0},  // cut at the image's right edge
        {10, 60, 20, 20, 20, 4, 10, 60},
        {-1, -1, -1, -1, 256, 64, 0, 0},    // the whole image again
        {-1, 0, 5, 5, 5, 5, -1, 0},         // only some -1: an ordinary clip
    };
    for (const Case& c : cases) {
        ClipSprite(1, c.x, c.y, c.width, c.height);
        const SpriteRecord* r = Sprite(1);
        EXPECT_EQ(r->Width, c.visibleWidth) << c.x;
        EXPECT_EQ(r->Height, c.visibleHeight) << c.x;
        EXPECT_EQ(r->ClipX, c.clipX) << c.x;
        EXPECT_EQ(r->ClipY, c.clipY) << c.x;
        EXPECT_EQ(r->FullWidth, 256);
    }
    ClipSprite(1, 64, 0, 64, 64);
    ClearScreen(0x808080);
    DisplaySprite(1, 0, 0);
    Drawn d = DrawnArea(BackPixels(), 300, 0, 0, 64, 0);
    EXPECT_EQ(d.left, 0);
    EXPECT_EQ(d.right, 63);
    EXPECT_EQ(d.bottom, 63);
    EXPECT_TRUE(d.exact) << "image columns 64 to 127";

    ClipSprite(1, 240, 10, 16, 16);  // cut at the target's left edge too
    ClearScreen(0x808080);
    DisplaySprite(1, -4, 60);
    d = DrawnArea(BackPixels(), 300, -4, 60, 240, 10);
    EXPECT_EQ(d.left, 0);
    EXPECT_EQ(d.right, 11);
    EXPECT_EQ(d.top, 60);
    EXPECT_EQ(d.bottom, 69);
    EXPECT_TRUE(d.exact);
}

// Sprites of 16 x 16 whose opaque pixels are given by a picture; black is the key.
class OverlapTest : public DisplayTest {
protected:
    void LoadMask(int32_t number, const std::function<bool(int32_t, int32_t)>& opaque,
                  int32_t width = 16, int32_t height = 16) {
        LoadPicture(number, width, height,
                    [&](int32_t x, int32_t y) { return opaque(x, y) ? 0x204060u : 0u; });
    }
};
using OverlapAtDepths = OverlapTest;

TEST_F(OverlapAtDepths, BoxRulesAndTheFirstOpaquePair) {
    for (int32_t depth : {16, 24, 32}) {
        if (depth == 16) Open(64, 64, 16);
        else ASSERT_EQ(OpenScreen(64, 64, depth, "NoName"), 1);
        auto solid = [](int32_t, int32_t) { return true; };
        auto lastColumn = [](int32_t x, int32_t y) { return x == 15 && y == 7; };
        auto firstColumn = [](int32_t x, int32_t y) { return x == 0 && y == 7; };
        auto otherRow = [](int32_t x, int32_t y) { return x == 0 && y == 8; };
        LoadMask(1, solid);
        LoadMask(2, lastColumn);
        LoadMask(3, firstColumn);
        LoadMask(4, otherRow);
        LoadMask(5, [](int32_t, int32_t) { return false; });
        struct Case {
            int32_t a, xA, yA, b, xB, yB;
            int32_t result;
        };
        const Case cases[] = {
            {1, 0, 0, 1, 16, 0, 0},   // edges touch only
            {1, 0, 0, 1, 0, 16, 0},
            {1, 16, 0, 1, 0, 0, 0},
            {1, 0, 16, 1, 0, 0, 0},
            {1, 0, 0, 1, 15, 15, 1},  // one pixel in common
            {1, 0, 0, 1, -15, -15, 1},
            {2, 0, 0, 3, 15, 0, 1},   // column 15 of A meets column 0 of B in row 7
            {2, 0, 0, 4, 15, 0, 0},   // different rows
            {2, 0, 0, 3, 15, 1, 0},
            {2, 5, 5, 2, 5, 5, 1},    // itself at the same place
            {5, 5, 5, 5, 5, 5, 0},
            {5, 0, 0, 1, 0, 0, 0},
            {1, 0, 0, 9, 0, 0, 0},    // an empty number
        };
        for (const Case& c : cases)
            EXPECT_EQ(SpritesOverlap(c.a, c.xA, c.yA, c.b, c.xB, c.yB), c.result)
                << depth << " bits: " << c.a << "@" << c.xA << "," << c.yA << " " << c.b << "@"
                << c.xB << "," << c.yB;
    }
}

TEST_F(OverlapAtDepths, TestsTheVisiblePartOfAClippedSheet) {
    for (int32_t depth : {8, 16, 24, 32}) {
        ASSERT_NE(InitSpriteSystem(), nullptr);
        ASSERT_EQ(OpenScreen(64, 64, depth, "NoName"), 1);
        // A sheet of two cells, 8 x 8 each: the left one opaque at (7, 7) only, the right one
        // empty. On the 8-bit screen, palette index 1 is opaque and 0 the key.
        auto opaque = [](int32_t x, int32_t y) { return x == 7 && y == 7; };
        if (depth == 8) {
            std::vector<uint8_t> image = MakeBmp({16, 8, 8, 0, false, {0, 0xFFFFFF}},
                                                 [&](int32_t x, int32_t y) { return uint32_t(opaque(x, y)); });
            ASSERT_NE(LoadSprite(1, image.data(), image.size()), nullptr);
        } else {
            LoadMask(1, opaque, 16, 8);
        }
        ClipSprite(1, 0, 0, 8, 8);
        EXPECT_EQ(SpritesOverlap(1, 0, 0, 1, 0, 0), 1) << depth;
        EXPECT_EQ(SpritesOverlap(1, 0, 0, 1, 7, 7), 0) << depth << ": opaque (7, 7) meets empty (0, 0)";
        EXPECT_EQ(SpritesOverlap(1, 0, 0, 1, 1, 0), 0) << depth;
        ClipSprite(1, 8, 0, 8, 8);
        EXPECT_EQ(SpritesOverlap(1, 0, 0, 1, 0, 0), 0) << depth << ": the empty cell";
        ClipSprite(1, 4, 4, 8, 8);  // (7, 7) now at (3, 3) of the visible part
        EXPECT_EQ(SpritesOverlap(1, 0, 0, 1, 0, 0), 1) << depth;
        ClipSprite(1, 12, 4, 8, 8);  // cut to the image: 4 x 4 of the empty cell
        EXPECT_EQ(Sprite(1)->Width, 4);
        EXPECT_EQ(Sprite(1)->Height, 4);
        EXPECT_EQ(SpritesOverlap(1, 0, 0, 1, 0, 0), 0) << depth;
        ClipSprite(1, -3, -3, 11, 11);  // reaches outside the image, which counts as transparent
        EXPECT_EQ(SpritesOverlap(1, 0, 0, 1, 0, 0), 1) << depth;
        EndSpriteSystem();
    }
}

TEST_F(OverlapTest, ALockedSurfaceAnswersNo) {
    Open(64, 64, 32);
    LoadMask(1, [](int32_t, int32_t) { return true; });
    LoadMask(2, [](int32_t, int32_t) { return true; });
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    ASSERT_EQ(Sprite(2)->Surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(SpritesOverlap(1, 0, 0, 2, 0, 0), 0);
    EXPECT_EQ(SpritesOverlap(2, 0, 0, 1, 0, 0), 0);
    Sprite(2)->Surface->Unlock(nullptr);
    EXPECT_EQ(SpritesOverlap(1, 0, 0, 2, 0, 0), 1);
    // Both surfaces were given back: drawing them still works.
    ClearScreen(0x808080);
    DisplaySprite(1, 0, 0);
    EXPECT_EQ(BackPixel(0, 0), 0x204060u);
}

}  // namespace
