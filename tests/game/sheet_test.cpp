// The score as seven digit cells. The sheet is made here: every digit cell (390 + d) is one grey
// of its own, so the back buffer tells which digit was drawn where.
#include <gtest/gtest.h>

#include <string>

#include "core/random.h"
#include "core/text.h"
#include "game/sheet.h"
#include "tests/display/display_fixture.h"

namespace {

uint32_t DigitGrey(int32_t digit) { return 0x101010u * static_cast<uint32_t>(digit + 1); }

class ScoreDigits : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        InitStringArena();
    }
    void TearDown() override {
        HeapDestroy(StringHeap);
        StringHeap = nullptr;
        StringArena = {};
        DisplayTest::TearDown();
    }
};

// Leading zeros, the cap at 9 999 999, the units digit at x + 192; the arena is given back.
TEST_F(ScoreDigits, SevenCellsFromTheLeftWithLeadingZerosAndTheCap) {
    Open(800, 600, 32);
    std::vector<uint8_t> sheet = MakeBmp({640, 640, 24}, [](int32_t x, int32_t y) {
        int32_t cell = y / 32 * CellsPerRow + x / 32;
        return cell >= CellDigitFirst ? DigitGrey(cell - CellDigitFirst) : 0u;
    });
    LoadSprite(SpriteCellSheet, sheet.data(), sheet.size());
    SetTransparentColor(SpriteCellSheet, MakeRGB(0, 0, 0));
    struct Case {
        int32_t number;
        const char* shown;
    };
    for (Case c : {Case{0, "0000000"}, Case{1234, "0001234"}, Case{7, "0000007"},
                   Case{9999999, "9999999"}, Case{12345678, "9999999"}}) {
        ClearScreen(MakeRGB(0, 0, 0));
        int32_t length = StringArena.Length;
        DrawScoreDigits(10, 10, c.number);
        EXPECT_EQ(StringArena.Length, length) << c.number;
        std::string shown;
        for (int32_t k = 0; k < 7; ++k) {
            uint32_t pixel = BackPixel(10 + 32 * k + 16, 26) & 0xFFFFFF;
            char digit = '?';
            for (int32_t d = 0; d <= 9; ++d)
                if (pixel == DigitGrey(d)) digit = static_cast<char>('0' + d);
            shown += digit;
        }
        EXPECT_EQ(shown, c.shown) << c.number;
        EXPECT_EQ(BackPixel(10 + 224, 26) & 0xFFFFFF, 0u) << "nothing right of the units";
    }
}

}  // namespace
