// The display of the play backend, until the SDL2 window arrives: nothing is shown yet, and
// the modes have the usual desktop layouts.
#include "platform/backend.h"

void BackendPresentFrame(const PresentedFrame& /*frame*/) {}

uint32_t BackendMonitorFrequency() { return 0; }

void BackendDisplayMasks(uint32_t bitCount, uint32_t* redMask, uint32_t* greenMask,
                         uint32_t* blueMask) {
    if (bitCount == 16) {
        *redMask = 0xF800;
        *greenMask = 0x07E0;
        *blueMask = 0x001F;
        return;
    }
    *redMask = 0x00FF0000;
    *greenMask = 0x0000FF00;
    *blueMask = 0x000000FF;
}
