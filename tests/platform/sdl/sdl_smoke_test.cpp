// The SDL backend on SDL's dummy video and audio drivers, so that no display is needed: the
// screen as the game opens it, what the window shows, the flip's pacing, SDL's events through
// the window system into the input devices, a gamepad (SDL's virtual one), the audio output pulling the mix, the message boxes
// that the game draws in its window, the signals that end the process, also at a box, and a
// machine without any display.
#include <gtest/gtest.h>

#include <dirent.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "display/main_window.h"
#include "platform/backend.h"
#include "platform/ddraw.h"
#include "platform/dinput.h"
#include "platform/library.h"
#include "platform/record.h"
#include "platform/additions/presentation.h"
#include "platform/sdl/sdl.h"
#include "platform/soft/input/keyboard_device.h"
#include "platform/additions/message_box_screen.h"
#include "platform/soft/sound/mixer.h"
#include "platform/soft/input/mouse_device.h"
#include "platform/additions/pause.h"
#include "platform/soft/window/window_system.h"
#include "platform/system.h"
#include "platform/window.h"
#include "tools/make_assets/icon.h"

namespace {

// Before anything starts SDL: its dummy drivers, and no desktop for a message box to reach.
struct DummyDrivers {
    DummyDrivers() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The dummy driver's window never has the focus, without which SDL keeps a gamepad quiet.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
    }
} const Drivers;

struct Received {
    UINT message;
    WPARAM wParam;
    bool operator==(const Received&) const = default;
};

std::vector<Received> Messages;

// A surface in display memory whose pixels the window copies aside once per switch, at the
// release of Tab or Alt or at the deactivation, as the game saves its sprites; empty when the
// copy found the surface lost.
IDirectDrawSurface7* Kept = nullptr;
std::vector<uint32_t> KeptPixels;
bool KeptThisSwitch = false;

