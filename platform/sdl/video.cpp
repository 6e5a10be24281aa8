// The play backend's window and presentation: one window, made when the program first shows its
// window, full screen on the desktop (the monitor's mode is never changed) or, on request, a
// resizable window no smaller than 400 x 300; Alt+Return and F11 switch between the two. The
// window bears the program's name, class and icon whatever the system calls it; while the player is
// switched away, the desktop's pointer shows over it. Each flip uploads the primary surface into a
// texture of the same format where SDL has one (else into RGB) and draws it with its aspect kept
// and black bars: magnified by the largest whole factor that fits with nearest sampling, then
// filtered linearly to the size of its place (sharp bilinear), or at whole factors only. It is
// presented with vertical sync; where that does not pace the flip, the pacer does. The
// drawable's size in pixels is used throughout, so the picture stays sharp on high-DPI screens.
#include <time.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/backend_calls.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/sdl.h"
#include "platform/sdl/window_icon.h"

namespace {

// The game's screen. The window is made before the first frame (a message box may come first),
// so its first size in a window comes from here.
constexpr int32_t PictureWidth = 800;
constexpr int32_t PictureHeight = 600;
// Below this a window shows the game too small to read.
constexpr int32_t MinimumWidth = 400;
constexpr int32_t MinimumHeight = 300;

struct Video {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool windowFailed = false;  // reported once, not tried again
    bool shown = false;
    bool cursorVisible = true;  // as the game asks
    bool away = false;          // the player has switched to another program
    bool windowed = false;      // asked for; the window follows
    SDL_Rect windowPlace = {};  // as a window: where the window was last, empty before
    bool wholeFactors = false;

    SDL_Texture* texture = nullptr;  // the frame as it is, sampled nearest or linearly
    Uint32 textureFormat = SDL_PIXELFORMAT_UNKNOWN;
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    std::vector<uint8_t> staging;  // rows in RGB for formats SDL has no match for
    // The frame magnified by a whole factor, which the linear step samples.
    SDL_Texture* magnified = nullptr;
    int32_t magnifiedWidth = 0;
    int32_t magnifiedHeight = 0;

    RetracePacer pacer;      // of the window's presents
    RetracePacer idlePacer;  // of flips while no window shows them

