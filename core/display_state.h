// The display state that the screen, the sprites, the window and the input share: the one
// window, the one display object, the 3D device and the state of the screen, with the codes of
// the screen's pixel formats and the conversion of a colour into a pixel of the screen.
//
// Only data and two small operations; nothing here calls the platform. Used from the game's
// single thread (the window procedure runs on it too).
#pragma once

#include <cstdint>

#include "platform/d3d.h"
#include "platform/ddraw.h"
#include "platform/window.h"

// Codes of the screen's pixel format, found once per OpenScreen.
constexpr int32_t FormatPalette = 1;      // 8-bit palette indices (any depth but 16, 24, 32)
constexpr int32_t Format555 = 2;          // 16 bits, green mask not 0x07E0
constexpr int32_t Format565 = 3;          // 16 bits, green mask 0x07E0
constexpr int32_t Format24RedLow = 4;     // 24 bits, red mask 0x000000FF
constexpr int32_t Format24RedHigh = 5;    // 24 bits, any other red mask
constexpr int32_t Format32RedLow = 6;     // 32 bits, red mask 0x000000FF
constexpr int32_t Format32RedHigh = 7;    // 32 bits, any other red mask

// What the text drawing holds on the back buffer besides a device context.
constexpr intptr_t BackBufferLocked = -1;

struct ScreenStateRecord {
    IDirectDrawSurface7* Primary;     // the flipping primary surface, or null
    IDirectDrawSurface7* BackBuffer;  // attached to Primary, or null
    IDirectDrawSurface7* DrawTarget;  // the back buffer, or a sprite's surface
    int32_t TargetWidth;              // size of DrawTarget; drawing clips against it
    int32_t TargetHeight;
    int32_t ScreenWidth;              // non-zero while a screen is open
    int32_t ScreenHeight;
    int32_t ScreenDepth;              // bits per pixel as requested; 0 before any screen
    int32_t PixelFormatCode;          // one of the Format codes above
    int32_t RefreshRate;              // passed when setting the mode: 0, the default
    int32_t MonitorFrequency;         // reported after opening; 0 when the query failed
    int32_t ScreenActive;             // 1 while the program owns the screen
    // 0 nothing, BackBufferLocked a lock, anything else a device context of the back buffer.
    // Pointer-sized, since device contexts are handles.
    intptr_t BackBufferAccess;
    int32_t SpriteSystemStarted;
};

extern ScreenStateRecord ScreenState;

// The program's one window; null until CreateMainWindow has made it.
extern HWND MainWindow;

// The program's one display object; null until AcquireDirectDraw.
extern IDirectDraw7* SharedDirectDraw;

// The 3D device of the 3D sprites on the back buffer; made by the first Begin3D, released by
// CloseScreen.
extern IDirect3DDevice7* Device3D;

// The pixel value of a colour (each channel 0-255) in the screen's format, by ScreenDepth and
// PixelFormatCode; 0 for a depth without a rule (8, or no screen yet).
uint32_t ConvertColor(uint32_t red, uint32_t green, uint32_t blue);

// ScreenActive.
int32_t IsScreenActive();
