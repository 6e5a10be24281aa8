// The pictures of the pack: the sizes the game draws them at, the BMP variants they exercise,
// and the cells and areas the game relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "tests/assets/shipped_pack.h"

namespace {

struct Expected {
    int entry;
    const char* what;
    int width, height, bits;
    uint32_t compression;
};

// Entries 1-8 are sprites 0-6 and the intro texture.
const Expected Pictures[] = {
    {1, "title", 800, 600, 24, 0},       {2, "enemy screen", 800, 600, 8, 0}, {3, "fireworks panel", 300, 110, 4, 0},
    {4, "wave banner", 400, 90, 8, 1},   {5, "backdrop", 800, 600, 24, 0},    {6, "cell sheet", 640, 640, 24, 0},
    {7, "button sheet", 300, 200, 16, 0}, {8, "intro texture", 512, 512, 8, 0},
};

TEST(Pictures, SizesAndVariants) {
    for (const Expected& e : Pictures) {
        SCOPED_TRACE(e.what);
        const Picture& p = ShippedPicture(e.entry);
        EXPECT_EQ(p.width, e.width);
        EXPECT_EQ(p.height, e.height);
        EXPECT_EQ(p.bits, e.bits);
        EXPECT_EQ(p.compression, e.compression);
    }
}

// The banner waits at y -100 during a wave and slides from there: taller than 100 it would
// show at the top of the playfield all the time. It is drawn at x 200, so 400 is its room.
TEST(Pictures, WaveBannerHidesWhileItWaits) {
    const Picture& banner = ShippedPicture(4);
    EXPECT_LE(banner.height, 100);
    EXPECT_LE(banner.width, 400);
}

// The intro texture is stretched over 598 x 598 pixels: a square of a power of two.
TEST(Pictures, IntroTextureIsASquareOfAPowerOfTwo) {
    const Picture& intro = ShippedPicture(8);
    EXPECT_EQ(intro.width, intro.height);
    EXPECT_EQ(intro.width & (intro.width - 1), 0);
}

bool CellEmpty(const Picture& sheet, int cell) {
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (!sheet.Black((cell % 20) * 32 + x, (cell / 20) * 32 + y)) return false;
    return true;
}

TEST(CellSheet, DrawnCellsShowAndTheOthersAreBlack) {
    const Picture& sheet = ShippedPicture(6);
    ASSERT_EQ(sheet.width, 640);
    std::set<int> drawn;
    for (int c = 0; c <= 189; ++c) drawn.insert(c);  // enemies, shield, items, ship, shots, debris
    for (int c = 200; c <= 209; ++c) drawn.insert(c);  // triple-shot icon, GAMEOVER, pointer
    for (int c = 390; c <= 399; ++c) drawn.insert(c);  // digits
    for (int cell = 0; cell < 400; ++cell)
        EXPECT_EQ(CellEmpty(sheet, cell), drawn.count(cell) == 0) << "cell " << cell;
}

// Hits are tested on whichever shield cell was drawn last (or the HUD icon, cell 168), so every
// frame of the ring must cover the same pixels or hits would depend on the animation.
TEST(CellSheet, ShieldFramesShareOneHitMask) {
    const Picture& sheet = ShippedPicture(6);
    ASSERT_EQ(sheet.width, 640);
    auto mask = [&](int cell) {
        std::vector<bool> opaque;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) opaque.push_back(!sheet.Black((cell % 20) * 32 + x, (cell / 20) * 32 + y));
        return opaque;
    };
    std::vector<bool> icon = mask(168);
    for (int cell = 160; cell < 180; ++cell) EXPECT_TRUE(mask(cell) == icon) << "cell " << cell;
}

// The pointer is drawn at the mouse position, which is the cell's top-left corner.
TEST(CellSheet, PointerTipIsTheCellsCorner) {
    const Picture& sheet = ShippedPicture(6);
    ASSERT_EQ(sheet.width, 640);
    int x0 = (209 % 20) * 32, y0 = (209 / 20) * 32;
    EXPECT_FALSE(sheet.Black(x0, y0));
    EXPECT_TRUE(sheet.Black(x0 + 31, y0));  // the arrow points up and left
}

