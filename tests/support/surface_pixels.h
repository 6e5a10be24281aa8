// Every pixel of a surface, row by row, each as the little-endian value of its bytes; empty when
// the surface cannot be locked.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/ddraw.h"

inline std::vector<uint32_t> SurfacePixels(IDirectDrawSurface7* surface) {
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    std::vector<uint32_t> pixels;
    if (surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return pixels;
    uint32_t bytes = desc.ddpfPixelFormat.dwRGBBitCount / 8;
    for (DWORD y = 0; y < desc.dwHeight; ++y)
        for (DWORD x = 0; x < desc.dwWidth; ++x) {
            uint32_t value = 0;
            std::memcpy(&value, static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * bytes,
                        bytes);
            pixels.push_back(value);
        }
    surface->Unlock(nullptr);
    return pixels;
}
