/*
 * Loads BMP images built in memory into numbered sprites and checks what the store made of them.
 * An image passes through header checks, decoding of its rows or run-length codes, conversion to
 * the screen's pixel format and the setting of a colour key; the tests look at the result through
 * the drawn back buffer, the surface's own pixels or the sprite record. Loading depends on state
 * set earlier: the open screen's depth and masks, and the default key colour. The damaged images
 * check that a refused load leaves its number empty.
 */
#include <string>

#include "tests/display/display_fixture.h"

namespace {

using SpriteLoading = DisplayTest;
using SpriteModes = DisplayTest;
using DamagedImages = DisplayTest;

constexpr uint32_t Red = 0xFF0000, Blue = 0x0000FF;

// 16 colours a palette image can name.
std::vector<uint32_t> SmallPalette() {
    std::vector<uint32_t> palette;
    // Built from the pattern, so each call gives the same colours and the image and the expected
    // picture can build it separately.
    for (uint32_t i = 0; i < 16; ++i) palette.push_back(Pattern(static_cast<int32_t>(i), 3));
    return palette;
}

// What a 16-bit 5-5-5 value becomes on a 24- or 32-bit screen, as 0xRRGGBB.
uint32_t Widened555(uint32_t v) {
    // Each 5-bit field moves to the top of its byte and the low three bits stay 0, so 31 becomes
    // 0xF8, not 0xFF: 0x7FFF gives 0xF8F8F8.
    return ((v >> 10) & 31) << 19 | ((v >> 5) & 31) << 11 | (v & 31) << 3;
}

// One image layout with two functions of the same picture: what is written into the file and what
// has to appear on the screen. Both take x and y with the top row as 0, whichever row the file
// stores first.
struct Variant {
    const char* name;
    BmpLayout layout;
    PixelAt stored;    // the value written into the image
    PixelAt expected;  // 0xRRGGBB on the 32-bit screen
};

std::vector<Variant> Variants() {
    PixelAt index16 = [](int32_t x, int32_t y) { return static_cast<uint32_t>((x * 3 + y) % 16); };
    // The inner function is captured by value because the returned variants keep using it after
    // this function has ended.
    PixelAt fromPalette = [index16](int32_t x, int32_t y) { return SmallPalette()[index16(x, y)]; };
    PixelAt bit = [](int32_t x, int32_t y) { return static_cast<uint32_t>((x + 2 * y) % 3 == 0); };
    // A set bit shows white and a clear one black, although the layouts below carry a red and blue
    // palette.
    PixelAt bitColour = [bit](int32_t x, int32_t y) { return bit(x, y) ? 0xFFFFFFu : 0u; };
    // x / 3 repeats an index up to three times in a row, which gives the run-length variants real
    // runs.
    PixelAt runs = [](int32_t x, int32_t y) { return static_cast<uint32_t>((x / 3 + y) % 16); };
    PixelAt runColour = [runs](int32_t x, int32_t y) { return SmallPalette()[runs(x, y)]; };
    PixelAt value555 = [](int32_t x, int32_t y) {
        // For x = 1, y = 0 the fields are 7, 1 and 11, stored as 0x9C2B with bit 15 set; on the
        // screen that becomes 0x380858.
        return static_cast<uint32_t>((x * 7 + y * 3) % 32 << 10 | (x + y * 5) % 32 << 5 |
                                     (x * 11 + y) % 32 | 0x8000);  // bit 15 is ignored
    };
    PixelAt widened = [value555](int32_t x, int32_t y) { return Widened555(value555(x, y)); };
    PixelAt rgb = [](int32_t x, int32_t y) { return Pattern(x, y); };
    PixelAt rgba = [](int32_t x, int32_t y) { return Pattern(x, y) | 0x5A000000; };
    // The widths are chosen for row padding, since BMP rows fill up to 4 bytes: 5 pixels of 24
    // bits take 15 bytes and one of padding, 2 pixels take 6 and two. The fourth number of a
    // layout is the compression, 1 for 8-bit runs and 2 for 4-bit runs.
    std::vector<Variant> variants = {
        {"1-bit, red and blue palette ignored", {13, 3, 1, 0, false, {Red, Blue}}, bit, bitColour},
        {"1-bit, width 1", {1, 2, 1, 0, false, {Red, Blue}}, bit, bitColour},
        {"4-bit, odd width", {7, 3, 4, 0, false, SmallPalette()}, index16, fromPalette},
        {"4-bit run-length", {11, 4, 4, 2, false, SmallPalette()}, runs, runColour},
        {"8-bit, width 1", {1, 2, 8, 0, false, SmallPalette()}, index16, fromPalette},
        {"8-bit, width 5", {5, 3, 8, 0, false, SmallPalette()}, index16, fromPalette},
        {"8-bit run-length", {10, 4, 8, 1, false, SmallPalette()}, runs, runColour},
        {"16-bit 5-5-5, odd width", {3, 4, 16}, value555, widened},
        {"24-bit, width 5", {5, 3, 24}, rgb, rgb},
        {"24-bit, width 2", {2, 2, 24}, rgb, rgb},
        {"32-bit, fourth byte dropped", {3, 2, 32}, rgba, rgb},
    };
    // The count is taken before the loop because the loop appends to the same vector; 11 variants
    // become 22. Each is copied before the append, which may move the elements.
    size_t count = variants.size();
    for (size_t i = 0; i < count; ++i) {
        Variant topDown = variants[i];
        topDown.layout.topDown = true;
        variants.push_back(topDown);
    }
    return variants;
}

TEST_F(SpriteLoading, EveryVariantDrawsItsPictureOnTheScreen) {
    Open(32, 16, 32);
    for (const Variant& v : Variants()) {
        std::string what = std::string(v.name) + (v.layout.topDown ? ", top row first" : "");
        std::vector<uint8_t> image = MakeBmp(v.layout, v.stored);
        ASSERT_NE(LoadSprite(1, image.data(), image.size()), nullptr) << what;
        EXPECT_EQ(Sprite(1)->Width, v.layout.width) << what;
        EXPECT_EQ(Sprite(1)->Height, v.layout.height) << what;
        // Refilled for each variant, so that pixels of the one before cannot pass for this one's.
        // The plain draw copies black pixels too, so grey is left only outside the sprite.
        ClearScreen(0x00808080);
        DisplaySprite(1, 2, 1);
        std::vector<uint32_t> back = BackPixels();
        // The sprite sits at (2, 1) on a screen 32 wide, so its pixel (0, 0) is element 34. The
        // offset leaves a border in which a draw at the wrong place would show.
        for (int32_t y = 0; y < v.layout.height; ++y)
            for (int32_t x = 0; x < v.layout.width; ++x)
                ASSERT_EQ(back[(y + 1) * 32 + x + 2], v.expected(x, y))
                    << what << " at " << x << ", " << y;
        EXPECT_EQ(back[0], 0x808080u) << what << ": outside the sprite";
        EXPECT_EQ(back[(1 + v.layout.height) * 32 + 2], 0x808080u) << what << ": below it";
    }
}

TEST_F(SpriteLoading, PixelsAreConvertedIntoEveryScreenFormat) {
    const uint32_t rgb = 0xFF8040;  // R 255, G 128, B 64
    struct Case {
        uint32_t depth;
        uint32_t mask;  // red mask (24, 32 bits) or green mask (16 bits) of the mode
        int32_t code;
        uint16_t bits;
        uint32_t source;
        uint32_t stored;
    };
    // 5-6-5 from 0xFF8040 keeps 31, 32 and 8, packed as 0xFC08; 5-5-5 keeps 31, 16 and 8, packed
    // as 0x7E08. Going from 5-5-5 to 5-6-5 doubles green, so 31 becomes 62 and white is 0xFFDF,
    // not 0xFFFF.
    const Case cases[] = {
        {16, 0x07E0, Format565, 16, 0x7FFF, 0xFFDF},
        {16, 0x07E0, Format565, 24, rgb, 0xFC08},
        {16, 0x07E0, Format565, 32, 0x77000000 | rgb, 0xFC08},
        {16, 0x03E0, Format555, 16, 0x7FFF, 0x7FFF},
        {16, 0x03E0, Format555, 24, rgb, 0x7E08},
        {24, 0x00FF0000, Format24RedHigh, 24, rgb, 0xFF8040},
        {24, 0x000000FF, Format24RedLow, 24, rgb, 0xFF8040},  // blue, green, red all the same
        {24, 0x00FF0000, Format24RedHigh, 16, 0x7FFF, 0xF8F8F8},
        {32, 0x00FF0000, Format32RedHigh, 24, rgb, 0x00FF8040},
        {32, 0x000000FF, Format32RedLow, 24, rgb, 0x00FF8040},
        {32, 0x00FF0000, Format32RedHigh, 16, 0x7C00, 0x00F80000},
    };
    ASSERT_NE(InitSpriteSystem(), nullptr);
    for (const Case& c : cases) {
        // The mask has to be set before the screen opens, because opening is what settles the
        // format code that later loads convert to.
        HeadlessSetModeMask(c.depth, c.mask);
        ASSERT_EQ(OpenScreen(8, 8, static_cast<int32_t>(c.depth), "NoName"), 1);
        EXPECT_EQ(ScreenState.PixelFormatCode, c.code);
        std::vector<uint8_t> image =
            MakeBmp({2, 1, c.bits}, [&](int32_t, int32_t) { return c.source; });
        ASSERT_NE(LoadSprite(0, image.data(), image.size()), nullptr) << c.depth << "/" << c.bits;
        EXPECT_EQ(SpritePixels(0), (std::vector<uint32_t>{c.stored, c.stored}))
            << "screen " << c.depth << " code " << c.code << ", " << c.bits << "-bit source";
    }
}

TEST_F(SpriteLoading, PaletteImagesOnSixteenAndEightBitScreens) {
    Open(8, 8, 16);
    std::vector<uint8_t> eight = MakeBmp({2, 1, 8, 0, false, {0, 0xFF8040}},
                                         [](int32_t x, int32_t) { return uint32_t(x); });
    ASSERT_NE(LoadSprite(0, eight.data(), eight.size()), nullptr);
    // The palette image is first widened to 24-bit colours and then packed for the screen, which
    // is why the record's depth below is 24 and not 8.
    EXPECT_EQ(SpritePixels(0), (std::vector<uint32_t>{0x0000, 0xFC08}));
    EXPECT_EQ(Sprite(0)->Depth, 24) << "expanded";

    ASSERT_EQ(OpenScreen(8, 8, 8, "NoName"), 1);
    EXPECT_EQ(ScreenState.PixelFormatCode, FormatPalette);
    std::vector<uint8_t> indices = MakeBmp({3, 1, 8, 0, false, SmallPalette()},
                                           [](int32_t x, int32_t) { return uint32_t(x + 9); });
    ASSERT_NE(LoadSprite(1, indices.data(), indices.size()), nullptr);
    EXPECT_EQ(SpritePixels(1), (std::vector<uint32_t>{9, 10, 11})) << "indices unchanged";
    EXPECT_EQ(Sprite(1)->Depth, 8);
    // A palette screen takes only 8-bit images, whose indices need no conversion. Other bit counts
    // are refused and the number stays empty.
    for (uint16_t bits : {1, 4, 24}) {
        std::vector<uint8_t> image =
            MakeBmp({2, 1, bits, 0, false, SmallPalette()}, [](int32_t, int32_t) { return 1u; });
        EXPECT_EQ(LoadSprite(2, image.data(), image.size()), nullptr) << bits;
        EXPECT_EQ(Sprite(2), nullptr) << bits;
    }
}

TEST_F(SpriteLoading, NothingButMemorySpritesBeforeTheScreenOpens) {
    ASSERT_NE(InitSpriteSystem(), nullptr);
    std::vector<uint8_t> image = MakeBmp({2, 2, 24}, Pattern);
    // Without an open screen there is no pixel format to convert to. A memory sprite keeps its
    // 8-bit indices as they are, so it loads even now.
    EXPECT_EQ(LoadSprite(0, image.data(), image.size()), nullptr);
    EXPECT_EQ(Sprite(0), nullptr);
    std::vector<uint8_t> indices = MakeBmp({2, 2, 8, 0, false, SmallPalette()},
                                           [](int32_t x, int32_t y) { return uint32_t(x + 2 * y); });
    EXPECT_NE(LoadSpriteWithMode(0, indices.data(), indices.size(), ModeMemory), nullptr);
}

TEST_F(SpriteLoading, RunLengthCodesEndRowsSkipAndCarryAbsoluteRuns) {
    Open(8, 8, 32);
    std::vector<uint32_t> palette;
    // No entry is black: index 0 is 0x010101 and index 7 is 0x080808. A pixel of 0 therefore means
    // that no code wrote it.
    for (uint32_t i = 0; i < 16; ++i) palette.push_back(0x010101 * (i + 1));
    auto c = [&](uint32_t index) { return palette[index]; };
    // Rows bottom first. Row 0: 3 of index 7, end of row. Row 1: absolute 1 2 3 (padded), then
    // absolute 4 5 6 7 (no padding), end of row. Row 2: delta (2, 1), then 2 of index 9, end.
    std::vector<uint8_t> data = {3, 7, 0, 0,                    // row 0
                                 0, 3, 1, 2, 3, 0,              // absolute run of 3, padded
                                 0, 4, 4, 5, 6, 7, 0, 0,        // of 4, not padded; end of row
                                 0, 2, 2, 1, 2, 9, 0, 1};       // delta to (2, 3), run, end
    std::vector<uint8_t> image = MakeBmp({8, 4, 8, 1, false, palette}, data);
    ASSERT_NE(LoadSprite(0, image.data(), image.size()), nullptr);
    std::vector<uint32_t> pixels = SpritePixels(0);
    // The codes fill the bottom row first while SpritePixels gives the top row first, so stored
    // row 0 starts at element 24.
    auto at = [&](int32_t x, int32_t storedRow) { return pixels[(3 - storedRow) * 8 + x]; };
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(at(x, 0), c(7));
    EXPECT_EQ(at(3, 0), 0u) << "not written: black";
    // If the pad byte after the run of 3 were read as a code, 0 0 would end the row and 4 4 would
    // be a run of four, not the absolute run 4 5 6 7.
    for (int32_t x = 0; x < 7; ++x) EXPECT_EQ(at(x, 1), c(static_cast<uint32_t>(x + 1)));
    EXPECT_EQ(at(0, 2), 0u) << "skipped over by the delta";
    // A delta counts from the current position: the end of row 1 left it at (0, 2), and 2 right
    // and 1 up lead to (2, 3).
    EXPECT_EQ(at(2, 3), c(9));
    EXPECT_EQ(at(3, 3), c(9));
    EXPECT_EQ(at(4, 3), 0u);

    // The same in 4 bits: a run alternates the two nibbles, absolute nibbles keep to 16 bits.
    std::vector<uint8_t> nibbles = {5, 0x12, 0, 0,           // 1 2 1 2 1
                                    0, 3, 0x34, 0x50, 0, 0,  // absolute 3 4 5: 2 bytes, even
                                    0, 5, 0x67, 0x89, 0xA0, 0, 0, 1};  // 3 bytes and a pad
    std::vector<uint8_t> image4 = MakeBmp({6, 3, 4, 2, false, palette}, nibbles);
    ASSERT_NE(LoadSprite(1, image4.data(), image4.size()), nullptr);
    pixels = SpritePixels(1);
    auto at4 = [&](int32_t x, int32_t storedRow) { return pixels[(2 - storedRow) * 6 + x]; };
    // These are palette indices; the last one, 10, is the high nibble of 0xA0, whose low nibble is
    // filler.
    const uint32_t row0[] = {1, 2, 1, 2, 1}, row1[] = {3, 4, 5}, row2[] = {6, 7, 8, 9, 10};
    for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(at4(x, 0), c(row0[x])) << x;
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(at4(x, 1), c(row1[x])) << x;
    for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(at4(x, 2), c(row2[x])) << x;
}

TEST_F(SpriteLoading, ReloadFreesTheOldSpriteFirst) {
    Open(8, 8, 32);
    std::vector<uint8_t> image = MakeBmp({2, 2, 24}, Pattern);
    ASSERT_NE(LoadSprite(3, image.data(), image.size()), nullptr);
    IDirectDrawSurface7* first = Sprite(3)->Surface;
    // The extra reference keeps the surface alive across the reload. If the Release below returns
    // 0, this was the last one, so the store had given up its own.
    first->AddRef();
    ClipSprite(3, 1, 1, 1, 1);
    ASSERT_NE(LoadSprite(3, image.data(), image.size()), nullptr);
    EXPECT_EQ(Sprite(3)->Width, 2) << "a reload starts unclipped";
    EXPECT_EQ(first->Release(), 0u) << "the old surface was released";
    std::vector<uint8_t> notBmp = image;
    notBmp[0] = 'X';
    // The old sprite is freed before the new image is judged, so even a refused load leaves the
    // number empty.
    EXPECT_EQ(LoadSprite(3, notBmp.data(), notBmp.size()), nullptr);
    EXPECT_EQ(Sprite(3), nullptr);
}

// A surface that cannot be locked leaves its sprite made but unfilled: the result is 0 and the
// number holds the new surface, every pixel 0 and without a colour key, until the next load into
// it replaces it. The same for a palette image, expanded first.
TEST_F(SpriteLoading, AFailedLockLeavesTheNewSurfaceUnfilled) {
    Open(8, 8, 32);
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
    };
    const Case cases[] = {
        {"24-bit", MakeBmp({3, 2, 24}, Pattern)},
        {"8-bit", MakeBmp({3, 2, 8, 0, false, SmallPalette()},
                          [](int32_t x, int32_t y) { return uint32_t(x + 3 * y + 1); })},
    };
    for (const Case& c : cases) {
        // One lock is refused, and the load uses it up: the second load below succeeds with
        // nothing reset in between.
        HeadlessRefuseLocks(1);
        EXPECT_EQ(LoadSprite(3, c.image.data(), c.image.size()), nullptr) << c.what;
        ASSERT_NE(Sprite(3), nullptr) << c.what;
        IDirectDrawSurface7* unfilled = Sprite(3)->Surface;
        ASSERT_NE(unfilled, nullptr) << c.what;
        EXPECT_EQ(Sprite(3)->FullWidth, 3) << c.what;
        EXPECT_EQ(SpritePixels(3), std::vector<uint32_t>(6, 0)) << c.what;
        DDCOLORKEY key;
        EXPECT_EQ(unfilled->GetColorKey(DDCKEY_SRCBLT, &key), DDERR_NOCOLORKEY) << c.what;
        unfilled->AddRef();
        ASSERT_NE(LoadSprite(3, c.image.data(), c.image.size()), nullptr) << c.what;
        EXPECT_EQ(unfilled->Release(), 0u) << c.what << ": replaced by the next load";
        EXPECT_NE(SpritePixels(3)[1], 0u) << c.what;
        EXPECT_EQ(Sprite(3)->Surface->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK) << c.what;
    }
}

