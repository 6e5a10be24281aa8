// The thin end that each backend supplies (platform/sdl/ for play, platform/headless/ for tests
// and tools). Everything else of the platform is portable code in platform/soft/ that calls
// these. The system itself never includes this header.
#pragma once

// Whether the backend offers a service: "display" (the display library), "3d", "input" (the
// input library), "mouse", "sound", "screen" (display modes). Unknown names are offered.
bool BackendHasService(const char* service);

#include <cstdint>

// One picture of the display as the flip presents it: the primary surface's pixels in the
// mode's format. palette holds 256 colours as 0x00RRGGBB for 8-bit modes, else it is null.
struct PresentedFrame {
    const uint8_t* pixels;
    int32_t pitch;
    int32_t width;
    int32_t height;
    uint32_t bitCount;
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask;
    const uint32_t* palette;
};

// Shows the picture and returns at the next vertical retrace. The frame is valid only during
// the call.
void BackendPresentFrame(const PresentedFrame& frame);

// The display's refresh rate in Hz, 0 when it is not known.
uint32_t BackendMonitorFrequency();

// The colour masks of the display's mode of 16, 24 or 32 bits per pixel.
void BackendDisplayMasks(uint32_t bitCount, uint32_t* redMask, uint32_t* greenMask,
                         uint32_t* blueMask);
