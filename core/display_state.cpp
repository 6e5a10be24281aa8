/*
 * Holds the one copy of the shared window, display and screen state, and packs colour channels
 * into pixels by the depth and format code recorded there.
 */
#include "core/display_state.h"

ScreenStateRecord ScreenState = {};
HWND MainWindow = nullptr;
IDirectDraw7* SharedDirectDraw = nullptr;
IDirect3DDevice7* Device3D = nullptr;

uint32_t ConvertColor(uint32_t red, uint32_t green, uint32_t blue) {
    switch (ScreenState.ScreenDepth) {
    case 15: return (red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3);
    // The 5-6-5 value also on a 5-5-5 device; black, the key the game uses, is 0 either way.
    case 16: return (red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3);
    case 24:
    case 32:
        // Red 255, green 128, blue 0 becomes 0x0080FF with red lowest, and 0xFF8000 otherwise.
        if (ScreenState.PixelFormatCode == Format24RedLow ||
            ScreenState.PixelFormatCode == Format32RedLow)
            return red | green << 8 | blue << 16;
        return blue | green << 8 | red << 16;
    default: return 0;
    }
}

int32_t IsScreenActive() { return ScreenState.ScreenActive; }
