// The SDL backend on SDL's dummy video and audio drivers, so that no display is needed: the
// screen as the game opens it, what the window shows, the flip's pacing, SDL's events through
// the window system into the input devices, the audio output pulling the mix, message boxes
// without a display, the signals that end the process, and a machine without any display.
#include <gtest/gtest.h>

#include <dirent.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "display/main_window.h"
#include "platform/backend.h"
#include "platform/ddraw.h"
#include "platform/dinput.h"
#include "platform/library.h"
#include "platform/sdl/presentation.h"
#include "platform/sdl/sdl.h"
#include "platform/soft/keyboard_device.h"
#include "platform/soft/mixer.h"
#include "platform/soft/mouse_device.h"
#include "platform/soft/window_system.h"
#include "platform/system.h"
#include "platform/window.h"

namespace {

// Before anything starts SDL: its dummy drivers, and no desktop for a message box to reach.
struct DummyDrivers {
    DummyDrivers() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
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

TEST_F(SdlBackend, ShowsTheWindowFullScreenWithItsTitleAndHidesIt) {
    OpenWindow();
    std::string title;
    EXPECT_TRUE(SdlWindowShownFullScreen(&title));
    EXPECT_EQ(title, "NoName");
    SetWindowTextA(window, "Sch\xFC\xDF");  // Latin-1
    EXPECT_TRUE(SdlWindowShownFullScreen(&title));
    EXPECT_EQ(title, "Schüß");
    ShowWindow(window, SW_HIDE);
    EXPECT_FALSE(SdlWindowShownFullScreen(&title));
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

// A checkerboard of single pixels, scaled up to the dummy display: nearest sampling gives only
// the two colours (and black bars, if any), never a blend.
TEST_F(SdlBackend, ScalesTheWholePictureWithCrispPixels) {
    OpenScreen(32);
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    ASSERT_EQ(backBuffer->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    for (DWORD y = 0; y < desc.dwHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(desc.lpSurface) +
                                                y * static_cast<DWORD>(desc.lPitch));
        for (DWORD x = 0; x < desc.dwWidth; ++x) row[x] = (x + y) % 2 ? 0x00FFFFFF : 0x000000FF;
    }
    backBuffer->Unlock(nullptr);
    SdlKeepShownFrames(true);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    std::vector<uint32_t> shown;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(SdlLastShownFrame(&shown, &width, &height));
    ASSERT_GE(width, 800);
    ASSERT_GE(height, 600);
    int64_t blends = 0, white = 0, blue = 0;
    for (uint32_t pixel : shown) {
        pixel &= 0xFFFFFF;
        if (pixel == 0xFFFFFF) ++white;
        else if (pixel == 0x0000FF) ++blue;
        else if (pixel != 0) ++blends;
    }
    EXPECT_EQ(blends, 0);
    PictureRect fit = FitPicture(width, height, 800, 600);
    EXPECT_EQ(white + blue, int64_t{fit.width} * fit.height) << "the picture fills its place";
    EXPECT_NEAR(static_cast<double>(white) / static_cast<double>(white + blue), 0.5, 0.02);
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

TEST_F(SdlBackend, MessageBoxesWithoutADesktopAnswerZeroAtOnce) {
    ASSERT_TRUE(BackendHasService("display"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "Spiel startet ohne Sound", "Keine Soundkarte gefunden",
                          MB_OK),
              0);
    EXPECT_EQ(MessageBoxA(nullptr, "Mit Sound spielen?", "Frage", MB_YESNO), 0);
    std::string written = testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find("\"Keine Soundkarte gefunden\" \"Spiel startet ohne Sound\" -> 0"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("\"Frage\" \"Mit Sound spielen?\" -> 0"), std::string::npos)
        << written;
}

// SDL's X11 box runs in a child forked from this process (even where it then finds no display).
// A child forked while the audio thread holds a lock, the allocator's above all, can hang for
// good: at the fork this thread is the only one, and the audio plays again afterwards.
int ThreadsAtFork = 0;

int ThreadCount() {
    int threads = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks))
            if (entry->d_name[0] != '.') ++threads;
        closedir(tasks);
    }
    return threads;
}

TEST_F(SdlBackend, NoAudioThreadRunsWhileAMessageBoxIsUp) {
    static const int registered = pthread_atfork([] { ThreadsAtFork = ThreadCount(); }, nullptr,
                                                 nullptr);
    ASSERT_EQ(registered, 0);
    ASSERT_GT(BackendOpenAudio(), 0);
    ASSERT_GE(ThreadCount(), 2) << "the audio output pulls on a thread of its own";
    int32_t openings = SdlAudioOpenings();
    ThreadsAtFork = 0;
    testing::internal::CaptureStderr();
    MessageBoxA(nullptr, "Sound aktivieren ?", "Soundkarte gefunden", MB_YESNO);
    testing::internal::GetCapturedStderr();
    if (ThreadsAtFork == 0) GTEST_SKIP() << "this SDL shows its box without a child";
    EXPECT_EQ(ThreadsAtFork, 1);
    EXPECT_EQ(SdlAudioOpenings(), openings + 1);
    EXPECT_GT(SdlAudioRate(), 0);

    BackendCloseAudio();
    testing::internal::CaptureStderr();
    MessageBoxA(nullptr, "Spiel startet ohne Sound", "Keine Soundkarte gefunden", MB_OK);
    testing::internal::GetCapturedStderr();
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

using SdlBackendDeathTest = SdlBackend;

TEST_F(SdlBackendDeathTest, SignalsEndTheProcessThroughItsExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(SignalThenPump(SIGTERM), testing::ExitedWithCode(128 + SIGTERM), "");
    EXPECT_EXIT(SignalThenPump(SIGINT), testing::ExitedWithCode(128 + SIGINT), "");
    EXPECT_EXIT(SignalThenWait(SIGINT), testing::ExitedWithCode(128 + SIGINT), "");
}

}  // namespace
