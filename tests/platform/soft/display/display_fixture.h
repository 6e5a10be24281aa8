// A display object in a given mode, with its flipping primary surface and back buffer, on the
// headless backend, and small helpers to make surfaces and read and write their pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/ddraw.h"
#include "platform/headless/headless.h"
#include "platform/library.h"
#include "tests/support/surface_pixels.h"

// Any non-null window will do: the display only needs one for the exclusive level.
inline HWND TestWindow() {
    static int window;
    return &window;
}

inline DDSURFACEDESC2 SurfaceDesc(DWORD flags, DWORD caps) {
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = flags;
    desc.ddsCaps.dwCaps = caps;
    return desc;
}

// The display object as the system makes it: by name through the library lookup.
inline IDirectDraw7* CreateDisplayObject() {
    HMODULE library = LoadLibraryA("DDRAW.DLL");
    if (!library) return nullptr;
    using CreateFunction = HRESULT (*)(GUID*, void**, REFIID, IUnknown*);
    auto create = reinterpret_cast<CreateFunction>(GetProcAddress(library, "DirectDrawCreateEx"));
    void* object = nullptr;
    if (!create || create(nullptr, &object, IID_IDirectDraw7, nullptr) != DD_OK) return nullptr;
    return static_cast<IDirectDraw7*>(object);
}

class DisplayDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { HeadlessReset(); }
    void TearDown() override {
        CloseScreen();
        HeadlessReset();
    }

    void CloseScreen() {
        if (backBuffer) backBuffer->Release();
        if (primary) primary->Release();
        if (display) display->Release();
        backBuffer = primary = nullptr;
        display = nullptr;
    }

    // Opens the screen as the game does: exclusive level, mode, primary with its back buffer.
    void OpenScreen(DWORD width, DWORD height, DWORD depth) {
        display = CreateDisplayObject();
        ASSERT_NE(display, nullptr);
        ASSERT_EQ(display->SetCooperativeLevel(TestWindow(), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
                  DD_OK);
        ASSERT_EQ(display->SetDisplayMode(width, height, depth, 0, 0), DD_OK);
        DDSURFACEDESC2 desc = SurfaceDesc(DDSD_CAPS | DDSD_BACKBUFFERCOUNT,
                                          DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP |
                                              DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE);
        desc.dwBackBufferCount = 1;
        ASSERT_EQ(display->CreateSurface(&desc, &primary, nullptr), DD_OK);
        DDSCAPS2 caps = {DDSCAPS_BACKBUFFER | DDSCAPS_3DDEVICE, 0, 0, 0};
        ASSERT_EQ(primary->GetAttachedSurface(&caps, &backBuffer), DD_OK);
    }

    // An off-screen surface (or another kind, by caps) in the mode's format; the caller releases.
    IDirectDrawSurface7* MakeSurface(DWORD width, DWORD height,
                                     DWORD caps = DDSCAPS_OFFSCREENPLAIN) {
        DDSURFACEDESC2 desc = SurfaceDesc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, caps);
        desc.dwWidth = width;
        desc.dwHeight = height;
        IDirectDrawSurface7* surface = nullptr;
        EXPECT_EQ(display->CreateSurface(&desc, &surface, nullptr), DD_OK);
        return surface;
    }

    static DDSURFACEDESC2 LockWhole(IDirectDrawSurface7* surface) {
        DDSURFACEDESC2 desc = {};
        desc.dwSize = sizeof desc;
        EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        return desc;
    }

    static uint32_t Pixel(IDirectDrawSurface7* surface, int x, int y) {
        DDSURFACEDESC2 desc = LockWhole(surface);
        uint32_t bytes = desc.ddpfPixelFormat.dwRGBBitCount / 8;
        uint32_t value = 0;
        std::memcpy(&value,
                    static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * bytes, bytes);
        surface->Unlock(nullptr);
        return value;
    }

    static void SetPixel(IDirectDrawSurface7* surface, int x, int y, uint32_t value) {
        DDSURFACEDESC2 desc = LockWhole(surface);
        uint32_t bytes = desc.ddpfPixelFormat.dwRGBBitCount / 8;
        std::memcpy(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * bytes, &value,
                    bytes);
        surface->Unlock(nullptr);
    }

    // Every pixel, row by row.
    static std::vector<uint32_t> Pixels(IDirectDrawSurface7* surface) {
        std::vector<uint32_t> pixels = SurfacePixels(surface);
        EXPECT_FALSE(pixels.empty()) << "the surface could not be locked";
        return pixels;
    }

    static HRESULT Fill(IDirectDrawSurface7* surface, uint32_t value, RECT* rect = nullptr) {
        DDBLTFX fx = {};
        fx.dwSize = sizeof fx;
        fx.dwFillColor = value;
        return surface->Blt(rect, nullptr, nullptr, DDBLT_COLORFILL, &fx);
    }

    IDirectDraw7* display = nullptr;
    IDirectDrawSurface7* primary = nullptr;
    IDirectDrawSurface7* backBuffer = nullptr;
};
