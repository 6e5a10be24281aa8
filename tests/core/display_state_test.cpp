/*
 * Checks how ConvertColor packs three 8-bit channels into a pixel value, chosen by the depth and
 * format code in the global ScreenState, and that IsScreenActive reports the flag kept there. The
 * tests write ScreenState directly, so no screen has to be opened.
 */
#include "core/display_state.h"

#include <gtest/gtest.h>

namespace {

TEST(ConvertColor, ByDepthAndFormatCode) {
    struct Case {
        int32_t depth;
        int32_t code;
        uint32_t red, green, blue;
        uint32_t value;
    };
    // In the 16- and 15-bit rows each channel keeps its top bits: 255, 128, 64 in 5-6-5 become 31,
    // 32, 8, so 0xF800 + 0x400 + 8 = 0xFC08.
    const Case cases[] = {
        {32, Format32RedHigh, 255, 0, 0, 0x00FF0000},
        {32, Format32RedLow, 255, 0, 0, 0x000000FF},
        {32, Format32RedHigh, 0x12, 0x34, 0x56, 0x00123456},
        {24, Format24RedLow, 0x12, 0x34, 0x56, 0x00563412},
        {24, Format24RedHigh, 0x12, 0x34, 0x56, 0x00123456},
        {16, Format565, 255, 255, 255, 0xFFFF},
        {16, Format555, 255, 255, 255, 0xFFFF},  // the 5-6-5 value on 5-5-5 devices too
        {16, Format565, 255, 128, 64, 0xFC08},
        {15, Format555, 255, 255, 255, 0x7FFF},
        {15, Format555, 255, 128, 64, 0x7E08},
        {8, FormatPalette, 255, 255, 255, 0},
        {0, 0, 255, 255, 255, 0},  // before any screen
    };
    for (const Case& c : cases) {
        ScreenState.ScreenDepth = c.depth;
        ScreenState.PixelFormatCode = c.code;
        EXPECT_EQ(ConvertColor(c.red, c.green, c.blue), c.value)
            << c.depth << "/" << c.code << " " << c.red << "," << c.green << "," << c.blue;
        EXPECT_EQ(ConvertColor(0, 0, 0), 0u) << "black, " << c.depth << "/" << c.code;
    }
    // ScreenState is global, so the last case's values would outlive this test.
    ScreenState = {};
}

TEST(IsScreenActive, AnswersTheFlag) {
    ScreenState.ScreenActive = 1;
    EXPECT_EQ(IsScreenActive(), 1);
    ScreenState.ScreenActive = 0;
    EXPECT_EQ(IsScreenActive(), 0);
}

}  // namespace
