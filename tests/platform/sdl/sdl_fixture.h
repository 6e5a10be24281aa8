// The SDL backend's tests on SDL's dummy video and audio drivers, so that no display is needed:
// the game's window with a window procedure that records what the game hears, the screen as the
// game opens it, what the window shows after a flip, and the input devices as the game sets them
// up (InputDevices of the software input's tests).
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/ddraw.h"
#include "platform/dinput.h"
#include "platform/library.h"
#include "platform/sdl/sdl.h"
#include "platform/soft/input/keyboard_device.h"
#include "platform/soft/input/mouse_device.h"
#include "platform/soft/window/window_system.h"
#include "platform/system.h"
#include "platform/window.h"
#include "tests/platform/soft/input/input_fixture.h"

namespace sdl_test {

// Before anything starts SDL: its dummy drivers, and no desktop for a message box to reach. Every
// test file sets them as the program starts; the first does it.
struct DummyDrivers {
    DummyDrivers() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The dummy driver's window never has the focus, without which SDL keeps a gamepad quiet.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
    }
};
static const DummyDrivers Drivers;

struct Received {
    UINT message;
    WPARAM wParam;
    bool operator==(const Received&) const = default;
};

inline std::vector<Received> Messages;

// A surface in display memory whose pixels the window copies aside once per switch, at the
// release of Tab or Alt or at the deactivation, as the game saves its sprites; empty when the
// copy found the surface lost.
inline IDirectDrawSurface7* Kept = nullptr;
inline std::vector<uint32_t> KeptPixels;
inline bool KeptThisSwitch = false;

inline void KeepPixels() {
    if (!Kept || KeptThisSwitch) return;
    KeptThisSwitch = true;
    KeptPixels.clear();
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    if (Kept->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return;
    for (DWORD y = 0; y < desc.dwHeight; ++y)
        for (DWORD x = 0; x < desc.dwWidth; ++x)
            KeptPixels.push_back(reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(desc.lpSurface) + y * DWORD(desc.lPitch))[x]);
    Kept->Unlock(nullptr);
}

inline LRESULT GameLikeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ACTIVATE || message == WM_KEYUP || message == WM_SYSKEYUP ||
        message == WM_CLOSE || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN)
        Messages.push_back({message, wParam});
    if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE) KeptThisSwitch = false;
    bool switchKey = (message == WM_KEYUP || message == WM_SYSKEYUP) &&
                     (wParam == VK_TAB || wParam == VK_MENU);
    if (switchKey || (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE)) KeepPixels();
    if (message == WM_CLOSE) return 0;  // the game ignores the desktop's close request
    return DefWindowProcA(window, message, wParam, lParam);
}

inline void PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

inline DDSURFACEDESC2 SurfaceDesc(DWORD flags, DWORD caps) {
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = flags;
    desc.ddsCaps.dwCaps = caps;
    return desc;
}

// An entry of a system library, found as the game finds it.
template <typename Function>
Function Entry(const char* library, const char* name) {
    HMODULE module = LoadLibraryA(library);
    return module ? reinterpret_cast<Function>(GetProcAddress(module, name)) : nullptr;
}

class SdlBackend : public ::testing::Test, public InputDevices {
protected:
    void SetUp() override {
        ResetWindowSystem();
        ResetKeyboard();
        ResetMouse();
        Messages.clear();
        SdlSetWindowed(false);
        SdlScaleByWholeFactors(false);
    }

    void TearDown() override {
        ReleaseDevices();
        if (backBuffer) backBuffer->Release();
        if (primary) primary->Release();
        if (display) display->Release();
        backBuffer = primary = nullptr;
        display = nullptr;
        SdlKeepShownFrames(false);
        // What process exit does.
        BackendCloseAudio();
        BackendCloseDown();
    }

    // The game's window: registered, made, and shown as the screen opens it.
    void OpenWindow() {
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = GameLikeProc;
        windowClass.lpszClassName = "Smoke Class";
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
        window = CreateWindowExA(0, "Smoke Class", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        SetWindowTextA(window, "NoName");
        MoveWindow(window, 0, 0, 800, 600, TRUE);
        ShowWindow(window, SW_SHOWMAXIMIZED);
        PumpMessages();
        Messages.clear();
    }

    // The screen as the game opens it, in the given depth.
    void OpenScreen(DWORD depth) {
        OpenWindow();
        auto create = Entry<HRESULT (*)(GUID*, void**, REFIID, IUnknown*)>("DDRAW.DLL",
                                                                          "DirectDrawCreateEx");
        ASSERT_NE(create, nullptr);
        void* object = nullptr;
        ASSERT_EQ(create(nullptr, &object, IID_IDirectDraw7, nullptr), DD_OK);
        display = static_cast<IDirectDraw7*>(object);
        ASSERT_EQ(display->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
        ASSERT_EQ(display->SetDisplayMode(800, 600, depth, 0, 0), DD_OK);
        DDSURFACEDESC2 desc = SurfaceDesc(DDSD_CAPS | DDSD_BACKBUFFERCOUNT,
                                          DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP |
                                              DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE);
        desc.dwBackBufferCount = 1;
        ASSERT_EQ(display->CreateSurface(&desc, &primary, nullptr), DD_OK);
        DDSCAPS2 caps = {DDSCAPS_BACKBUFFER | DDSCAPS_3DDEVICE, 0, 0, 0};
        ASSERT_EQ(primary->GetAttachedSurface(&caps, &backBuffer), DD_OK);
    }

    // Every pixel of the back buffer from picture(x, y).
    template <typename Picture>
    void FillPicture(Picture picture) {
        DDSURFACEDESC2 desc = {};
        desc.dwSize = sizeof desc;
        ASSERT_EQ(backBuffer->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        for (DWORD y = 0; y < desc.dwHeight; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(desc.lpSurface) +
                                                    y * static_cast<DWORD>(desc.lPitch));
            for (DWORD x = 0; x < desc.dwWidth; ++x) row[x] = picture(x, y);
        }
        backBuffer->Unlock(nullptr);
    }

    // What the window shows after a flip, as 0x00RRGGBB.
    struct Shown {
        std::vector<uint32_t> pixels;
        int32_t width = 0, height = 0;
        uint32_t At(int32_t x, int32_t y) const {
            return pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF;
        }
    };
    Shown Flip() {
        Shown shown;
        SdlKeepShownFrames(true);
        EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        EXPECT_TRUE(SdlLastShownFrame(&shown.pixels, &shown.width, &shown.height));
        return shown;
    }

    void Fill(DWORD value) {
        DDBLTFX fx = {sizeof(DDBLTFX), value};
        ASSERT_EQ(backBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    }

    // The input object through the library's entry, as the game makes it.
    void OpenInput() {
        auto create = Entry<HRESULT (*)(HINSTANCE, DWORD, REFIID, void**, IUnknown*)>(
            "DINPUT.DLL", "DirectInputCreateEx");
        ASSERT_NE(create, nullptr);
        void* object = nullptr;
        ASSERT_EQ(create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput7A,
                         &object, nullptr),
                  DI_OK);
        input = static_cast<IDirectInput7*>(object);
    }

    IDirectDraw7* display = nullptr;
    IDirectDrawSurface7* primary = nullptr;
    IDirectDrawSurface7* backBuffer = nullptr;
};

}  // namespace sdl_test