    bool keepFrames = false;
    std::vector<uint32_t> kept;
    int32_t keptWidth = 0;
    int32_t keptHeight = 0;
};

Video& State() {
    static Video video;
    return video;
}

void SleepUntil(int64_t deadline) {
    timespec at = {static_cast<time_t>(deadline / 1000000000),
                   static_cast<long>(deadline % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

uint32_t RefreshRate(SDL_Window* window) {
    int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? static_cast<uint32_t>(mode.refresh_rate) : 0;
}

SDL_Rect DesktopBounds(SDL_Window* window) {
    int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    SDL_Rect desktop = {0, 0, PictureWidth, PictureHeight};
    SDL_GetDisplayBounds(display < 0 ? 0 : display, &desktop);
    return desktop;
}

// A window's first size and place: the picture times a whole factor, centred on the desktop.
SDL_Rect WindowPlace(const SDL_Rect& desktop) {
    int32_t factor = WindowFactor(desktop.w, desktop.h, PictureWidth, PictureHeight);
    int32_t width = PictureWidth * factor, height = PictureHeight * factor;
    return {desktop.x + (desktop.w - width) / 2, desktop.y + (desktop.h - height) / 2, width,
            height};
}

// Whether nothing frames the window: no title bar or border that a window manager publishes
// (where SDL cannot tell, as on Wayland, a compositor is there).
bool Unframed(SDL_Window* window) {
    int top = 0, left = 0, bottom = 0, right = 0;
    return SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 && top == 0 &&
           left == 0 && bottom == 0 && right == 0;
}

// Follows the choice. A window comes back where the player left it; the first window of one
// made full screen is placed as a new one. Not every desktop puts a window back as it was
// before it went full screen, so the place is kept here.
void ApplyWindowMode() {
    Video& v = State();
    if (!v.window) return;
    bool full = (SDL_GetWindowFlags(v.window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (!v.windowed) {
        if (full) return;
        SDL_GetWindowPosition(v.window, &v.windowPlace.x, &v.windowPlace.y);
        SDL_GetWindowSize(v.window, &v.windowPlace.w, &v.windowPlace.h);
        // Where no window manager makes it full screen (a bare X server), the window keeps its
        // size while SDL takes it for the desktop's and draws for that: it is made as large as
        // the desktop first, as a window made full screen is. A window manager that frames it
        // is left to do it: moved beforehand, the window would not come back to its place.
        if (Unframed(v.window)) {
            SDL_Rect desktop = DesktopBounds(v.window);
            SDL_SetWindowPosition(v.window, desktop.x, desktop.y);
            SDL_SetWindowSize(v.window, desktop.w, desktop.h);
        }
        SDL_SetWindowFullscreen(v.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    if (!full) return;
    SDL_SetWindowFullscreen(v.window, 0);
    if (SDL_RectEmpty(&v.windowPlace)) v.windowPlace = WindowPlace(DesktopBounds(v.window));
    SDL_SetWindowSize(v.window, v.windowPlace.w, v.windowPlace.h);
    SDL_SetWindowPosition(v.window, v.windowPlace.x, v.windowPlace.y);
}

// The game's choice, but the desktop's own pointer while the player is away: the window may still
// cover the screen.
void ApplyCursor() {
    Video& v = State();
    if (v.window) SDL_ShowCursor(v.cursorVisible || v.away ? SDL_ENABLE : SDL_DISABLE);
}

bool EnsureWindow() {
    Video& v = State();
    if (v.window) return true;
    if (v.windowFailed || !VideoReady()) return false;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    // Full screen, it is made as large as the desktop, so that it covers the screen even where no
    // window manager makes it full screen (a bare X server).
    SDL_Rect place = DesktopBounds(nullptr);
    if (v.windowed) {
        place = WindowPlace(place);
    } else {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    v.window = SDL_CreateWindow(ProgramName, place.x, place.y, place.w, place.h, flags);
    if (v.window)
        v.renderer = SDL_CreateRenderer(v.window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!v.window || !v.renderer) {
        SDL_Log("display: cannot open the window: %s", SDL_GetError());
        if (v.window) SDL_DestroyWindow(v.window);
        v.window = nullptr;
        v.windowFailed = true;
        return false;
    }
    SDL_RendererInfo info;
    bool vsync = SDL_GetRendererInfo(v.renderer, &info) == 0 &&
                 (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    v.pacer.Configure(RefreshRate(v.window), vsync);
    if (SDL_Surface* icon = LoadWindowIcon()) {
        SDL_SetWindowIcon(v.window, icon);
        SDL_FreeSurface(icon);
    }
    SDL_SetWindowMinimumSize(v.window, MinimumWidth, MinimumHeight);
    ApplyCursor();
    // The game reads keys, not text: no input method should pop up.
    SDL_StopTextInput();
    return true;
}

// The texture format that holds the frame's pixels as they are, or unknown.
Uint32 DirectFormat(const PresentedFrame& frame) {
    if (frame.bitCount != 16 && frame.bitCount != 24 && frame.bitCount != 32)
        return SDL_PIXELFORMAT_UNKNOWN;
    return SDL_MasksToPixelFormatEnum(static_cast<int>(frame.bitCount), frame.redMask,
                                      frame.greenMask, frame.blueMask, 0);
}

bool Upload(const PresentedFrame& frame) {
    Video& v = State();
    Uint32 direct = DirectFormat(frame);
    Uint32 format = direct != SDL_PIXELFORMAT_UNKNOWN ? direct : Uint32{SDL_PIXELFORMAT_RGB24};
    if (!v.texture || format != v.textureFormat || frame.width != v.textureWidth ||
        frame.height != v.textureHeight) {
        if (v.texture) SDL_DestroyTexture(v.texture);
        v.texture = SDL_CreateTexture(v.renderer, format, SDL_TEXTUREACCESS_STREAMING,
                                      frame.width, frame.height);
        if (!v.texture) return false;
        SDL_SetTextureScaleMode(v.texture, SDL_ScaleModeNearest);
        v.textureFormat = format;
        v.textureWidth = frame.width;
        v.textureHeight = frame.height;
    }
    if (direct != SDL_PIXELFORMAT_UNKNOWN)
        return SDL_UpdateTexture(v.texture, nullptr, frame.pixels, frame.pitch) == 0;
    size_t rowBytes = static_cast<size_t>(frame.width) * 3;
    v.staging.resize(rowBytes * static_cast<size_t>(frame.height));
    for (int32_t y = 0; y < frame.height; ++y)
        FrameRowToRgb(frame, y, v.staging.data() + rowBytes * static_cast<size_t>(y));
    return SDL_UpdateTexture(v.texture, nullptr, v.staging.data(), static_cast<int>(rowBytes)) ==
           0;
}

void KeepShownFrame(int32_t width, int32_t height) {
    Video& v = State();
    v.kept.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    if (SDL_RenderReadPixels(v.renderer, nullptr, SDL_PIXELFORMAT_RGB888, v.kept.data(),
                             width * 4) != 0) {
        v.kept.clear();
        width = height = 0;
    }
    v.keptWidth = width;
    v.keptHeight = height;
}

// The uploaded frame magnified by a whole factor with nearest sampling, in a texture of its own
// that the renderer draws into; null where the renderer cannot.
SDL_Texture* Magnified(int32_t width, int32_t height) {
    Video& v = State();
    if (!SDL_RenderTargetSupported(v.renderer)) return nullptr;
    if (!v.magnified || width != v.magnifiedWidth || height != v.magnifiedHeight) {
        if (v.magnified) SDL_DestroyTexture(v.magnified);
        v.magnifiedWidth = v.magnifiedHeight = 0;
        // The window's own format where the renderer takes it: no conversion on the last step.
        for (Uint32 format : {SDL_GetWindowPixelFormat(v.window), Uint32{SDL_PIXELFORMAT_ARGB8888}}) {
            v.magnified = SDL_CreateTexture(v.renderer, format, SDL_TEXTUREACCESS_TARGET, width,
                                            height);
            if (v.magnified) break;
        }
        if (!v.magnified) return nullptr;
        SDL_SetTextureScaleMode(v.magnified, SDL_ScaleModeLinear);
        v.magnifiedWidth = width;
        v.magnifiedHeight = height;
    }
    SDL_SetTextureScaleMode(v.texture, SDL_ScaleModeNearest);
    bool drawn = SDL_SetRenderTarget(v.renderer, v.magnified) == 0 &&
                 SDL_RenderCopy(v.renderer, v.texture, nullptr, nullptr) == 0;
    SDL_SetRenderTarget(v.renderer, nullptr);
    return drawn ? v.magnified : nullptr;
}

void Show(const PresentedFrame& frame) {
    Video& v = State();
    if (frame.width <= 0 || frame.height <= 0 || !Upload(frame)) return;
    int outputWidth = 0, outputHeight = 0;
    if (SDL_GetRendererOutputSize(v.renderer, &outputWidth, &outputHeight) != 0) return;
    PictureScaling scaling =
        ScalePicture(outputWidth, outputHeight, frame.width, frame.height, v.wholeFactors);
    SDL_Texture* source = nullptr;
    if (scaling.linear && scaling.factor > 1)
        source = Magnified(frame.width * scaling.factor, frame.height * scaling.factor);
    if (!source) {
        // Straight from the frame: whole factors sampled nearest, the rest linearly (also where
        // no magnified texture could be had: softer, but the strokes stay even).
        source = v.texture;
        SDL_SetTextureScaleMode(source, scaling.linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
    SDL_Rect to = {scaling.to.x, scaling.to.y, scaling.to.width, scaling.to.height};
    SDL_SetRenderDrawColor(v.renderer, 0, 0, 0, 255);
    SDL_RenderClear(v.renderer);
    SDL_RenderCopy(v.renderer, source, nullptr, &to);
    if (v.keepFrames) KeepShownFrame(outputWidth, outputHeight);
    SDL_RenderPresent(v.renderer);
}

}  // namespace

// The desktop shows the program's name, not the caption that the system gives its window.
void BackendShowWindow(const char*, bool visible) {
    Video& v = State();
    v.shown = visible;
    if (!visible && !v.window) return;
    if (!EnsureWindow()) return;
    if (visible) {
        SDL_ShowWindow(v.window);
        SDL_RaiseWindow(v.window);
    } else {
        SDL_HideWindow(v.window);
    }
}

void BackendShowCursor(bool visible) {
    Video& v = State();
    v.cursorVisible = visible;
    ApplyCursor();
}

void FollowFocus(bool focused) {
    State().away = !focused;
    ApplyCursor();
}

void BackendPresentFrame(const PresentedFrame& frame) {
    EndIfSignalled();
    Video& v = State();
    bool shown = v.shown && EnsureWindow();
    if (shown) Show(frame);
    // Nothing shown is still paced: the game never runs unpaced.
    RetracePacer& pacer = shown ? v.pacer : v.idlePacer;
    SleepUntil(pacer.AfterPresent(BackendMonotonicNanoseconds()));
}

uint32_t BackendMonitorFrequency() {
    return VideoReady() ? RefreshRate(State().window) : 0;
}

// The modes have the usual desktop layouts; the presentation converts whatever they are.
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

SDL_Window* ShownWindow() { return State().shown ? State().window : nullptr; }

SDL_Window* ProgramWindow() { return EnsureWindow() ? State().window : nullptr; }

bool ShowPicture(const uint32_t* pixels, int32_t width, int32_t height) {
    Video& v = State();
    if (!v.renderer || width <= 0 || height <= 0) return false;
    SDL_Texture* texture = SDL_CreateTexture(v.renderer, SDL_PIXELFORMAT_RGB888,
                                             SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) return false;
    bool shown = SDL_UpdateTexture(texture, nullptr, pixels, width * 4) == 0 &&
                 SDL_RenderCopy(v.renderer, texture, nullptr, nullptr) == 0;
    if (shown && v.keepFrames) KeepShownFrame(width, height);
    if (shown) SDL_RenderPresent(v.renderer);
    SDL_DestroyTexture(texture);
    return shown;
}

bool ToggleWindowOnKey(const SDL_KeyboardEvent& event) {
    SDL_Scancode key = event.keysym.scancode;
    bool alt = (event.keysym.mod & KMOD_ALT) != 0;
    bool toggle = key == SDL_SCANCODE_F11 ||
                  (alt && (key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER));
    if (!toggle || event.state != SDL_PRESSED) return false;
    if (!event.repeat) {
        SdlSetWindowed(!SdlWindowed());
        // The player's choice is the next start's too.
        KeepWindowChoice(SdlWindowed() ? WindowChoice::Window : WindowChoice::FullScreen);
    }
    return true;
}

void CloseVideo() {
    Video& v = State();
    if (v.magnified) SDL_DestroyTexture(v.magnified);
    if (v.texture) SDL_DestroyTexture(v.texture);
    if (v.renderer) SDL_DestroyRenderer(v.renderer);
    if (v.window) SDL_DestroyWindow(v.window);
    v.magnified = nullptr;
    v.texture = nullptr;
    v.renderer = nullptr;
    v.window = nullptr;
    v.windowFailed = false;
    v.away = false;
    v.windowPlace = {};
    v.textureFormat = SDL_PIXELFORMAT_UNKNOWN;
    v.textureWidth = v.textureHeight = 0;
    v.magnifiedWidth = v.magnifiedHeight = 0;
}

bool SdlWindowed() {
    const Video& v = State();
    if (!v.window) return v.windowed;
    return (SDL_GetWindowFlags(v.window) & SDL_WINDOW_FULLSCREEN) == 0;
}

void SdlSetWindowed(bool windowed) {
    State().windowed = windowed;
    ApplyWindowMode();
}

void SdlScaleByWholeFactors(bool wholeOnly) { State().wholeFactors = wholeOnly; }

void SdlSetWindowSize(int32_t width, int32_t height) {
    if (SDL_Window* window = State().window) SDL_SetWindowSize(window, width, height);
}

bool SdlWindowSize(int32_t* width, int32_t* height) {
    SDL_Window* window = State().window;
    if (!window) return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    *width = w;
    *height = h;
    return true;
}

void SdlShowFrameNow(const PresentedFrame& frame) {
    if (State().shown && EnsureWindow()) Show(frame);
}

bool SdlWindowShownFullScreen(std::string* title) {
    SDL_Window* window = State().window;
    if (!window) return false;
    *title = SDL_GetWindowTitle(window);
    Uint32 flags = SDL_GetWindowFlags(window);
    return (flags & SDL_WINDOW_SHOWN) &&
           (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void SdlKeepShownFrames(bool keep) {
    Video& v = State();
    v.keepFrames = keep;
    if (!keep) {
        v.kept.clear();
        v.keptWidth = v.keptHeight = 0;
    }
}

bool SdlLastShownFrame(std::vector<uint32_t>* pixels, int32_t* width, int32_t* height) {
    const Video& v = State();
    if (v.kept.empty()) return false;
    *pixels = v.kept;
    *width = v.keptWidth;
    *height = v.keptHeight;
    return true;
}

bool SdlSelfPaced() { return State().pacer.SelfPaced(); }
