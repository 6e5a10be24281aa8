// The play backend's window and presentation: one window, full screen on the desktop (the
// monitor's mode is never changed), made when the program first shows its window. Each flip
// uploads the primary surface into a texture of the same format where SDL has one (else into
// RGB), draws it scaled to fit with its aspect kept, nearest sampling and black bars, and
// presents it with vertical sync; where that does not pace the flip, the pacer does. The
// drawable's size in pixels is used throughout, so the picture stays sharp on high-DPI screens.
#include <time.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/presentation.h"
#include "platform/sdl/sdl.h"
#include "platform/soft/latin1.h"
#include "platform/soft/pixel_format.h"

namespace {

struct Video {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool windowFailed = false;  // reported once, not tried again
    bool shown = false;
    std::string title;
    bool cursorVisible = true;

    SDL_Texture* texture = nullptr;
    Uint32 textureFormat = SDL_PIXELFORMAT_UNKNOWN;
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    std::vector<uint8_t> staging;  // rows in RGB for formats SDL has no match for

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

int64_t MonotonicNanoseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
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

bool EnsureWindow() {
    Video& v = State();
    if (v.window) return true;
    if (v.windowFailed || !VideoReady()) return false;
    Uint32 flags = SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    // Made as large as the desktop, so that it covers the screen even where no window manager
    // makes it full screen (a bare X server).
    SDL_Rect desktop = {SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 600};
    SDL_GetDisplayBounds(0, &desktop);
    v.window = SDL_CreateWindow(v.title.c_str(), desktop.x, desktop.y, desktop.w, desktop.h,
                                flags);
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
    SDL_ShowCursor(v.cursorVisible ? SDL_ENABLE : SDL_DISABLE);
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

void Show(const PresentedFrame& frame) {
    Video& v = State();
    if (frame.width <= 0 || frame.height <= 0 || !Upload(frame)) return;
    int outputWidth = 0, outputHeight = 0;
    if (SDL_GetRendererOutputSize(v.renderer, &outputWidth, &outputHeight) != 0) return;
    PictureRect fit = FitPicture(outputWidth, outputHeight, frame.width, frame.height);
    SDL_Rect to = {fit.x, fit.y, fit.width, fit.height};
    SDL_SetRenderDrawColor(v.renderer, 0, 0, 0, 255);
    SDL_RenderClear(v.renderer);
    SDL_RenderCopy(v.renderer, v.texture, nullptr, &to);
    if (v.keepFrames) KeepShownFrame(outputWidth, outputHeight);
    SDL_RenderPresent(v.renderer);
}

}  // namespace

void BackendShowWindow(const char* title, bool visible) {
    Video& v = State();
    v.title = Latin1ToUtf8(title);  // the system's texts are Latin-1, SDL's UTF-8
    v.shown = visible;
    if (!visible && !v.window) return;
    if (!EnsureWindow()) return;
    SDL_SetWindowTitle(v.window, v.title.c_str());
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
    if (v.window) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void BackendPresentFrame(const PresentedFrame& frame) {
    EndIfSignalled();
    Video& v = State();
    bool shown = v.shown && EnsureWindow();
    if (shown) Show(frame);
    // Nothing shown is still paced: the game never runs unpaced.
    RetracePacer& pacer = shown ? v.pacer : v.idlePacer;
    SleepUntil(pacer.AfterPresent(MonotonicNanoseconds()));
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

void CloseVideo() {
    Video& v = State();
    if (v.texture) SDL_DestroyTexture(v.texture);
    if (v.renderer) SDL_DestroyRenderer(v.renderer);
    if (v.window) SDL_DestroyWindow(v.window);
    v.texture = nullptr;
    v.renderer = nullptr;
    v.window = nullptr;
    v.windowFailed = false;
    v.textureFormat = SDL_PIXELFORMAT_UNKNOWN;
    v.textureWidth = v.textureHeight = 0;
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
