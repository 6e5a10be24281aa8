// Message boxes of the play backend, drawn by the game itself in its own window
// (platform/additions/message_box_screen.h) with a modal event loop of their own
// (platform/additions/box_loop.h, fed here with SDL's events): nothing of the game runs
// meanwhile, and nothing of SDL's own box (a child process, X core fonts) is needed. The
// window is shown for the box if the program does not show it yet, titled with the box's
// caption while the box is up, and takes the keyboard focus; the pointer is shown and free
// however the game held the mouse. Afterwards all of that is as it was.
//
// No audio thread runs while a box is up: the output is closed for it and opened again
// afterwards, so that the game's sounds stop and nothing else holds the mixer's lock.
//
// A box that cannot be shown (no display at all) answers 0 at once, as a failed box does; the
// caller has already written it to standard error. SIGINT and SIGTERM end the process from the
// box's loop as from the game's.
#include <optional>
#include <string>
#include <vector>

#include "platform/backend_calls.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/sdl.h"

namespace {

// How long the loop waits for an event before it looks for a signal again.
constexpr int SignalLookMilliseconds = 50;
// How long a hidden window may keep the keyboard focus in SDL's eyes, at most.
constexpr Uint32 FocusGoneMilliseconds = 1000;

void (*Watcher)() = nullptr;

// The window, pointer and mouse as the box wants them, and back as they were.
class BoxWindow {
public:
    BoxWindow(SDL_Window* sdlWindow, const char* caption)
        : window(sdlWindow),
          title(SDL_GetWindowTitle(window)),
          shownBefore((SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_SHOWN) != 0),
          relative(SDL_GetRelativeMouseMode() == SDL_TRUE),
          cursor(SDL_ShowCursor(SDL_QUERY)) {
        SDL_SetRelativeMouseMode(SDL_FALSE);
        SDL_ShowCursor(SDL_ENABLE);
        SDL_SetWindowTitle(window, caption);
        if (!shownBefore) SDL_ShowWindow(window);
        SDL_RaiseWindow(window);
        // A bare X server has no window manager to hand the focus over.
        SDL_SetWindowInputFocus(window);
    }

    ~BoxWindow() {
        // Hidden before it takes the program's title again: a window of that title is the
        // program's to show.
        if (!shownBefore) Hide();
        SDL_SetWindowTitle(window, title.c_str());
        SDL_ShowCursor(cursor);
        if (relative) BackendCaptureMouse(true);
    }

    BoxWindow(const BoxWindow&) = delete;
    BoxWindow& operator=(const BoxWindow&) = delete;

private:
    // The keyboard focus goes with the hidden window. That is the box's doing, not the player
    // switching away, and the game must not hear of it: once SDL has seen the focus go (it may
    // take a moment for the X server to tell), the window's events are dropped.
    void Hide() {
        bool focused = SDL_GetKeyboardFocus() == window;
        SDL_HideWindow(window);
        Uint32 until = SDL_GetTicks() + FocusGoneMilliseconds;
        while (focused && SDL_GetKeyboardFocus() == window &&
               !SDL_TICKS_PASSED(SDL_GetTicks(), until)) {
            SDL_PumpEvents();
            SDL_Delay(5);
        }
        SDL_PumpEvents();
        SDL_FlushEvent(SDL_WINDOWEVENT);
    }

    SDL_Window* window;
    std::string title;
    bool shownBefore;
    bool relative;
    int cursor;
};

// What a key does to the box, if anything.
std::optional<BoxKey> KeyOf(const SDL_Keysym& key) {
    switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return BoxKey::Return;
    case SDLK_SPACE: return BoxKey::Space;
    case SDLK_ESCAPE: return BoxKey::Escape;
    case SDLK_TAB: return (key.mod & KMOD_SHIFT) ? BoxKey::ShiftTab : BoxKey::Tab;
    case SDLK_LEFT: return BoxKey::Left;
    case SDLK_RIGHT: return BoxKey::Right;
    case SDLK_UP: return BoxKey::Up;
    case SDLK_DOWN: return BoxKey::Down;
    case SDLK_j: return BoxKey::J;
    case SDLK_n: return BoxKey::N;
    default: return std::nullopt;
    }
}

// The box's side of SDL: its events as the box hears them, the picture in the window.
class SdlBox final : public BoxBackend {
public:
    explicit SdlBox(SDL_Window* sdlWindow) : window(sdlWindow) {}

    void BeforeLook() override { EndIfSignalled(); }

