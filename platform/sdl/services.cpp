// Which services the play backend offers, the start of SDL with the hints the game wants, and
// the ways the process ends: the normal exit, and SIGINT or SIGTERM from the terminal, which
// must still end it although the game ignores its window's close message.
//
// The hints are set explicitly: some distributions ship SDL2 as a compatibility layer over a
// newer SDL whose defaults differ. The video driver is not forced, so X11 and Wayland both work.
#include <signal.h>
#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/backend_calls.h"
#include "platform/sdl/backend.h"

namespace {

// How long the normal exit may take after a signal before the process ends without it (the
// main thread may be in a message box or a long load, where nobody pumps events).
constexpr unsigned SignalGraceSeconds = 2;

volatile sig_atomic_t PendingSignal = 0;

enum class Start { NotTried, Ready, Failed };
Start VideoStart = Start::NotTried;
Start AudioStart = Start::NotTried;
Start PadStart = Start::NotTried;
bool SdlStarted = false;

void OnSignal(int number) {
    if (PendingSignal != 0) _exit(128 + PendingSignal);  // asked twice: do not wait any longer
    PendingSignal = number;
    alarm(SignalGraceSeconds);
}

void OnGraceOver(int) { _exit(128 + (PendingSignal != 0 ? PendingSignal : SIGALRM)); }

void InstallSignalHandlers() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    sigemptyset(&action.sa_mask);
    action.sa_handler = OnSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    action.sa_handler = OnGraceOver;
    sigaction(SIGALRM, &action, nullptr);
}

void SetHints() {
    // The full-screen window stays where it is when the player switches away.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_ALLOW_ALT_TAB_WHILE_GRABBED, "1");
    SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "1");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // Crisp pixels, presents synced to the retrace.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
    // Relative motion in the mouse's own units: one per pixel, never scaled by the window's
    // size, the desktop's pointer speed or a renderer's logical size.
    SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_MODE_WARP, "0");
    SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_SCALING, "0");
    SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_SPEED_SCALE, "1.0");
    SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_SYSTEM_SCALE, "0");
    SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_WARP_MOTION, "0");
    SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_MODE_CENTER, "1");
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    // The desktop's close request reaches the game as a window message and nothing more.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_APP_NAME, ProgramName);
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, ProgramName);
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "game");
    // The window's class: SDL 2 reads it from the environment when its video starts, a newer SDL
    // under a compatibility layer from its app id. A class the environment names already stays.
    setenv("SDL_VIDEO_X11_WMCLASS", WindowClass, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", WindowClass, 0);
    SDL_SetHint("SDL_APP_ID", WindowClass);
}

bool StartSubsystem(Start* state, Uint32 flags) {
    if (*state == Start::NotTried) {
        StartSdl();
        *state = SDL_InitSubSystem(flags) == 0 ? Start::Ready : Start::Failed;
    }
    return *state == Start::Ready;
}

// Where SDL finds no display it falls back to drivers that show nothing (offscreen, dummy).
// The game would then run unseen with no way to end it; such a driver counts as a display only
// when it was asked for by name.
bool ShowsSomething() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    if (strcasecmp(driver, "offscreen") != 0 && strcasecmp(driver, "dummy") != 0) return true;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked && strcasestr(asked, driver);
}

}  // namespace

void StartSdl() {
    if (SdlStarted) return;
    SdlStarted = true;
    SetHints();
    InstallSignalHandlers();
    SDL_Init(0);
}

bool VideoReady() {
    if (VideoStart != Start::NotTried) return VideoStart == Start::Ready;
    if (!StartSubsystem(&VideoStart, SDL_INIT_VIDEO)) {
        // Said once, in plain words: the game's box says only that DirectX is missing.
        std::fprintf(stderr, "shooter: no display: no video driver could start (%s)\n",
                     SDL_GetError());
    } else if (!ShowsSomething()) {
        std::fprintf(stderr,
                     "shooter: no display: only the \"%s\" video driver, which shows nothing "
                     "(is DISPLAY or WAYLAND_DISPLAY set?)\n",
                     SDL_GetCurrentVideoDriver());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        VideoStart = Start::Failed;
    }
    return VideoStart == Start::Ready;
}

bool PadsReady() { return VideoReady() && StartSubsystem(&PadStart, SDL_INIT_GAMECONTROLLER); }

bool AudioReady() { return StartSubsystem(&AudioStart, SDL_INIT_AUDIO | SDL_INIT_EVENTS); }

void EndIfSignalled() {
    if (PendingSignal != 0) ExitProcess(static_cast<UINT>(128 + PendingSignal));
}

// The display, its modes and the 3D device need a video driver; the keyboard and the mouse
// reach the program only through its window, so they need one too.
bool BackendHasService(const char* service) {
    if (!service) return true;
    for (const char* video : {"display", "screen", "3d", "input", "mouse"})
        if (std::strcmp(service, video) == 0) return VideoReady();
    if (std::strcmp(service, "sound") == 0 || std::strcmp(service, "sound-device") == 0)
        return AudioReady();
    return true;
}

bool BackendCloseDown() {
    ClosePads();
    CloseVideo();
    if (SdlStarted) SDL_Quit();
    SdlStarted = false;
    VideoStart = AudioStart = PadStart = Start::NotTried;
    return true;  // nothing written
}