TEST_F(SpriteModes, KindsOfSurfaceAndMemorySprites) {
    Open(8, 8, 32);
    std::vector<uint8_t> image = MakeBmp({2, 2, 24}, Pattern);
    struct Case {
        int32_t mode;
        DWORD wanted;
        DWORD unwanted;
    };
    // Only mode 1 asks for system memory. Modes 3 and 5 also have the lowest bit set but give the
    // same kinds of surface as 0 and 4, so that bit cannot be tested alone.
    const Case cases[] = {
        {0, DDSCAPS_OFFSCREENPLAIN, DDSCAPS_SYSTEMMEMORY | DDSCAPS_TEXTURE},
        {1, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY, DDSCAPS_TEXTURE},
        {3, DDSCAPS_OFFSCREENPLAIN, DDSCAPS_SYSTEMMEMORY | DDSCAPS_TEXTURE},
        {4, DDSCAPS_TEXTURE, DDSCAPS_SYSTEMMEMORY | DDSCAPS_OFFSCREENPLAIN},
        {5, DDSCAPS_TEXTURE, DDSCAPS_SYSTEMMEMORY},
    };
    for (const Case& c : cases) {
        ASSERT_NE(LoadSpriteWithMode(0, image.data(), image.size(), c.mode), nullptr) << c.mode;
        DDSURFACEDESC2 desc = {};
        desc.dwSize = sizeof desc;
        // The lock serves only to get the surface description. The capabilities stay in desc after
        // the unlock, and dwSize has to be set before the call.
        ASSERT_EQ(Sprite(0)->Surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        Sprite(0)->Surface->Unlock(nullptr);
        EXPECT_EQ(desc.ddsCaps.dwCaps & c.wanted, c.wanted) << c.mode;
        EXPECT_EQ(desc.ddsCaps.dwCaps & c.unwanted, 0u) << c.mode;
        EXPECT_EQ(Sprite(0)->Mode, c.mode);
        EXPECT_EQ(SpritePixels(0)[1], Pattern(1, 0)) << c.mode;
    }

    // Mode 2: 8-bit pixels top row first without padding; never drawn.
    std::vector<uint8_t> indices = MakeBmp({3, 2, 8, 0, false, SmallPalette()},
                                           [](int32_t x, int32_t y) { return uint32_t(x + 3 * y); });
    auto* block = static_cast<uint8_t*>(
        LoadSpriteWithMode(4, indices.data(), indices.size(), ModeMemory));
    ASSERT_NE(block, nullptr);
    // The returned pointer is the pixel block itself. Its rows follow each other directly, 3 bytes
    // each, while the image pads them to 4.
    EXPECT_EQ(std::vector<uint8_t>(block, block + 6), (std::vector<uint8_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Sprite(4)->Depth, MemorySpriteDepth);
    ClearScreen(0);
    // Drawing, keying and overlap tests all pass over a memory sprite, which has no surface for
    // them to work on.
    DisplaySprite(4, 0, 0);
    SetTransparentColor(4, 0x123456);
    EXPECT_EQ(BackPixel(0, 0), 0u);
    EXPECT_EQ(SpritesOverlap(4, 0, 0, 4, 0, 0), 0);
    EXPECT_EQ(LoadSpriteWithMode(4, image.data(), image.size(), ModeMemory), nullptr)
        << "a memory sprite is 8-bit";
}

TEST_F(SpriteModes, AlphaKeepsTheFourthByteOnlyOfThirtyTwoBitImages) {
    Open(8, 8, 32);
    SetTransparentColor(-1, 0x000000);
    std::vector<uint8_t> rgba = MakeBmp({2, 1, 32}, [](int32_t x, int32_t) {
        return x ? 0x80102030u : 0xFF405060u;
    });
    ASSERT_NE(LoadSpriteWithMode(0, rgba.data(), rgba.size(), ModeAlpha | ModeTexture), nullptr);
    EXPECT_EQ(SpritePixels(0), (std::vector<uint32_t>{0xFF405060, 0x80102030}));
    DDCOLORKEY key;
    EXPECT_NE(Sprite(0)->Surface->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK) << "no key";

    // A 24-bit image has no alpha to keep, so the top byte is 0 and the sprite is keyed as in mode
    // 0; only the recorded mode still says alpha.
    std::vector<uint8_t> rgb = MakeBmp({2, 1, 24}, [](int32_t, int32_t) { return 0x102030u; });
    ASSERT_NE(LoadSpriteWithMode(1, rgb.data(), rgb.size(), ModeAlpha), nullptr);
    EXPECT_EQ(SpritePixels(1), (std::vector<uint32_t>{0x00102030, 0x00102030}));
    EXPECT_EQ(Sprite(1)->Surface->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK) << "keyed";
    EXPECT_EQ(Sprite(1)->Mode, ModeAlpha) << "the mode as given";
}

TEST_F(SpriteModes, SpritesTakeTheDefaultKeyOfTheirLoad) {
    Open(8, 8, 32);
    std::vector<uint8_t> image = MakeBmp({2, 1, 24}, Pattern);
    ASSERT_NE(LoadSprite(0, image.data(), image.size()), nullptr);
    // The key is given with red in the low byte, the reverse of the 32-bit pixel, so 0x0000FF
    // arrives as 0x00FF0000. Low and high value are equal, because the key is one colour and not a
    // range. Sprite 0 keeps the key it was loaded with.
    SetTransparentColor(-1, 0x0000FF);  // red
    ASSERT_NE(LoadSprite(1, image.data(), image.size()), nullptr);
    DDCOLORKEY key;
    ASSERT_EQ(Sprite(0)->Surface->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    EXPECT_EQ(key.dwColorSpaceLowValue, 0u) << "loaded before";
    ASSERT_EQ(Sprite(1)->Surface->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    EXPECT_EQ(key.dwColorSpaceLowValue, 0x00FF0000u);
    EXPECT_EQ(key.dwColorSpaceHighValue, 0x00FF0000u);
}

// Images whose headers, palette or rows reach beyond their size, or whose size is impossible,
// are refused; the sanitizers see that nothing outside them is read.
TEST_F(DamagedImages, AreRefusedWithoutReadingOutside) {
    Open(8, 8, 32);
    std::vector<uint8_t> good24 = MakeBmp({5, 3, 24}, Pattern);
    std::vector<uint8_t> good8 = MakeBmp({5, 3, 8, 0, false, SmallPalette()},
                                         [](int32_t x, int32_t) { return uint32_t(x); });
    std::vector<uint8_t> good1 = MakeBmp({9, 2, 1, 0, false, {0, 0xFFFFFF}},
                                         [](int32_t x, int32_t) { return uint32_t(x & 1); });
    // The image is taken by value, so the good one stays intact for the next case. Offset 14 holds
    // the info header's size, 18 the width, 22 the height and 28 the bit count.
    auto with = [](std::vector<uint8_t> image, size_t at, uint32_t value) {
        PutU32(image, at, value);
        return image;
    };
    auto cut = [](std::vector<uint8_t> image, size_t bytes) {
        image.resize(image.size() - bytes);
        return image;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
    };
    // The cuts go just past the padding: a 24-bit row of 5 pixels has 1 spare byte, an 8-bit one 3
    // and a 1-bit row of 9 pixels 2, so cutting 2, 4 and 3 bytes takes one byte of pixels. In the
    // palette case the longer info header makes the palette start 4 bytes before the end, with
    // room for a single entry.
    const Case cases[] = {
        {"empty", {}},
        {"signature only", {'B', 'M'}},
        {"headers cut", cut(good24, good24.size() - 40)},
        {"info header beyond the image", with(good24, 14, 0x7FFFFFF0)},
        {"info header too short", with(good24, 14, 12)},
        {"width 0", with(good24, 18, 0)},
        {"width negative", with(good24, 18, static_cast<uint32_t>(-5))},
        {"width above 16384", with(good24, 18, 16385)},
        {"height 0", with(good24, 22, 0)},
        {"height above 16384", with(good24, 22, 16385)},
        {"height below -16384", with(good24, 22, static_cast<uint32_t>(-16385))},
        {"height most negative", with(good24, 22, 0x80000000)},
        {"24-bit rows one byte short", cut(good24, 2)},
        {"8-bit rows one byte short", cut(good8, 4)},
        {"1-bit rows one byte short", cut(good1, 3)},
        {"pixel data offset beyond the image", with(good24, 10, 0xFFFFFF00)},
        {"palette beyond the image", with(good8, 14, static_cast<uint32_t>(good8.size() - 14 - 4))},
        {"bit count 0", with(good24, 28, 0)},
        {"bit count 2", with(good24, 28, 2)},
        {"bit count that reads as a memory sprite's depth", with(good24, 28, 0xFFFE)},
        {"8-bit index outside the palette in the image",
         MakeBmp({2, 1, 8, 0, false, {}}, {200, 201, 0, 0})},
    };
    for (const Case& c : cases) {
        // A good sprite is loaded first, so an empty number afterwards shows that the refusal
        // cleared it.
        ASSERT_NE(LoadSprite(0, good24.data(), good24.size()), nullptr);
        EXPECT_EQ(LoadSprite(0, c.image.data(), c.image.size()), nullptr) << c.what;
        EXPECT_EQ(Sprite(0), nullptr) << c.what;
    }
    // The whole image without the unused padding of its last row still loads.
    EXPECT_NE(LoadSprite(0, good24.data(), good24.size() - 1), nullptr);
}

TEST_F(DamagedImages, RunLengthDataIsCutToThePictureAndToTheImage) {
    Open(8, 8, 32);
    std::vector<uint32_t> palette(16, 0x404040);
    struct Case {
        const char* what;
        uint16_t bits;
        std::vector<uint8_t> data;
    };
    // The picture is 2 x 2. Codes that leave it, or data that stops early, still give a sprite:
    // what lies outside is dropped, and the end of the data counts as the end of the picture. The
    // 8-bit codes use index 1 alone, so the palette check does not interfere.
    const Case cases[] = {
        {"run past the right edge", 8, {255, 1, 0, 1}},
        {"absolute run past the right edge", 8, {0, 9, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1}},
        {"delta past the right and bottom edges", 8, {0, 2, 250, 250, 5, 1, 0, 1}},
        {"rows past the top", 8, {0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0, 1, 1, 0, 1}},
        {"no end code", 8, {2, 1, 0, 0, 2, 1}},
        {"cut inside a run", 8, {2}},
        {"cut inside an absolute run", 8, {0, 200, 1, 1}},
        {"cut inside a delta", 8, {0, 2, 1}},
        {"4-bit run past the right edge", 4, {255, 0x11, 0, 1}},
        {"4-bit absolute run cut", 4, {0, 250, 0x11}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> image = MakeBmp({2, 2, c.bits, c.bits == 8 ? 1u : 2u, false, palette},
                                             c.data);
        EXPECT_NE(LoadSprite(0, image.data(), image.size()), nullptr) << c.what;
    }
    // An index beyond the palette that the image holds refuses the image.
    std::vector<uint8_t> image = MakeBmp({2, 2, 8, 1, false, {0x101010}}, {2, 200, 0, 1});
    EXPECT_EQ(LoadSprite(0, image.data(), image.size()), nullptr);
}

// A run-length image of a few bytes can name any size; the pixels it would cost are held to
// MaxEntrySize in every block the sprite needs: the surface at the screen's depth (32 bits in
// alpha mode), the switch-away copy at the screen's depth, and the 3 bytes a pixel of the
// palette expansion. One row more than fits is refused; what fits exactly loads.
TEST_F(DamagedImages, PixelsBeyondTheBoundAreRefused) {
    ASSERT_NE(InitSpriteSystem(), nullptr);
    constexpr int32_t Alpha = ModeAlpha, Texture = ModeTexture;
    struct Case {
        const char* what;
        int32_t depth;
        int32_t mode;
        int32_t width;
        int32_t height;  // negative: stored top row first
        bool loads;
    };
    // 2 Mi pixels take 8 MiB at 32 bits; 2 796 202 pixels 8 MiB at 3 bytes.
    const Case cases[] = {
        {"32-bit screen, at the bound", 32, 0, 2048, 1024, true},
        {"32-bit screen, one row over", 32, 0, 2048, 1025, false},
        {"32-bit screen, top row first, one row over", 32, 0, 2048, -1025, false},
        {"32-bit screen, texture, one row over", 32, Texture, 2048, 1025, false},
        {"32-bit screen, the largest sides", 32, 0, 16384, 16384, false},
        {"16-bit screen, the expansion at the bound", 16, 0, 2048, 1365, true},
        {"16-bit screen, the expansion one row over", 16, 0, 2048, 1366, false},
        {"16-bit screen, alpha, at the bound", 16, Alpha, 2048, 1024, true},
        {"16-bit screen, alpha, one row over", 16, Alpha, 2048, 1025, false},
    };
    // The end code alone describes a picture of any size, so the limit is reached without a large
    // image.
    const std::vector<uint8_t> endOnly = {0, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(OpenScreen(8, 8, c.depth, "NoName"), 1);
        const int32_t rows = c.height < 0 ? -c.height : c.height;
        const std::vector<uint8_t> image =
            MakeBmp({c.width, rows, 8, 1, c.height < 0, {0x203040}}, endOnly);
        // On the 16-bit screen the expansion decides: 2048 x 1365 x 3 is 8386560 bytes and fits in
        // 8388608, one row more is 8392704. In alpha mode the surface has 4 bytes a pixel and
        // reaches the bound first, at 1024 rows.
        void* made = LoadSpriteWithMode(2, image.data(), image.size(), c.mode);
        EXPECT_EQ(made != nullptr, c.loads);
        if (c.loads) {
            ASSERT_NE(Sprite(2), nullptr);
            EXPECT_EQ(Sprite(2)->FullWidth, c.width);
            EXPECT_EQ(Sprite(2)->FullHeight, rows);
        } else {
            EXPECT_EQ(Sprite(2), nullptr);
        }
        // Gives a surface of up to 8 MiB back before the next case; after a refused load it is
        // called on an empty number.
        FreeSprite(2);
    }
}

// Runs past the right edge of a picture are dropped without being walked pixel by pixel; what
// lies inside the picture, before and after them, is drawn as before.
TEST_F(DamagedImages, RunsPastTheRightEdgeLeaveTheRestOfTheRowAndTheNextRows) {
    Open(8, 8, 32);
    std::vector<uint32_t> palette = {0x000000, 0x111111, 0x222222, 0x333333};
    // Row 0: 3 of index 1, then runs far past the edge, end of row. Row 1: 2 of index 2, one
    // run that crosses the edge, then one of index 3 that lies wholly outside; end.
    std::vector<uint8_t> data = {3, 1, 255, 2, 255, 2, 0, 0, 2, 2, 5, 3, 1, 3, 0, 1};
    // The picture is 4 wide. In row 0 three pixels are set, so one pixel of the first 255 fits and
    // the second run is dropped whole. In row 1 two of the five pixels of index 3 fit, and the
    // last run starts at column 7, outside. Nothing wraps into the next row.
    std::vector<uint8_t> image = MakeBmp({4, 2, 8, 1, false, palette}, data);
    ASSERT_NE(LoadSprite(0, image.data(), image.size()), nullptr);
    std::vector<uint32_t> pixels = SpritePixels(0);
    const std::vector<uint32_t> expected = {0x222222, 0x222222, 0x333333, 0x333333,   // top
                                            0x111111, 0x111111, 0x111111, 0x222222};  // bottom
    EXPECT_EQ(pixels, expected);
}

}  // namespace