// The game writes the high score over the title in seven digit cells at (350, 560), 32 pixels
// apart and 32 high. Under every digit column the panel behind them shows its warm border above
// and below the digits, and the lower border ends before the picture's last row.
TEST(Title, HighScorePanelClosesInsideThePicture) {
    const Picture& title = ShippedPicture(1);
    ASSERT_EQ(title.height, 600);
    auto border = [&](int x, int y) {
        const uint8_t* p = title.At(x, y);
        return p[0] >= 48 && p[0] >= p[2] + 12;  // gold over the night blue
    };
    for (int x = 350; x < 350 + 7 * 32; ++x) {
        int top = -1, bottom = -1;
        for (int y = 530; y < 561; ++y)
            if (border(x, y)) top = y;
        for (int y = 591; y < 600; ++y)
            if (border(x, y)) bottom = y;
        EXPECT_NE(top, -1) << "no upper border above column " << x;
        EXPECT_NE(bottom, -1) << "no lower border under column " << x;
        EXPECT_LT(bottom, 599) << "the lower border runs into the edge at column " << x;
    }
}

// The fireworks screen and exploding enemies draw cell 188, many at a time and overlapping, with
// no blending: any dim pixel of one star covers the bright ones of another as a dark rim. So the
// star's glow fades by lit pixels thinning out, every lit pixel is bright, and it has colours.
TEST(CellSheet, FireworkStarIsBrightAndColourful) {
    const Picture& sheet = ShippedPicture(6);
    ASSERT_EQ(sheet.width, 640);
    int x0 = (188 % 20) * 32, y0 = (188 / 20) * 32;
    std::set<int> hues;  // sixths of the colour circle
    int lit = 0, dim = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (sheet.Black(x0 + x, y0 + y)) continue;
            ++lit;
            const uint8_t* p = sheet.At(x0 + x, y0 + y);
            int high = std::max({p[0], p[1], p[2]}), low = std::min({p[0], p[1], p[2]});
            dim += high < 128;
            if (high - low < high / 2) continue;  // too pale to count as a colour
            double h = 0.0, span = high - low;
            if (high == p[0]) h = std::fmod((p[1] - p[2]) / span + 6.0, 6.0);
            else if (high == p[1]) h = (p[2] - p[0]) / span + 2.0;
            else h = (p[0] - p[1]) / span + 4.0;
            hues.insert(static_cast<int>(h) % 6);
        }
    EXPECT_EQ(dim, 0) << "of " << lit << " lit pixels";
    EXPECT_GE(lit, 40);
    EXPECT_GE(hues.size(), 4u);
    // A white-hot core at the cell's centre.
    for (int y = 15; y <= 16; ++y)
        for (int x = 15; x <= 16; ++x) {
            const uint8_t* p = sheet.At(x0 + x, y0 + y);
            EXPECT_GE(static_cast<int>(std::min({p[0], p[1], p[2]})), 200) << "core at " << x << ", " << y;
        }
}

// The button sheet keeps black as its transparent colour: the rounded corners must be black so
// that the title shows there, and the button itself must have no black holes.
TEST(ButtonSheet, ButtonsAreSolidAndTheirCornersTransparent) {
    const Picture& buttons = ShippedPicture(7);
    ASSERT_EQ(buttons.width, 300);
    for (int cell = 0; cell < 8; ++cell) {
        int x0 = (cell % 2) * 150, y0 = (cell / 2) * 50;
        EXPECT_TRUE(buttons.Black(x0, y0)) << "cell " << cell;
        EXPECT_TRUE(buttons.Black(x0 + 149, y0 + 49)) << "cell " << cell;
        int holes = 0;
        for (int y = 8; y < 42; ++y)
            for (int x = 8; x < 142; ++x) holes += buttons.Black(x0 + x, y0 + y);
        EXPECT_EQ(holes, 0) << "cell " << cell;
    }
}

// Relative luminance of an sRGB colour.
double Luminance(const uint8_t* p) {
    auto linear = [](uint8_t c) {
        double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(p[0]) + 0.7152 * linear(p[1]) + 0.0722 * linear(p[2]);
}

// The HUD writes its two numbers in pure blue at (340, 20) and (540, 20) onto the backdrop; the
// band there must be light enough for them to read (a contrast of 4.5 to 1 against blue).
TEST(Backdrop, HudBandCarriesBlueText) {
    const Picture& backdrop = ShippedPicture(5);
    ASSERT_EQ(backdrop.width, 800);
    const double blue = 0.0722;
    for (int left : {340, 540})
        for (int y = 20; y < 36; ++y)
            for (int x = left; x < left + 48; ++x) {
                double contrast = (Luminance(backdrop.At(x, y)) + 0.05) / (blue + 0.05);
                ASSERT_GE(contrast, 4.5) << "at " << x << ", " << y;
            }
}

}  // namespace
