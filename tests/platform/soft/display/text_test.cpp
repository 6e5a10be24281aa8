/*
 * Checks text output, rectangle fills and drawing objects on the device contexts of surfaces, and
 * the shapes of the built-in font. The drawing tests get a context from the back buffer, draw
 * through it, give it back and only then read pixels, because the surface is busy while a context
 * is out. Expected text comes from GlyphRows, so those tests judge position, colour and clipping.
 * The shapes themselves are judged by the Font tests, which need no screen.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "platform/ddraw.h"
#include "platform/gdi.h"
#include "platform/soft/display/device_context.h"
#include "platform/soft/display/font.h"
#include "tests/platform/soft/display/display_fixture.h"

namespace {

constexpr COLORREF Red = 0x000000FF;    // COLORREF: red in the low byte
constexpr COLORREF Green = 0x0000FF00;
constexpr COLORREF Blue = 0x00FF0000;

// The highest bit of a row is its leftmost pixel: column 0 tests 0x80 and column 7 tests 0x01. A
// row byte of 0x6C therefore has ink in columns 1, 2, 4 and 5.
bool Ink(uint8_t character, int column, int row) {
    return GlyphRows(character)[row] & (0x80 >> column);
}

class DeviceContextTest : public DisplayDeviceTest {
protected:
    // Checks the cell of a character drawn at (x, y): ink pixels have the ink value, the others
    // the paper value.
    void ExpectCharacter(uint8_t character, int x, int y, uint32_t ink, uint32_t paper) {
        // A failed ASSERT leaves only this function, so one wrong cell gives a single message and
        // the calling test goes on.
        for (int row = 0; row < FontCellHeight; ++row)
            for (int column = 0; column < FontCellWidth; ++column)
                ASSERT_EQ(Pixel(backBuffer, x + column, y + row),
                          Ink(character, column, row) ? ink : paper)
                    << "character " << int{character} << " column " << column << " row " << row;
    }
};

TEST_F(DeviceContextTest, TextInTwoColoursWithBothBackgroundsAtEveryDepth) {
    struct Depth {
        DWORD bits;
        // The fill is blue at each depth, so it cannot be taken for the red or green ink or for
        // the white paper. White is expected behind opaque text because the test never sets a
        // background colour. At 8 bits red is the top three bits, 0xE0, green the next three,
        // 0x1C, and blue the low two, 0x03.
        uint32_t fill, red, green, white;
    };
    // Eight bits: the nearest colours of the display's own 3-3-2 palette.
    const Depth depths[] = {
        {8, 0x03, 0xE0, 0x1C, 0xFF},
        {16, 0x001F, 0xF800, 0x07E0, 0xFFFF},
        {24, 0x0000FF, 0xFF0000, 0x00FF00, 0xFFFFFF},
        {32, 0x000000FF, 0x00FF0000, 0x0000FF00, 0x00FFFFFF},
    };
    for (const Depth& depth : depths) {
        SCOPED_TRACE(testing::Message() << depth.bits << " bits");
        CloseScreen();
        OpenScreen(48, 40, depth.bits);
        Fill(backBuffer, depth.fill);
        HDC dc = nullptr;
        ASSERT_EQ(backBuffer->GetDC(&dc), DD_OK);
        // The setters return the value they replace, so the first call of each shows what a new
        // context starts with.
        EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);  // contexts start opaque
        EXPECT_EQ(SetTextColor(dc, Red), 0u);            // and black
        ASSERT_TRUE(TextOutA(dc, 3, 2, "A", 1));
        EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
        SetTextColor(dc, Green);
        ASSERT_TRUE(TextOutA(dc, 20, 20, "\xDF", 1));  // sharp s
        ASSERT_EQ(backBuffer->ReleaseDC(dc), DD_OK);

        ExpectCharacter('A', 3, 2, depth.red, depth.fill);
        ExpectCharacter(0xDF, 20, 20, depth.green, depth.white);
        EXPECT_EQ(Pixel(backBuffer, 2, 2), depth.fill);
        // The second cell is 8 wide and 16 high from (20, 20), so x = 28 and y = 36 are the first
        // pixels beyond it. Opaque text must not paint its background there.
        EXPECT_EQ(Pixel(backBuffer, 28, 20), depth.fill);
        EXPECT_EQ(Pixel(backBuffer, 20, 36), depth.fill);
    }
}

TEST_F(DeviceContextTest, TheCurrentPositionPlacesTextAndMovesOn) {
    OpenScreen(64, 32, 32);
    HDC dc = nullptr;
    ASSERT_EQ(backBuffer->GetDC(&dc), DD_OK);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, Blue);
    EXPECT_EQ(SetTextAlign(dc, TA_UPDATECP), TA_NOUPDATECP);
    ASSERT_TRUE(MoveToEx(dc, 10, 4, nullptr));
    ASSERT_TRUE(TextOutA(dc, 0, 0, "\xE4\xD6", 2));  // the point given is not used
    POINT position = {};
    // Moving the position is also the way to read it: the old point comes back while the new one,
    // the origin, is set.
    MoveToEx(dc, 0, 0, &position);
    // Two characters of 8 pixels each take x from 10 to 26, while y stays on the line.
    EXPECT_EQ(position.x, 26);  // moved past both characters
    EXPECT_EQ(position.y, 4);
    // At the origin, without the current position: at the point given.
    EXPECT_EQ(SetTextAlign(dc, TA_NOUPDATECP), TA_UPDATECP);
    ASSERT_TRUE(TextOutA(dc, 40, 10, "\xFC", 1));
    // An alignment with a bit that is not supported is refused through the return value, which
    // otherwise carries the old alignment.
    EXPECT_EQ(SetTextAlign(dc, TA_UPDATECP | 8), static_cast<unsigned>(GDI_ERROR));
    backBuffer->ReleaseDC(dc);

    // The COLORREF 0x00FF0000 has blue in its high byte, while the 32-bit surface keeps blue in
    // the low one, so ink that was not converted would show up as red.
    ExpectCharacter(0xE4, 10, 4, 0x000000FF, 0);
    ExpectCharacter(0xD6, 18, 4, 0x000000FF, 0);
    ExpectCharacter(0xFC, 40, 10, 0x000000FF, 0);
    EXPECT_EQ(Pixel(backBuffer, 0, 0), 0u);
}

TEST_F(DeviceContextTest, TextIsCutAtTheEdgesOfTheSurface) {
    OpenScreen(12, 10, 16);
    HDC dc = nullptr;
    ASSERT_EQ(backBuffer->GetDC(&dc), DD_OK);
    SetTextColor(dc, 0x00FFFFFF);
    SetBkMode(dc, TRANSPARENT);
    ASSERT_TRUE(TextOutA(dc, -4, -5, "WW", 2));  // the second W runs past the right edge
    // Text that lies wholly outside still counts as drawn; the pixel loop below would find any
    // trace of it.
    ASSERT_TRUE(TextOutA(dc, 1000, -1000, "x", 1));
    backBuffer->ReleaseDC(dc);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            // Starting at x = -4, the first W shows its columns 4 to 7 at x = 0 to 3, and the
            // second fills x = 4 to 11 with columns 0 to 7. Starting at y = -5, the ten visible
            // rows are glyph rows 5 to 14.
            int column = (x + 4) % 8, row = y + 5;
            EXPECT_EQ(Pixel(backBuffer, x, y), Ink('W', column, row) ? 0xFFFFu : 0u) << x << "," << y;
        }
}

TEST_F(DeviceContextTest, FillRectFillsTheClippedRectangleInTheBrushColour) {
    OpenScreen(10, 6, 32);
    Fill(backBuffer, 0x00111111);
    HDC dc = nullptr;
    ASSERT_EQ(backBuffer->GetDC(&dc), DD_OK);
    RECT whole = {0, 0, 10, 6};
    EXPECT_EQ(FillRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);
    HBRUSH brush = CreateSolidBrush(Green);
    // After clipping, columns 0 to 1 and rows 4 to 5 remain. Unlike a fill through Blt, which
    // refuses a rectangle beyond the surface, FillRect cuts it and succeeds.
    RECT partly = {-3, 4, 2, 99};
    EXPECT_EQ(FillRect(dc, &partly, brush), 1);
    RECT nothing = {5, 5, 5, 6};
    EXPECT_EQ(FillRect(dc, &nothing, brush), 1);
    // The null brush succeeds without painting. It runs after the green fill and over the whole
    // surface, so any paint from it would spoil the comparison. The pen after it is the wrong kind
    // of object and gives 0.
    EXPECT_EQ(FillRect(dc, &whole, GetStockObject(NULL_BRUSH)), 1);
    EXPECT_EQ(FillRect(dc, &whole, GetStockObject(BLACK_PEN)), 0);
    backBuffer->ReleaseDC(dc);
    DeleteObject(brush);
    // The black fill has replaced 0x00111111 over all 10 * 6 pixels, so the model starts at zero.
    std::vector<uint32_t> expected(60, 0);
    for (int y = 4; y < 6; ++y)
        for (int x = 0; x < 2; ++x) expected[y * 10 + x] = 0x0000FF00;
    EXPECT_EQ(Pixels(backBuffer), expected);
}

TEST_F(DeviceContextTest, BrushesAndPensLiveUntilDeletedAndNotWhileSelected) {
    OpenScreen(8, 8, 32);
    // Only the difference from this count is checked, as other objects may already exist.
    size_t before = LiveGdiObjects();
    HDC dc = nullptr;
    ASSERT_EQ(backBuffer->GetDC(&dc), DD_OK);
    HBRUSH brush = CreateSolidBrush(Red);
    HPEN pen = CreatePen(PS_SOLID, 0, Red);
    ASSERT_NE(brush, nullptr);
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(CreatePen(PS_SOLID + 1, 0, Red), nullptr);
    // Two objects were added and not three: the pen refused for its style left nothing behind.
    EXPECT_EQ(LiveGdiObjects(), before + 2);
    // A new context has the white brush and the black pen selected.
    HGDIOBJ ownBrush = SelectObject(dc, brush);
    HGDIOBJ ownPen = SelectObject(dc, pen);
    EXPECT_EQ(ownBrush, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(ownPen, GetStockObject(BLACK_PEN));
    EXPECT_FALSE(DeleteObject(brush));  // still selected
    // Selecting the former objects again frees the test's own for deletion and returns them, which
    // confirms that they had stayed selected after the refused deletion.
    EXPECT_EQ(SelectObject(dc, ownBrush), brush);
    EXPECT_EQ(SelectObject(dc, ownPen), pen);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen));  // gone
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
    // Deleting a stock object reported success, but the count is exactly as before, so the stock
    // object was not taken out.
    EXPECT_EQ(LiveGdiObjects(), before);
    EXPECT_EQ(SetROP2(dc, R2_COPYPEN), R2_COPYPEN);

    // The surface belongs to the context until it is given back.
    HDC second = nullptr;
    EXPECT_EQ(backBuffer->GetDC(&second), DDERR_DCALREADYCREATED);
    EXPECT_EQ(Fill(backBuffer, 0), DDERR_SURFACEBUSY);
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACEBUSY);
    // A handle that is not this surface's context is refused and ends nothing, since the real
    // context can still be given back on the next line.
    EXPECT_EQ(backBuffer->ReleaseDC(TestWindow()), DDERR_INVALIDPARAMS);
    EXPECT_EQ(backBuffer->ReleaseDC(dc), DD_OK);
    EXPECT_EQ(backBuffer->ReleaseDC(dc), DDERR_NODC);
    EXPECT_FALSE(TextOutA(dc, 0, 0, "A", 1));  // a context given back is refused
    // Zero is the failure value here, as both background modes are other numbers.
    EXPECT_EQ(SetBkMode(dc, OPAQUE), 0);
    EXPECT_EQ(Fill(backBuffer, 0), DD_OK);
}

TEST(Font, EveryLatin1CharacterHasItsOwnGlyphAndKeepsTheLastColumnFree) {
    // This character has no picture of its own. The codes 0x00 to 0x1F and 0x7F to 0x9F must
    // return this very pointer, as the check below compares addresses and not rows.
    const uint8_t* box = GlyphRows(0x81);
    std::set<std::vector<uint8_t>> seen;
    for (int code = 0; code < 256; ++code) {
        const uint8_t* rows = GlyphRows(static_cast<uint8_t>(code));
        std::vector<uint8_t> glyph(rows, rows + FontCellHeight);
        bool printable = (code >= 0x20 && code <= 0x7E) || code >= 0xA0;
        bool blank = code == 0x20 || code == 0xA0;
        bool ink = false;
        for (uint8_t row : glyph) {
            ink = ink || row;
            // The lowest bit is the rightmost column. Since characters are set 8 pixels apart,
            // this empty column is what keeps neighbours from touching.
            EXPECT_EQ(row & 1, 0) << "code " << code;
        }
        if (!printable) {
            EXPECT_EQ(rows, box) << "code " << code;
            continue;
        }
        EXPECT_EQ(ink, !blank) << "code " << code;
        // Soft hyphen and hyphen look alike; every other character can be told apart.
        if (!blank && code != 0xAD) {
            // The insertion reports false when the same rows are already in the set. Space and
            // no-break space are left out because both are empty and would collide.
            EXPECT_TRUE(seen.insert(glyph).second) << "code " << code;
        }
    }
}

TEST(Font, UmlautsAreTheirLettersWithTwoDotsAbove) {
    struct Pair {
        uint8_t umlaut;
        char base;
        // From this row down the umlaut must equal its base letter. The dots are looked for in the
        // row just above: row 4 for the small letters, row 1 for the capitals.
        int firstLetterRow;
    };
    for (Pair pair : {Pair{0xE4, 'a', 5}, Pair{0xF6, 'o', 5}, Pair{0xFC, 'u', 5},
                      Pair{0xC4, 'A', 2}, Pair{0xD6, 'O', 2}, Pair{0xDC, 'U', 2}}) {
        const uint8_t* umlaut = GlyphRows(pair.umlaut);
        const uint8_t* base = GlyphRows(static_cast<uint8_t>(pair.base));
        for (int row = pair.firstLetterRow; row < FontCellHeight; ++row)
            EXPECT_EQ(umlaut[row], base[row]) << pair.base << " row " << row;
        int dotRow = pair.firstLetterRow - 1;
        // Bits that the base letter has in this row are masked out, so only what the umlaut adds
        // is compared with the two dots.
        EXPECT_EQ(umlaut[dotRow] & ~base[dotRow], 0x6C) << pair.base;  // .##.##..
    }
}

}  // namespace