    bool OutputSize(int32_t* width, int32_t* height) override {
        return SDL_GetRendererOutputSize(SDL_GetRenderer(window), width, height) == 0 &&
               *width > 0 && *height > 0;
    }

    void Show(const uint32_t* pixels, int32_t width, int32_t height, const PictureRect&, int32_t,
              int32_t) override {
        ShowPicture(pixels, width, height);
        SDL_GetWindowSize(window, &windowWidth, &windowHeight);
        drawableWidth = width;
        drawableHeight = height;
        if (Watcher) Watcher();
    }

    void Wait() override { held = SDL_WaitEventTimeout(&event, SignalLookMilliseconds) != 0; }

    // One event a look, so that the box is drawn again and a signal looked for after each.
    bool NextEvent(BoxEvent* boxEvent) override {
        bool taken = held && Map(boxEvent);
        held = false;
        return taken;
    }

    void KeepForGame() override { releases.push_back(event); }

    void GiveKeptToGame() override {
        for (SDL_Event& release : releases) SDL_PushEvent(&release);
    }

private:
    // Window coordinates of the pointer into the drawable's pixels (they differ on high-DPI
    // screens).
    int32_t ToDrawableX(int32_t x) const {
        return windowWidth > 0 ? static_cast<int32_t>(int64_t{x} * drawableWidth / windowWidth)
                               : x;
    }
    int32_t ToDrawableY(int32_t y) const {
        return windowHeight > 0
                   ? static_cast<int32_t>(int64_t{y} * drawableHeight / windowHeight)
                   : y;
    }

    bool Map(BoxEvent* out) {
        *out = BoxEvent();
        switch (event.type) {
        case SDL_WINDOWEVENT: return MapWindow(event.window.event, out);
        case SDL_KEYDOWN:
            // Alt+Return and F11 switch the window here too, and are not the box's Return.
            if (ToggleWindowOnKey(event.key)) {
                out->kind = BoxEvent::Redraw;
                return true;
            }
            out->kind = BoxEvent::KeyDown;
            if (!event.key.repeat) out->key = KeyOf(event.key.keysym);
            out->keyName = std::to_string(event.key.keysym.scancode);
            return true;
        case SDL_KEYUP:
            out->kind = BoxEvent::KeyUp;
            out->keyName = std::to_string(event.key.keysym.scancode);
            return true;
        case SDL_MOUSEMOTION:
            out->kind = BoxEvent::PointerAt;
            out->x = ToDrawableX(event.motion.x);
            out->y = ToDrawableY(event.motion.y);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out->kind =
                event.type == SDL_MOUSEBUTTONDOWN ? BoxEvent::ButtonDown : BoxEvent::ButtonUp;
            out->button = event.button.button;
            out->x = ToDrawableX(event.button.x);
            out->y = ToDrawableY(event.button.y);
            return true;
        default: return false;
        }
    }

    bool MapWindow(Uint8 windowEvent, BoxEvent* out) {
        switch (windowEvent) {
        case SDL_WINDOWEVENT_CLOSE: out->kind = BoxEvent::Close; return true;
        case SDL_WINDOWEVENT_LEAVE: out->kind = BoxEvent::PointerLeft; return true;
        // Focus that the box's own showing of the window brings is not the program's.
        case SDL_WINDOWEVENT_FOCUS_GAINED: out->kind = BoxEvent::FocusGained; return ShownWindow();
        case SDL_WINDOWEVENT_FOCUS_LOST: out->kind = BoxEvent::FocusLost; return ShownWindow();
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: out->kind = BoxEvent::Redraw; return true;
        default: return false;
        }
    }

    SDL_Window* window;
    SDL_Event event{};
    bool held = false;  // event came during the wait and is not given out yet
    std::vector<SDL_Event> releases;
    int windowWidth = 0, windowHeight = 0;
    int drawableWidth = 0, drawableHeight = 0;
};

}  // namespace

int32_t BackendMessageBox(const char* caption, const char* text, uint32_t buttons) {
    StartSdl();
    SDL_Window* window = VideoReady() ? ProgramWindow() : nullptr;
    if (!window) {
        SDL_Log("message box: cannot be shown: no window to show it in");
        return 0;
    }
    MessageBoxScreen box(Utf8ToLatin1(caption), Utf8ToLatin1(text), buttons);
    BoxSilence quiet(SuspendAudioOutput, ResumeAudioOutput);
    BoxWindow shown(window, caption);
    SdlBox sdlBox(window);
    return RunBoxLoop(box, sdlBox);
}

void SdlWatchMessageBoxes(void (*watcher)()) { Watcher = watcher; }
