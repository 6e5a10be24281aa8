// The SDL backend's window on the dummy video driver: the services and their drivers, the window
// as the desktop sees it (name, icon, full screen or a window, Alt+Return and F11, its smallest
// size, the pointer while switched away), what it shows of each mode and at each scale, the
// flip's pacing, display memory across a focus flicker, the desktop's close request and the
// signals that end the program (also at a box), and a machine without any display.
#include <signal.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "display/main_window.h"
#include "platform/additions/presentation.h"
#include "platform/record.h"
#include "tests/platform/sdl/sdl_fixture.h"
#include "tools/make_assets/icon.h"

namespace sdl_test {
namespace {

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

// Shrunk by the player, a window keeps 400 x 300, where the game is still readable.
TEST_F(SdlBackend, AWindowKeepsAReadableSize) {
    SdlSetWindowed(true);
    OpenWindow();
    auto size = [] {
        int32_t width = 0, height = 0;
        EXPECT_TRUE(SdlWindowSize(&width, &height));
        return std::pair{width, height};
    };
    const std::pair<int32_t, int32_t> asked[][2] = {
        {{320, 240}, {400, 300}},
        {{399, 600}, {400, 600}},
        {{800, 200}, {800, 300}},
        {{400, 300}, {400, 300}},
    };
    for (const auto& [to, kept] : asked) {
        SdlSetWindowSize(to.first, to.second);
        EXPECT_EQ(size(), kept) << to.first << " x " << to.second;
    }
}

// While the player is switched away the window may still cover the screen: the desktop's pointer
// shows over it and the mouse is free, whatever the game asked; back, the game's choice holds.
TEST_F(SdlBackend, WhileSwitchedAwayTheDesktopsPointerShows) {
    OpenWindow();
    OpenInput();
    IDirectInputDevice7* mouse = ReadyMouse();
    ShowCursor(FALSE);
    bool captured = false, cursor = true;
    SdlMouseState(&captured, &cursor);
    ASSERT_TRUE(captured);
    ASSERT_FALSE(cursor);
    SdlPushFocus(false);
    PumpMessages();
    SdlMouseState(&captured, &cursor);
    EXPECT_FALSE(captured);
    EXPECT_TRUE(cursor);
    ShowCursor(TRUE);
    ShowCursor(FALSE);
    SdlMouseState(&captured, &cursor);
    EXPECT_TRUE(cursor) << "the game hiding it again while away";
    SdlPushFocus(true);
    PumpMessages();
    SdlMouseState(&captured, &cursor);
    EXPECT_FALSE(cursor) << "hidden again, as the game asked";
    EXPECT_EQ(mouse->Acquire(), DI_OK);
    SdlMouseState(&captured, &cursor);
    EXPECT_TRUE(captured);
    EXPECT_FALSE(cursor);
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
}  // namespace sdl_test