void KeepPixels() {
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

LRESULT GameLikeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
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

void PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

DDSURFACEDESC2 SurfaceDesc(DWORD flags, DWORD caps) {
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = flags;
    desc.ddsCaps.dwCaps = caps;
    return desc;
}

template <typename Function>
Function Entry(const char* library, const char* name) {
    HMODULE module = LoadLibraryA(library);
    return module ? reinterpret_cast<Function>(GetProcAddress(module, name)) : nullptr;
}

const DIOBJECTDATAFORMAT MouseObjects[] = {
    {&GUID_XAxis, 0, DIDFT_AXIS | DIDFT_ANYINSTANCE, 0},
    {&GUID_YAxis, 4, DIDFT_AXIS | DIDFT_ANYINSTANCE, 0},
    {&GUID_ZAxis, 8, DIDFT_AXIS | DIDFT_ANYINSTANCE | DIDFT_OPTIONAL, 0},
    {nullptr, 12, DIDFT_BUTTON | DIDFT_ANYINSTANCE, 0},
    {nullptr, 13, DIDFT_BUTTON | DIDFT_ANYINSTANCE, 0},
    {nullptr, 14, DIDFT_BUTTON | DIDFT_ANYINSTANCE | DIDFT_OPTIONAL, 0},
    {nullptr, 15, DIDFT_BUTTON | DIDFT_ANYINSTANCE | DIDFT_OPTIONAL, 0},
};
const DIDATAFORMAT MouseFormat = {24, 16, DIDF_RELAXIS, 16, 7, MouseObjects};

struct KeyboardFormat {
    DIOBJECTDATAFORMAT objects[256];
    DIDATAFORMAT format;
    KeyboardFormat() {
        for (DWORD i = 0; i < 256; ++i) objects[i] = {&GUID_Key, i, 0x8000000C + i * 256, 0};
        format = {24, 16, DIDF_RELAXIS, 256, 256, objects};
    }
};

class SdlBackend : public ::testing::Test {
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
        for (IDirectInputDevice7* device : devices) device->Release();
        devices.clear();
        if (input) input->Release();
        if (backBuffer) backBuffer->Release();
        if (primary) primary->Release();
        if (display) display->Release();
        input = nullptr;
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

    IDirectInputDevice7* Device(REFGUID kind) {
        void* device = nullptr;
        EXPECT_EQ(input->CreateDeviceEx(kind, IID_IDirectInputDevice7A, &device, nullptr), DI_OK);
        if (device) devices.push_back(static_cast<IDirectInputDevice7*>(device));
        return static_cast<IDirectInputDevice7*>(device);
    }

    IDirectInputDevice7* ReadyKeyboard() {
        IDirectInputDevice7* keyboard = Device(GUID_SysKeyboard);
        EXPECT_EQ(keyboard->SetDataFormat(&keyboardFormat.format), DI_OK);
        EXPECT_EQ(keyboard->SetCooperativeLevel(window, 0x16), DI_OK);
        EXPECT_EQ(keyboard->Acquire(), DI_OK);
        return keyboard;
    }

    IDirectInputDevice7* ReadyMouse() {
        IDirectInputDevice7* mouse = Device(GUID_SysMouse);
        EXPECT_EQ(mouse->SetDataFormat(&MouseFormat), DI_OK);
        EXPECT_EQ(mouse->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
        DIPROPDWORD size = {{20, 16, 0, DIPH_DEVICE}, 24};
        EXPECT_EQ(mouse->SetProperty(DIPROP_BUFFERSIZE, &size.diph), DI_OK);
        EXPECT_EQ(mouse->Acquire(), DI_OK);
        return mouse;
    }

    HWND window = nullptr;
    IDirectDraw7* display = nullptr;
    IDirectDrawSurface7* primary = nullptr;
    IDirectDrawSurface7* backBuffer = nullptr;
    IDirectInput7* input = nullptr;
    std::vector<IDirectInputDevice7*> devices;
    KeyboardFormat keyboardFormat;
};

TEST_F(SdlBackend, OffersEveryServiceWithItsDrivers) {
    for (const char* service : {"display", "screen", "3d", "input", "mouse", "sound",
                                "sound-device", "anything else"})
        EXPECT_TRUE(BackendHasService(service)) << service;
    for (const char* library : {"DDRAW.DLL", "DSOUND.DLL", "DINPUT.DLL"})
        EXPECT_NE(LoadLibraryA(library), nullptr) << library;
}

// The desktop sees the program's name, whatever caption the system gives its window.
TEST_F(SdlBackend, ShowsTheWindowFullScreenUnderTheProgramsNameAndHidesIt) {
    OpenWindow();
    std::string title;
    EXPECT_TRUE(SdlWindowShownFullScreen(&title));
    EXPECT_EQ(title, "Sternensturm");
    EXPECT_FALSE(SdlWindowed());
    SetWindowTextA(window, "Sch\xFC\xDF");
    EXPECT_TRUE(SdlWindowShownFullScreen(&title));
    EXPECT_EQ(title, "Sternensturm");
    ShowWindow(window, SW_HIDE);
    EXPECT_FALSE(SdlWindowShownFullScreen(&title));
}

// The icon that the window is given is make-assets' 64-pixel icon, pixel for pixel.
TEST_F(SdlBackend, TheWindowsIconIsTheGamesIcon) {
    std::vector<uint32_t> icon;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(SdlWindowIcon(&icon, &width, &height));
    Rgb8Image drawn = DrawIcon(64);
    ASSERT_EQ(width, drawn.width);
    ASSERT_EQ(height, drawn.height);
    int64_t differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* want = drawn.At(x, y);
            uint32_t argb = 0xFF000000u | uint32_t{want[0]} << 16 | uint32_t{want[1]} << 8 | want[2];
            if (icon[size_t(y) * size_t(width) + size_t(x)] != argb) ++differing;
        }
    EXPECT_EQ(differing, 0);
}

// Each mode's pixels reach the window in their own colours: 32 and 16 bits straight, 8 bits
// through the palette.
TEST_F(SdlBackend, ShowsEachModeInItsColours) {
    struct Case {
        DWORD depth;
        DWORD fill;
        uint32_t shown;
        int tolerance;  // per channel
    };
    const Case cases[] = {
        {32, 0x00FF8000, 0xFF8000, 0},
        {16, 0xF800 | 32 << 5, 0xFF8200, 2},  // 5-6-5: full red, green 32 of 63
        {8, 7, 0x204060, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        OpenScreen(c.depth);
        IDirectDrawPalette* palette = nullptr;
        if (c.depth == 8) {
            PALETTEENTRY entries[256] = {};
            entries[7] = {0x20, 0x40, 0x60, 0};
            ASSERT_EQ(display->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette,
                                             nullptr),
                      DD_OK);
            ASSERT_EQ(primary->SetPalette(palette), DD_OK);
        }
        Fill(c.fill);
        SdlKeepShownFrames(true);
        ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        std::vector<uint32_t> shown;
        int32_t width = 0, height = 0;
        ASSERT_TRUE(SdlLastShownFrame(&shown, &width, &height));
        ASSERT_GT(width, 0);
        ASSERT_GT(height, 0);
        uint32_t middle = shown[size_t(height / 2) * size_t(width) + size_t(width / 2)];
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(static_cast<int>((middle >> shift) & 0xFF),
                        static_cast<int>((c.shown >> shift) & 0xFF), c.tolerance)
                << "channel at bit " << shift;
        if (palette) palette->Release();
        TearDown();
        SetUp();
    }
}

// At a whole factor the picture is shown sharp as it is, pixel for pixel: by sharp scaling
// where the window is the picture times 2, and with whole factors only in the dummy display's
// full screen (1024 x 768: factor 1 with borders).
TEST_F(SdlBackend, WholeFactorsShowEveryPixelAsItIs) {
    struct Case {
        const char* what;
        bool windowed;
        bool wholeFactors;
        int32_t width, height;
    };
    const Case cases[] = {
        {"window of 1600 x 1200", true, false, 1600, 1200},
        {"whole factors only, full screen", false, true, 0, 0},
        {"whole factors only, window of 1900 x 1300", true, true, 1900, 1300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SdlSetWindowed(c.windowed);
        SdlScaleByWholeFactors(c.wholeFactors);
        OpenScreen(32);
        if (c.windowed) SdlSetWindowSize(c.width, c.height);
        FillPicture([](DWORD x, DWORD y) { return (x + y) % 2 ? 0x00FFFFFFu : 0x000000FFu; });
        Shown shown = Flip();
        ASSERT_GT(shown.width, 0);
        PictureScaling scaling = ScalePicture(shown.width, shown.height, 800, 600, c.wholeFactors);
        ASSERT_FALSE(scaling.linear);
        int64_t wrong = 0;
        for (int32_t y = 0; y < shown.height; ++y)
            for (int32_t x = 0; x < shown.width; ++x) {
                int32_t px = x - scaling.to.x, py = y - scaling.to.y;
                bool inside = px >= 0 && py >= 0 && px < scaling.to.width && py < scaling.to.height;
                uint32_t want = 0;
                if (inside)
                    want = (px / scaling.factor + py / scaling.factor) % 2 ? 0xFFFFFF : 0x0000FF;
                if (shown.At(x, y) != want) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "factor " << scaling.factor << " at " << scaling.to.x << ", "
                            << scaling.to.y;
        TearDown();
        SetUp();
    }
}

// Sharp bilinear at 1.2, 1.8 and 2.4 times: every stroke one picture pixel wide carries the same
// weight of ink, the scale's worth, however it falls on the window's pixels (nearest sampling
// makes some one and some two pixels wide), and its edges are soft for a pixel at most: beyond
// the whole factor's step a stroke reaches full white.
TEST_F(SdlBackend, StrokesKeepAnEvenWeightAtNonWholeFactors) {
    struct Case {
        int32_t width, height;
        double scale;
    };
    const Case cases[] = {{960, 720, 1.2}, {1440, 1080, 1.8}, {1920, 1440, 2.4}};
    // White strokes on black every 7 pixels, so that they fall on the window's pixels at every
    // phase: columns in the upper half, rows in the lower, with a gap between.
    constexpr DWORD Spacing = 7, First = 8;
    auto stroke = [](DWORD at) { return at >= First && (at - First) % Spacing == 0; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        SdlSetWindowed(true);
        OpenScreen(32);
        SdlSetWindowSize(c.width, c.height);
        FillPicture([&](DWORD x, DWORD y) {
            bool white = y < 290 ? stroke(x) && x < 792 : y >= 300 && stroke(y) && y < 592;
            return white ? 0x00FFFFFFu : 0u;
        });
        Shown shown = Flip();
        ASSERT_EQ(shown.width, c.width);
        ASSERT_EQ(shown.height, c.height);
        // The weight of the stroke at picture position at, in white pixels, across the window
        // line through the middle of its half; and its brightest pixel.
        auto measure = [&](int32_t at, bool column, double* weight, int* peak) {
            int32_t from = static_cast<int32_t>((at - 3) * c.scale);
            int32_t to = static_cast<int32_t>((at + 4) * c.scale);
            int32_t across = static_cast<int32_t>((column ? 150.5 : 450.5) * c.scale);
            *weight = 0;
            *peak = 0;
            for (int32_t i = from; i < to; ++i) {
                int level = static_cast<int>(
                    (column ? shown.At(i, across) : shown.At(across, i)) >> 8 & 0xFF);
                *weight += level / 255.0;
                *peak = std::max(*peak, level);
            }
        };
        double lightest = 1e9, heaviest = 0;
        int dimmestPeak = 255;
        for (bool column : {true, false}) {
            // Columns from 8 to 785, rows from 302 to 589.
            for (int32_t at = column ? First : 302; at < (column ? 792 : 592); at += Spacing) {
                double weight = 0;
                int peak = 0;
                measure(at, column, &weight, &peak);
                lightest = std::min(lightest, weight);
                heaviest = std::max(heaviest, weight);
                dimmestPeak = std::min(dimmestPeak, peak);
            }
        }
        EXPECT_NEAR(lightest, c.scale, 0.1 * c.scale);
        EXPECT_NEAR(heaviest, c.scale, 0.1 * c.scale);
        EXPECT_LE(heaviest - lightest, 0.1 * c.scale);
        if (c.scale > 2) EXPECT_GE(dimmestPeak, 250);
        else EXPECT_GE(dimmestPeak, 128);
        TearDown();
        SetUp();
    }
}

TEST_F(SdlBackend, OpensInAWindowWhenAsked) {
    SdlSetWindowed(true);
    OpenWindow();
    std::string title;
    EXPECT_FALSE(SdlWindowShownFullScreen(&title));
    EXPECT_TRUE(SdlWindowed());
    int32_t width = 0, height = 0;
    ASSERT_TRUE(SdlWindowSize(&width, &height));
    // The dummy display is 1024 x 768: only factor 1 keeps within 90 % of it.
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    SdlSetWindowed(false);
    EXPECT_TRUE(SdlWindowShownFullScreen(&title));
    EXPECT_FALSE(SdlWindowed());
}

// Alt+Return (or Alt with the keypad's Enter) and F11 switch between full screen and a window at
// any time, and the game does not see them; Return alone is the game's. The first window of a
// window made full screen has the size of a new one, later ones the size the player gave it.
TEST_F(SdlBackend, AltReturnAndF11SwitchBetweenFullScreenAndAWindow) {
    const std::string record = ::testing::TempDir() + "sdl-window-record";
    std::remove(record.c_str());
    UseRecordFile(record);
    auto recorded = [&] {
        UseRecordFile(record);  // read back from the file
        return RecordedWindowChoice();
    };
    OpenWindow();
    OpenInput();
    IDirectInputDevice7* keyboard = ReadyKeyboard();
    constexpr uint32_t Return = 40, F11 = 68, KeypadEnter = 88, LeftAlt = 226;
    uint8_t state[256];
    auto press = [&](uint32_t key, bool alt) {
        if (alt) SdlPushKey(LeftAlt, true);
        SdlPushKey(key, true, alt);
        EXPECT_EQ(keyboard->GetDeviceState(256, state), DI_OK);  // delivers the events
        std::vector<int> down;
        for (int code = 0; code < 256; ++code)
            if (state[code]) down.push_back(code);
        SdlPushKey(key, false, alt);
        if (alt) SdlPushKey(LeftAlt, false);
        EXPECT_EQ(keyboard->GetDeviceState(256, state), DI_OK);
        return down;
    };
    auto size = [] {
        int32_t width = 0, height = 0;
        EXPECT_TRUE(SdlWindowSize(&width, &height));
        return std::pair{width, height};
    };
    std::string title;
    EXPECT_EQ(press(F11, false), std::vector<int>{});
    EXPECT_TRUE(SdlWindowed());
    EXPECT_EQ(recorded(), WindowChoice::Window) << "the choice is kept for the next start";
    EXPECT_FALSE(SdlWindowShownFullScreen(&title));
    EXPECT_EQ(size(), (std::pair{800, 600}));
    SdlSetWindowSize(900, 700);

    EXPECT_EQ(press(Return, true), std::vector<int>{DIK_LMENU});
    EXPECT_FALSE(SdlWindowed());
    EXPECT_TRUE(SdlWindowShownFullScreen(&title));
    EXPECT_EQ(press(KeypadEnter, true), std::vector<int>{DIK_LMENU});
    EXPECT_TRUE(SdlWindowed());
    EXPECT_EQ(size(), (std::pair{900, 700})) << "the window as the player left it";

    EXPECT_EQ(press(Return, false), std::vector<int>{DIK_RETURN});
    EXPECT_TRUE(SdlWindowed()) << "Return alone switches nothing";
    EXPECT_EQ(press(F11, false), std::vector<int>{});
    EXPECT_FALSE(SdlWindowed());
    EXPECT_EQ(recorded(), WindowChoice::FullScreen);
    ResetRecord();
    std::remove(record.c_str());
    EXPECT_TRUE(IsLiveWindow(window));
    EXPECT_TRUE(Messages.empty() || Messages.back().message != WM_ACTIVATE ||
                LOWORD(Messages.back().wParam) != WA_INACTIVE)
        << "switching does not leave the game switched away";
}

TEST_F(SdlBackend, PacesFlipsByA60HzClockWithoutVerticalSync) {
    OpenScreen(32);
    Fill(0);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    auto start = std::chrono::steady_clock::now();
    constexpr int Flips = 12;
    for (int i = 0; i < Flips; ++i) ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(SdlSelfPaced());
    // The first flip's wait may end late; every later one ends on a boundary of its own.
    EXPECT_GE(elapsed, std::chrono::nanoseconds((Flips - 1) * 1000000000LL / 60));
}

TEST_F(SdlBackend, KeysArriveByScanCode) {
    OpenWindow();
    OpenInput();
    IDirectInputDevice7* keyboard = ReadyKeyboard();
    struct Key {
        uint32_t sdlScancode;
        uint8_t scanCode;
    };
    const Key keys[] = {
        {41, DIK_ESCAPE}, {44, DIK_SPACE},        {4, DIK_A},        {29, DIK_Z},
        {39, DIK_0},      {58, DIK_F1},           {225, DIK_LSHIFT}, {226, DIK_LMENU},
        {230, DIK_RMENU}, {88, DIK_NUMPADENTER},  {79, DIK_RIGHT},   {82, DIK_UP},
        {100, DIK_OEM_102}, {224, DIK_LCONTROL},
    };
    uint8_t state[256];
    for (const Key& key : keys) {
        SdlPushKey(key.sdlScancode, true);
        ASSERT_EQ(keyboard->GetDeviceState(256, state), DI_OK);
        for (int code = 0; code < 256; ++code)
            EXPECT_EQ(state[code], code == key.scanCode ? 0x80 : 0)
                << "SDL scancode " << key.sdlScancode << ", scan code " << code;
        SdlPushKey(key.sdlScancode, false);
        ASSERT_EQ(keyboard->GetDeviceState(256, state), DI_OK);
        EXPECT_EQ(state[key.scanCode], 0) << key.sdlScancode;
    }
}

// Alt-Tab as the desktop delivers it: the keys are released, then the window loses focus.
TEST_F(SdlBackend, SwitchingAwayReleasesTabAndAltThenDeactivates) {
    OpenWindow();
    OpenInput();
    IDirectInputDevice7* keyboard = ReadyKeyboard();
    IDirectInputDevice7* mouse = ReadyMouse();
    SdlPushKey(226, true);  // left Alt
    SdlPushKey(43, true);   // Tab
    SdlPushKey(43, false);
    SdlPushKey(226, false);
    SdlPushFocus(false);
    PumpMessages();
    EXPECT_EQ(Messages, (std::vector<Received>{{WM_SYSKEYUP, 0x09},
                                               {WM_SYSKEYUP, 0x12},
                                               {WM_ACTIVATE, WA_INACTIVE}}));
    uint8_t state[256];
    EXPECT_NE(keyboard->GetDeviceState(256, state), DI_OK);
    DIDEVICEOBJECTDATA data[4];
    DWORD count = 4;
    EXPECT_EQ(mouse->GetDeviceData(sizeof data[0], data, &count, 0), DIERR_INPUTLOST);

    Messages.clear();
    SdlPushFocus(true);
    PumpMessages();
    EXPECT_EQ(Messages, (std::vector<Received>{{WM_ACTIVATE, WA_ACTIVE}}));
    EXPECT_EQ(keyboard->Acquire(), DI_OK);
    EXPECT_EQ(keyboard->GetDeviceState(256, state), DI_OK);

    Messages.clear();
    SdlPushCloseRequest();
    PumpMessages();
    EXPECT_EQ(Messages, (std::vector<Received>{{WM_CLOSE, 0}}));
    EXPECT_TRUE(IsLiveWindow(window)) << "the close request is the game's to ignore";
}

// The desktop's close request on SDL ends the program through the game's window and its close
// hook with status 0, also when it came while a message box was up: it waits in SDL's queue
// and arrives with the next look for events after the box.
TEST_F(SdlBackend, TheCloseRequestEndsTheProgramWithStatusZero) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    for (bool box : {false, true}) {
        SCOPED_TRACE(box ? "while a box is up" : "in play");
        EXPECT_EXIT(
            {
                WNDCLASSEXA windowClass = {};
                windowClass.cbSize = sizeof windowClass;
                windowClass.lpfnWndProc = MainWindowProc;
                windowClass.lpszClassName = "Closing Class";
                RegisterClassExA(&windowClass);
                HWND shown = CreateWindowExA(0, "Closing Class", "", WS_POPUP, 0, 0, 800, 600,
                                             nullptr, nullptr, nullptr, nullptr);
                ShowWindow(shown, SW_SHOWMAXIMIZED);
                PumpMessages();
                CloseRequestHook = [] { ExitProcess(0); };
                SdlPushCloseRequest();
                if (box) MessageBoxA(shown, "Sound aktivieren ?", "Soundkarte gefunden", MB_YESNO);
                PumpMessages();
                std::exit(3);  // the request was lost
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// A focus flicker: one SDL_PumpEvents brings the loss of focus and its return (with the Tab and
// Alt of the switch released before it, or without), and the window still finds its display
// memory as it was when it hears of the deactivation; the memory is lost after that, as it is
// when the return comes in a later pump.
TEST_F(SdlBackend, AFocusFlickerLosesDisplayMemoryOnlyAfterTheDeactivation) {
    struct Case {
        const char* what;
        bool altTab;
        bool backLater;
    };
    const Case cases[] = {
        {"away and back in one pump", false, false},
        {"Alt-Tab, away and back in one pump", true, false},
        {"back in a later pump", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenScreen(32);
        DDSURFACEDESC2 desc = SurfaceDesc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT,
                                          DDSCAPS_OFFSCREENPLAIN);
        desc.dwWidth = 8;
        desc.dwHeight = 4;
        ASSERT_EQ(display->CreateSurface(&desc, &Kept, nullptr), DD_OK);
        ASSERT_EQ(Kept->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        std::vector<uint32_t> picture;
        for (DWORD y = 0; y < 4; ++y)
            for (DWORD x = 0; x < 8; ++x) {
                picture.push_back(0x00010203 * (y * 8 + x + 1));
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(desc.lpSurface) +
                                            y * DWORD(desc.lPitch))[x] = picture.back();
            }
        Kept->Unlock(nullptr);
        KeptPixels.clear();
        KeptThisSwitch = false;
        if (c.altTab) {
            SdlPushKey(226, true);  // left Alt
            SdlPushKey(43, true);   // Tab
            PumpMessages();
            SdlPushKey(43, false);
            SdlPushKey(226, false);
        }
        SdlPushFocus(false);
        if (c.backLater) {
            PumpMessages();
            EXPECT_EQ(Kept->IsLost(), DD_OK) << "kept while away";
        }
        SdlPushFocus(true);
        PumpMessages();
        EXPECT_EQ(KeptPixels, picture);
        EXPECT_EQ(Kept->IsLost(), DDERR_SURFACELOST) << "lost with the return";
        EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
        Kept->Release();
        Kept = nullptr;
        TearDown();
        SetUp();
    }
}

// Motion in the mouse's own units, unscaled; SDL's right and middle buttons are the device's
// second and third.
TEST_F(SdlBackend, MouseMotionAndButtonsReachTheDeviceInOrder) {
    OpenScreen(32);
    OpenInput();
    IDirectInputDevice7* mouse = ReadyMouse();
    SdlPushMouseMotion(3, -4);
    SdlPushMouseButton(1, true);
    SdlPushMouseButton(3, true);
    SdlPushMouseButton(2, true);
    SdlPushMouseMotion(-700, 0);
    SdlPushMouseButton(1, false);
    SdlPushMouseButton(8, true);  // a side button: not one of the mouse's three
    DIDEVICEOBJECTDATA data[16];
    DWORD count = 16;
    ASSERT_EQ(mouse->GetDeviceData(sizeof data[0], data, &count, 0), DI_OK);
    struct Event {
        DWORD offset;
        DWORD value;
        bool operator==(const Event&) const = default;
    };
    std::vector<Event> events;
    for (DWORD i = 0; i < count; ++i) events.push_back({data[i].dwOfs, data[i].dwData});
    EXPECT_EQ(events, (std::vector<Event>{{DIMOFS_X, 3},
                                          {DIMOFS_Y, static_cast<DWORD>(-4)},
                                          {DIMOFS_BUTTON0, 0x80},
                                          {DIMOFS_BUTTON1, 0x80},
                                          {DIMOFS_BUTTON2, 0x80},
                                          {DIMOFS_X, static_cast<DWORD>(-700)},
                                          {DIMOFS_BUTTON0, 0}}));
}

// Motion still queued when the mouse is acquired again happened while nobody held it.
TEST_F(SdlBackend, MotionFromBeforeAnAcquisitionIsDropped) {
    OpenScreen(32);
    OpenInput();
    IDirectInputDevice7* mouse = ReadyMouse();
    ASSERT_EQ(mouse->Unacquire(), DI_OK);
    SdlPushMouseMotion(50, 50);
    SdlPushMouseButton(1, true);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    SdlPushMouseMotion(2, 0);
    DIDEVICEOBJECTDATA data[16];
    DWORD count = 16;
    ASSERT_EQ(mouse->GetDeviceData(sizeof data[0], data, &count, 0), DI_OK);
    std::vector<std::pair<DWORD, DWORD>> events;
    for (DWORD i = 0; i < count; ++i) events.push_back({data[i].dwOfs, data[i].dwData});
    EXPECT_EQ(events, (std::vector<std::pair<DWORD, DWORD>>{{DIMOFS_BUTTON0, 0x80},
                                                            {DIMOFS_X, 2}}));
}

// A gamepad as SDL's virtual one, plugged in while the game runs: it holds the mouse's buttons,
// steers the pointer with its stick, pauses with Start and is Escape with Back, and lets go of
// everything when it is pulled out.
TEST_F(SdlBackend, AGamepadPluggedInStandsInForTheMouse) {
    OpenScreen(32);
    OpenInput();
    IDirectInputDevice7* mouse = ReadyMouse();
    IDirectInputDevice7* keyboard = ReadyKeyboard();
    int32_t pad = SdlPlugVirtualPad();
    ASSERT_GE(pad, 0);
    DIDEVICEOBJECTDATA data[16];
    auto events = [&] {
        DWORD count = 16;
        EXPECT_EQ(mouse->GetDeviceData(sizeof data[0], data, &count, 0), DI_OK);
        std::vector<std::pair<DWORD, DWORD>> taken;
        for (DWORD i = 0; i < count; ++i) taken.push_back({data[i].dwOfs, data[i].dwData});
        return taken;
    };
    using Events = std::vector<std::pair<DWORD, DWORD>>;
    events();  // the pad is opened as it is announced
    // SDL tells a pad's axes before its buttons: one change a read keeps the order.
    SdlSetVirtualPadButton(pad, "a", true);
    EXPECT_EQ(events(), (Events{{DIMOFS_BUTTON0, 0x80}}));
    SdlSetVirtualPadButton(pad, "b", true);
    EXPECT_EQ(events(), (Events{{DIMOFS_BUTTON1, 0x80}}));
    SdlSetVirtualPadAxis(pad, "righttrigger", 32767);
    EXPECT_EQ(events(), (Events{{DIMOFS_BUTTON2, 0x80}}));
    // X holds button 3 as well: letting go of the trigger leaves it down.
    SdlSetVirtualPadButton(pad, "x", true);
    EXPECT_EQ(events(), Events{});
    SdlSetVirtualPadAxis(pad, "righttrigger", 0);
    SdlSetVirtualPadButton(pad, "b", false);
    EXPECT_EQ(events(), (Events{{DIMOFS_BUTTON1, 0}}));

    // The stick pushed right: each flip moves the pointer on, and not up or down.
    SdlSetVirtualPadAxis(pad, "leftx", 32767);
    events();
    int32_t right = 0, down = 0;
    for (int flip = 0; flip < 5; ++flip) {
        Flip();
        for (auto [offset, value] : events()) {
            if (offset == DIMOFS_X) right += static_cast<int32_t>(value);
            if (offset == DIMOFS_Y) down += static_cast<int32_t>(value);
        }
    }
    EXPECT_GT(right, 0);
    EXPECT_EQ(down, 0);
    SdlSetVirtualPadAxis(pad, "leftx", 0);

    uint8_t keys[256];
    SdlSetVirtualPadButton(pad, "back", true);
    ASSERT_EQ(keyboard->GetDeviceState(256, keys), DI_OK);
    EXPECT_EQ(keys[DIK_ESCAPE], 0x80);
    SdlSetVirtualPadButton(pad, "back", false);
    SdlSetVirtualPadButton(pad, "start", true);
    ASSERT_EQ(keyboard->GetDeviceState(256, keys), DI_OK);
    EXPECT_EQ(keys[DIK_ESCAPE], 0);
    EXPECT_TRUE(Paused());
    SdlSetVirtualPadButton(pad, "start", false);
    ResetPause();

    // Pulled out with A and X held: the buttons go up.
    SdlUnplugVirtualPad(pad);
    EXPECT_EQ(events(), (Events{{DIMOFS_BUTTON0, 0}, {DIMOFS_BUTTON2, 0}}));
}

TEST_F(SdlBackend, AudioPullsTheMixAndReopensWhenTheDeviceGoesAway) {
    int32_t rate = BackendOpenAudio();
    ASSERT_GT(rate, 0);
    EXPECT_EQ(SoundMixer().Rate(), rate);
    EXPECT_EQ(SdlAudioOpenings(), 1);
    // A short voice that the pull plays to its end. The voice is looked at only while the
    // output is closed, that is while nothing pulls.
    auto playedOut = [](int32_t frames) {
        MixVoice* voice = SoundMixer().AddVoice(8000, 1, frames);
        if (!voice) return false;
        std::vector<uint8_t> bytes(size_t(frames) * 2, 0x10);
        SoundMixer().FillVoice(voice, bytes.data(), 16);
        SoundMixer().PlayVoice(voice, false);
        bool done = false;
        for (int tries = 0; tries < 30 && !done; ++tries) {
            timespec pause = {0, 100000000};
            nanosleep(&pause, nullptr);
            BackendCloseAudio();
            done = !voice->playing;  // only mixing it to its end stops it
            if (!done) BackendOpenAudio();
        }
        SoundMixer().RemoveVoice(voice);
        return done;
    };
    EXPECT_TRUE(playedOut(400));

    ASSERT_GT(BackendOpenAudio(), 0);
    int32_t openings = SdlAudioOpenings();
    SdlPushAudioDeviceRemoved();
    BackendPumpEvents();
    EXPECT_EQ(SdlAudioOpenings(), openings + 1);
    EXPECT_GT(SdlAudioRate(), 0);
    EXPECT_TRUE(playedOut(400)) << "the reopened device pulls as well";
}

// What the player does at a message box: one step for each new picture the box shows, taken
// once that picture is shown (from within the box's loop); the pictures are kept. A picture
// drawn again unchanged (the window was exposed) is no new one. A new picture after the last
// step closes the box, so that a box that does not answer as it should ends the test with a
// wrong answer rather than waiting for good.
struct BoxPlayer {
    std::vector<std::function<void()>> steps;
    std::vector<std::vector<uint32_t>> pictures;
    int32_t width = 0;
    int32_t height = 0;
    std::string title;  // of the window while the box is up
    bool shown = false;
};

BoxPlayer* Player = nullptr;

void TakeBoxStep() {
    BoxPlayer& player = *Player;
    std::vector<uint32_t> picture;
    if (!SdlLastShownFrame(&picture, &player.width, &player.height)) {
        ADD_FAILURE() << "the box showed no picture";
        SdlPushCloseRequest();
        return;
    }
    if (!player.pictures.empty() && picture == player.pictures.back()) return;
    player.pictures.push_back(picture);
    if (player.pictures.size() == 1) player.shown = SdlWindowShownFullScreen(&player.title);
    size_t step = player.pictures.size() - 1;
    if (step < player.steps.size())
        player.steps[step]();
    else
        SdlPushCloseRequest();
}

// Runs a box with the player's steps; the box's answer, and its line on standard error.
int32_t PlayBox(BoxPlayer& player, const char* caption, const char* text, UINT buttons,
                std::string* written = nullptr) {
    // What came before the box is the game's, as its last frame would have taken it.
    BackendPumpEvents();
    Player = &player;
    SdlKeepShownFrames(true);
    SdlWatchMessageBoxes(TakeBoxStep);
    testing::internal::CaptureStderr();
    int32_t answer = MessageBoxA(nullptr, text, caption, buttons);
    std::string log = testing::internal::GetCapturedStderr();
    if (written) *written = log;
    SdlWatchMessageBoxes(nullptr);
    Player = nullptr;
    return answer;
}

// The box as the soft screen draws it in a given look over the backdrop, in a window of the
// given size: what the window must show.
std::vector<uint32_t> ExpectedBox(const char* caption, const char* text, UINT buttons,
                                  BoxLook look, int32_t width, int32_t height,
                                  const PresentedFrame* frame = nullptr) {
    MessageBoxScreen box(caption, text, buttons);
    int32_t pictureWidth = frame ? frame->width : 800, pictureHeight = frame ? frame->height : 600;
    PictureRect fit = FitPicture(width, height, pictureWidth, pictureHeight);
    BoxRect picture = {fit.x, fit.y, fit.width, fit.height};
    box.Place(picture, pictureWidth, pictureHeight);
    auto middle = [&](int32_t button) {
        BoxRect at = box.Button(button);
        return std::make_pair(at.x + at.width / 2, at.y + at.height / 2);
    };
    for (int32_t i = 0; i < look.focus; ++i) box.KeyDown(BoxKey::Tab);
    if (look.pressed >= 0) box.ButtonDown(middle(look.pressed).first, middle(look.pressed).second);
    if (look.hover >= 0)
        box.PointerAt(middle(look.hover).first, middle(look.hover).second);
    else
        box.PointerLeft();
    EXPECT_EQ(box.Look(), look) << "the look to expect is one that a box can have";
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    DrawBoxBackdrop(frame, picture, pixels.data(), width, height, width);
    box.Draw(pixels.data(), width, height, width);
    return pixels;
}

// The middle of a button of the box in the window, as the soft screen lays it out.
std::pair<int32_t, int32_t> ButtonMiddle(UINT buttons, int32_t button, int32_t width,
                                         int32_t height) {
    MessageBoxScreen box("", "", buttons);
    PictureRect fit = FitPicture(width, height, 800, 600);
    box.Place({fit.x, fit.y, fit.width, fit.height}, 800, 600);
    BoxRect at = box.Button(button);
    return {at.x + at.width / 2, at.y + at.height / 2};
}

// SDL scancodes (USB HID usages).
constexpr uint32_t SdlReturn = 40, SdlEscape = 41, SdlTab = 43, SdlSpace = 44, SdlJ = 13,
                   SdlN = 17;

void Tap(uint32_t scancode) {
    SdlPushKey(scancode, true);
    SdlPushKey(scancode, false);
}

// The box shows in the game's window, drawn by the game, and answers keys and clicks; each
// picture it shows is the soft screen's in the look that the player's steps give it.
TEST_F(SdlBackend, MessageBoxesAnswerKeysAndClicksInTheGamesWindow) {
    // The dummy display's size, which the window takes.
    BoxPlayer probe;
    probe.steps = {[] { Tap(SdlReturn); }};
    ASSERT_EQ(PlayBox(probe, "Fehler", "Keine Maus gefunden", MB_OK), IDOK);
    const int32_t width = probe.width, height = probe.height;
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    auto at = [&](UINT buttons, int32_t button) {
        return ButtonMiddle(buttons, button, width, height);
    };
    auto pointTo = [&](UINT buttons, int32_t button) {
        return [=] {
            auto [x, y] = at(buttons, button);
            SdlPushPointerAt(x, y);
        };
    };
    auto press = [&](UINT buttons, int32_t button, bool down, int32_t sdlButton = 1) {
        return [=] {
            auto [x, y] = at(buttons, button);
            SdlPushMouseButtonAt(sdlButton, down, x, y);
        };
    };
    auto key = [](uint32_t scancode) { return [=] { Tap(scancode); }; };

    struct Case {
        const char* what;
        UINT buttons;
        std::vector<std::function<void()>> steps;
        std::vector<BoxLook> looks;  // of the pictures shown, one a step
        int32_t answer;
    };
    const BoxLook start = {0, -1, -1};
    const Case cases[] = {
        {"Return: Ja", MB_YESNO, {key(SdlReturn)}, {start}, IDYES},
        {"J: Ja", MB_YESNO, {key(SdlJ)}, {start}, IDYES},
        {"Escape: Nein", MB_YESNO, {key(SdlEscape)}, {start}, IDNO},
        {"N: Nein", MB_YESNO, {key(SdlN)}, {start}, IDNO},
        {"Tab moves the focus to Nein, shown; Return presses it",
         MB_YESNO,
         {key(SdlTab), key(SdlReturn)},
         {start, {1, -1, -1}},
         IDNO},
        {"Tab twice, back on Ja; Space presses it",
         MB_YESNO,
         {key(SdlTab), key(SdlTab), key(SdlSpace)},
         {start, {1, -1, -1}, start},
         IDYES},
        {"a click on Ja: the pointer on it, down, up",
         MB_YESNO,
         {pointTo(MB_YESNO, 0), press(MB_YESNO, 0, true), press(MB_YESNO, 0, false)},
         {start, {0, 0, -1}, {0, 0, 0}},
         IDYES},
        {"a click on Nein",
         MB_YESNO,
         {pointTo(MB_YESNO, 1), press(MB_YESNO, 1, true), press(MB_YESNO, 1, false)},
         {start, {0, 1, -1}, {1, 1, 1}},
         IDNO},
        // Ja shows as let go while the pointer is off it, so the release shows nothing new.
        {"down on Ja and up on Nein answers nothing; then Return",
         MB_YESNO,
         {pointTo(MB_YESNO, 0), press(MB_YESNO, 0, true), pointTo(MB_YESNO, 1),
          [=] {
              press(MB_YESNO, 1, false)();
              Tap(SdlReturn);
          }},
         {start, {0, 0, -1}, {0, 0, 0}, {0, 1, 0}},
         IDYES},
        {"a right click on Ja answers nothing; then Escape",
         MB_YESNO,
         {[&] {
             auto [x, y] = at(MB_YESNO, 0);
             SdlPushMouseButtonAt(3, true, x, y);
             SdlPushMouseButtonAt(3, false, x, y);
             Tap(SdlEscape);
         }},
         {start},
         IDNO},
        {"the desktop's close request: Nein", MB_YESNO, {SdlPushCloseRequest}, {start}, IDNO},
        {"OK with Return", MB_OK, {key(SdlReturn)}, {start}, IDOK},
        {"OK with Escape", MB_OK, {key(SdlEscape)}, {start}, IDOK},
        {"OK with a click",
         MB_OK,
         {pointTo(MB_OK, 0), press(MB_OK, 0, true), press(MB_OK, 0, false)},
         {start, {0, 0, -1}, {0, 0, 0}},
         IDOK},
        {"OK at the desktop's close request", MB_OK, {SdlPushCloseRequest}, {start}, IDOK},
    };
    const char* caption = "Soundkarte gefunden";
    const char* text = "Sound aktivieren ?";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxPlayer player;
        player.steps = c.steps;
        std::string written;
        EXPECT_EQ(PlayBox(player, caption, text, c.buttons, &written), c.answer);
        EXPECT_NE(written.find("message box: \"Soundkarte gefunden\" \"Sound aktivieren ?\" -> " +
                               std::to_string(c.answer)),
                  std::string::npos)
            << written;
        EXPECT_TRUE(player.shown) << "the window is shown for the box";
        EXPECT_EQ(player.title, caption);
        ASSERT_EQ(player.pictures.size(), c.looks.size());
        for (size_t i = 0; i < c.looks.size(); ++i)
            EXPECT_TRUE(player.pictures[i] ==
                        ExpectedBox(caption, text, c.buttons, c.looks[i], width, height))
                << "picture " << i;
        std::string title;
        EXPECT_FALSE(SdlWindowShownFullScreen(&title)) << "hidden again: the program hides it";
    }
}

// Alt+Return at a box switches the window, as at any other time, and is not the box's Return.
TEST_F(SdlBackend, AltReturnAtABoxSwitchesTheWindowAndAnswersNothing) {
    BoxPlayer player;
    player.steps = {[] {
        SdlPushKey(SdlReturn, true, true);
        SdlPushKey(SdlReturn, false, true);
    }, [] { Tap(SdlEscape); }};
    EXPECT_EQ(PlayBox(player, "Soundkarte gefunden", "Sound aktivieren ?", MB_YESNO), IDNO);
    EXPECT_TRUE(SdlWindowed());
}

// Over the game: its last picture dimmed, and afterwards the window as the program had it.
TEST_F(SdlBackend, AMessageBoxShowsOverTheLastPictureDimmed) {
    OpenScreen(32);
    Fill(0x00C08040);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    BoxPlayer player;
    player.steps = {[] { Tap(SdlReturn); }};
    ASSERT_EQ(PlayBox(player, "Fehler", "Kann Grafikbildschirm nicht \xF6" "ffnen", MB_OK), IDOK);
    ASSERT_EQ(player.pictures.size(), 1u);
    EXPECT_EQ(player.title, "Fehler");
    std::vector<uint32_t> game(800 * 600, 0x00C08040);
    PresentedFrame frame = {reinterpret_cast<const uint8_t*>(game.data()), 800 * 4, 800, 600, 32,
                            0x00FF0000, 0x0000FF00, 0x000000FF, nullptr};
    std::vector<uint32_t> expected =
        ExpectedBox("Fehler", "Kann Grafikbildschirm nicht \xF6" "ffnen", MB_OK, {0, -1, -1},
                    player.width, player.height, &frame);
    EXPECT_TRUE(player.pictures[0] == expected);
    EXPECT_EQ(player.pictures[0][0] & 0xFFFFFF, 0x604020u) << "dimmed";

    std::string title;
    EXPECT_TRUE(SdlWindowShownFullScreen(&title)) << "the program shows its window: still shown";
    EXPECT_EQ(title, "Sternensturm");
    Fill(0x00C08040);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    std::vector<uint32_t> shown;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(SdlLastShownFrame(&shown, &width, &height));
    EXPECT_EQ(shown[size_t(height / 2) * size_t(width) + size_t(width / 2)] & 0xFFFFFF,
              0xC08040u)
        << "the game's frames show again";
}

// The box comes while the game holds the mouse (captured, cursor hidden): the box shows the
// pointer and frees it, and gives both back as they were.
TEST_F(SdlBackend, AMessageBoxShowsThePointerAndGivesTheMouseBack) {
    OpenScreen(32);
    OpenInput();
    ReadyMouse();
    ShowCursor(FALSE);
    bool captured = false, cursor = true;
    SdlMouseState(&captured, &cursor);
    ASSERT_TRUE(captured);
    ASSERT_FALSE(cursor);
    BoxPlayer player;
    bool capturedInBox = true, cursorInBox = false;
    player.steps = {[&] {
        SdlMouseState(&capturedInBox, &cursorInBox);
        Tap(SdlReturn);
    }};
    ASSERT_EQ(PlayBox(player, "Soundkarte gefunden", "Sound aktivieren ?", MB_YESNO), IDYES);
    EXPECT_FALSE(capturedInBox);
    EXPECT_TRUE(cursorInBox);
    SdlMouseState(&captured, &cursor);
    EXPECT_TRUE(captured);
    EXPECT_FALSE(cursor);
}

// Keys and buttons that the game held when the box came and that were let go at the box are
// let go for the game too, after the box; what was pressed at the box stays the box's.
TEST_F(SdlBackend, WhatWasLetGoAtTheBoxIsLetGoForTheGameAfterIt) {
    OpenWindow();
    OpenInput();
    IDirectInputDevice7* keyboard = ReadyKeyboard();
    IDirectInputDevice7* mouse = ReadyMouse();
    SdlPushKey(SdlSpace, true);
    SdlPushMouseButton(1, true);
    uint8_t state[256];
    ASSERT_EQ(keyboard->GetDeviceState(256, state), DI_OK);
    ASSERT_EQ(state[DIK_SPACE], 0x80);
    DIDEVICEOBJECTDATA data[8];
    DWORD count = 8;
    ASSERT_EQ(mouse->GetDeviceData(sizeof data[0], data, &count, 0), DI_OK);
    PumpMessages();
    Messages.clear();

    BoxPlayer player;
    player.steps = {[] {
        SdlPushKey(SdlSpace, false);
        SdlPushMouseButton(1, false);
        Tap(SdlTab);
    },
                    [] { Tap(SdlReturn); }};
    ASSERT_EQ(PlayBox(player, "Soundkarte gefunden", "Sound aktivieren ?", MB_YESNO), IDNO);
    EXPECT_TRUE(Messages.empty()) << "nothing reached the game during the box";
    ASSERT_EQ(keyboard->GetDeviceState(256, state), DI_OK);
    EXPECT_EQ(state[DIK_SPACE], 0);
    PumpMessages();
    EXPECT_EQ(Messages, (std::vector<Received>{{WM_KEYUP, 0x20}}))  // the space bar
        << "the release of Space, not the keys pressed at the box";
    count = 8;
    ASSERT_EQ(mouse->GetDeviceData(sizeof data[0], data, &count, 0), DI_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(data[0].dwOfs, DWORD{DIMOFS_BUTTON0});
    EXPECT_EQ(data[0].dwData, 0u);
}

// No thread may hold a lock that the box needs, nor a child process run: while a box is up the
// audio output is closed (its thread with it), and it plays again afterwards.
int Forks = 0;

int ThreadCount() {
    int threads = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks))
            if (entry->d_name[0] != '.') ++threads;
        closedir(tasks);
    }
    return threads;
}

TEST_F(SdlBackend, NoOtherThreadAndNoChildRunWhileAMessageBoxIsUp) {
    static const int registered = pthread_atfork([] { ++Forks; }, nullptr, nullptr);
    ASSERT_EQ(registered, 0);
    ASSERT_GT(BackendOpenAudio(), 0);
    ASSERT_GE(ThreadCount(), 2) << "the audio output pulls on a thread of its own";
    int32_t openings = SdlAudioOpenings();
    Forks = 0;
    int threadsInBox = 0, rateInBox = -1;
    BoxPlayer player;
    player.steps = {[&] {
        threadsInBox = ThreadCount();
        rateInBox = SdlAudioRate();
        Tap(SdlReturn);
    }};
    ASSERT_EQ(PlayBox(player, "Soundkarte gefunden", "Sound aktivieren ?", MB_YESNO), IDYES);
    EXPECT_EQ(threadsInBox, 1);
    EXPECT_EQ(rateInBox, 0);
    EXPECT_EQ(Forks, 0);
    EXPECT_EQ(SdlAudioOpenings(), openings + 1);
    EXPECT_GT(SdlAudioRate(), 0);

    BackendCloseAudio();
    player = BoxPlayer();
    player.steps = {[] { Tap(SdlReturn); }};
    PlayBox(player, "Keine Soundkarte gefunden", "Spiel startet ohne Sound", MB_OK);
    EXPECT_EQ(SdlAudioRate(), 0) << "an output the program closed stays closed";
}

// No display at all: the services behind video are missing, and nothing waits for one. SDL
// finds no driver it was asked for, or falls back to one that shows nothing.
TEST_F(SdlBackend, WithoutAnyDisplayTheVideoServicesAreMissing) {
    for (const char* driver : {"x11", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(driver ? driver : "no driver named");
        if (!driver && access("/dev/dri", F_OK) == 0) {
            std::fprintf(stderr, "a DRM device may show the game on the console: not tried\n");
            continue;
        }
        BackendCloseDown();
        if (driver)
            setenv("SDL_VIDEODRIVER", driver, 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        for (const char* service : {"display", "screen", "3d", "input", "mouse"})
            EXPECT_FALSE(BackendHasService(service)) << service;
        EXPECT_EQ(LoadLibraryA("DDRAW.DLL"), nullptr);
        EXPECT_EQ(LoadLibraryA("DINPUT.DLL"), nullptr);
        EXPECT_TRUE(BackendHasService("sound")) << "audio does not need a display";
        testing::internal::CaptureStderr();
        EXPECT_EQ(
            MessageBoxA(nullptr, "DirectX 7 oder h\xF6her nicht installiert", "Fehler", MB_OK), 0);
        std::string written = testing::internal::GetCapturedStderr();
        EXPECT_NE(written.find("\"Fehler\" \"DirectX 7 oder höher nicht installiert\" -> 0"),
                  std::string::npos)
            << written;
        // The screen's flip still returns, paced, without a window.
        uint32_t pixel = 0;
        PresentedFrame frame = {reinterpret_cast<uint8_t*>(&pixel), 4, 1, 1, 32,
                                0x00FF0000, 0x0000FF00, 0x000000FF, nullptr};
        BackendPresentFrame(frame);
        EXPECT_EQ(BackendMonitorFrequency(), 0u);
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
}

// Looks for events once after a signal, as the game's next frame would.
void SignalThenPump(int number) {
    if (!BackendHasService("display")) std::_Exit(2);
    raise(number);
    BackendPumpEvents();
    std::_Exit(1);
}

// A signal while nobody looks for events (a long load, a message box).
void SignalThenWait(int number) {
    if (!BackendHasService("display")) std::_Exit(2);
    raise(number);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        timespec pause = {0, 10000000};
        nanosleep(&pause, nullptr);
    }
    std::_Exit(1);
}

// A signal at a message box, where the box's own loop looks for events: what the window shows
// goes with the normal exit.
int SignalAtTheBox = 0;

void ReportCloseDown() {
    std::string title;
    std::fputs(SdlWindowShownFullScreen(&title) ? "window still there\n" : "closed down\n",
               stderr);
}

void SignalAtABox(int number) {
    if (!BackendHasService("display")) std::_Exit(2);
    std::atexit(ReportCloseDown);
    SignalAtTheBox = number;
    SdlWatchMessageBoxes([] { raise(SignalAtTheBox); });
    MessageBoxA(nullptr, "Sound aktivieren ?", "Soundkarte gefunden", MB_YESNO);
    std::_Exit(1);
}

using SdlBackendDeathTest = SdlBackend;

TEST_F(SdlBackendDeathTest, SignalsEndTheProcessThroughItsExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(SignalThenPump(SIGTERM), testing::ExitedWithCode(128 + SIGTERM), "");
    EXPECT_EXIT(SignalThenPump(SIGINT), testing::ExitedWithCode(128 + SIGINT), "");
    EXPECT_EXIT(SignalThenWait(SIGINT), testing::ExitedWithCode(128 + SIGINT), "");
    // Not after the grace of the handler, which ends the process without its exit.
    EXPECT_EXIT(SignalAtABox(SIGINT), testing::ExitedWithCode(128 + SIGINT), "closed down");
    EXPECT_EXIT(SignalAtABox(SIGTERM), testing::ExitedWithCode(128 + SIGTERM), "closed down");
}

}  // namespace
