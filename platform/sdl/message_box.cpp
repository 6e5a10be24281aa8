// Message boxes of the play backend, drawn by the game itself in its own window
// (platform/additions/message_box_screen.h) with a modal event loop of their own: nothing of the game
// runs meanwhile, and nothing of SDL's own box (a child process, X core fonts) is needed. The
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

bool KeyOf(const SDL_Keysym& key, BoxKey* boxKey) {
    switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: *boxKey = BoxKey::Return; return true;
    case SDLK_SPACE: *boxKey = BoxKey::Space; return true;
    case SDLK_ESCAPE: *boxKey = BoxKey::Escape; return true;
    case SDLK_TAB: *boxKey = (key.mod & KMOD_SHIFT) ? BoxKey::ShiftTab : BoxKey::Tab; return true;
    case SDLK_LEFT: *boxKey = BoxKey::Left; return true;
    case SDLK_RIGHT: *boxKey = BoxKey::Right; return true;
    case SDLK_UP: *boxKey = BoxKey::Up; return true;
    case SDLK_DOWN: *boxKey = BoxKey::Down; return true;
    case SDLK_j: *boxKey = BoxKey::J; return true;
    case SDLK_n: *boxKey = BoxKey::N; return true;
    default: return false;
    }
}

class BoxLoop {
public:
    BoxLoop(SDL_Window* sdlWindow, MessageBoxScreen& screen) : window(sdlWindow), box(screen) {}

    int32_t Run() {
        int32_t answer = 0;
        while (answer == 0) {
            EndIfSignalled();
            if (stale || box.Look() != shown) Show();
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, SignalLookMilliseconds)) answer = Handle(event);
        }
        // Releases of keys and buttons that were held before the box belong to the game: they
        // come to it after the box, so that nothing stays held there.
        for (SDL_Event& release : releases) SDL_PushEvent(&release);
        return answer;
    }

private:
    void Show() {
        int outputWidth = 0, outputHeight = 0;
        if (SDL_GetRendererOutputSize(SDL_GetRenderer(window), &outputWidth, &outputHeight) != 0 ||
            outputWidth <= 0 || outputHeight <= 0)
            return;
        PresentedFrame frame;
        bool game = ShownFrame(&frame);
        int32_t pictureWidth = game ? frame.width : BoxPictureWidth;
        int32_t pictureHeight = game ? frame.height : BoxPictureHeight;
        PictureRect fit = FitPicture(outputWidth, outputHeight, pictureWidth, pictureHeight);
        BoxRect picture = {fit.x, fit.y, fit.width, fit.height};
        box.Place(picture, pictureWidth, pictureHeight);
        pixels.resize(static_cast<size_t>(outputWidth) * static_cast<size_t>(outputHeight));
        DrawBoxBackdrop(game ? &frame : nullptr, picture, pixels.data(), outputWidth,
                        outputHeight, outputWidth);
        box.Draw(pixels.data(), outputWidth, outputHeight, outputWidth);
        ShowPicture(pixels.data(), outputWidth, outputHeight);
        shown = box.Look();
        stale = false;
        SDL_GetWindowSize(window, &windowWidth, &windowHeight);
        drawableWidth = outputWidth;
        drawableHeight = outputHeight;
        if (Watcher) Watcher();
    }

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

    int32_t Handle(const SDL_Event& event) {
        switch (event.type) {
        case SDL_WINDOWEVENT: return HandleWindow(event.window);
        case SDL_KEYDOWN: {
            // Alt+Return and F11 switch the window here too, and are not the box's Return.
            if (ToggleWindowOnKey(event.key)) {
                stale = true;
                return 0;
            }
            keysDown.push_back(event.key.keysym.scancode);
            BoxKey key;
            if (!event.key.repeat && KeyOf(event.key.keysym, &key)) return box.KeyDown(key);
            return 0;
        }
        case SDL_KEYUP:
            if (std::erase(keysDown, event.key.keysym.scancode) == 0) releases.push_back(event);
            return 0;
        case SDL_MOUSEMOTION:
            box.PointerAt(ToDrawableX(event.motion.x), ToDrawableY(event.motion.y));
            return 0;
        case SDL_MOUSEBUTTONDOWN:
            buttonsDown |= 1u << (event.button.button & 31);
            if (event.button.button == SDL_BUTTON_LEFT)
                box.ButtonDown(ToDrawableX(event.button.x), ToDrawableY(event.button.y));
            return 0;
        case SDL_MOUSEBUTTONUP:
            if (!(buttonsDown & 1u << (event.button.button & 31))) releases.push_back(event);
            buttonsDown &= ~(1u << (event.button.button & 31));
            if (event.button.button != SDL_BUTTON_LEFT) return 0;
            return box.ButtonUp(ToDrawableX(event.button.x), ToDrawableY(event.button.y));
        default: return 0;
        }
    }

    int32_t HandleWindow(const SDL_WindowEvent& event) {
        switch (event.event) {
        // The desktop's close request answers the box as Escape, and ends the program as the
        // box ends (the window system holds it until then).
        case SDL_WINDOWEVENT_CLOSE: DeliverCloseRequest(); return box.CloseRequest();
        case SDL_WINDOWEVENT_LEAVE: box.PointerLeft(); return 0;
        // A switch away and back while the box is up is the program's as at any other time;
        // the game hears of it after the box. Focus that the box's own showing of the window
        // brings is not.
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (ShownWindow())
                DeliverFocusChange(event.event == SDL_WINDOWEVENT_FOCUS_GAINED);
            return 0;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: stale = true; return 0;
        default: return 0;
        }
    }

    SDL_Window* window;
    MessageBoxScreen& box;
    std::vector<uint32_t> pixels;
    std::vector<SDL_Event> releases;
    std::vector<SDL_Scancode> keysDown;  // pressed while the box is up: their releases are its
    uint32_t buttonsDown = 0;
    BoxLook shown = {-1, -1, -1};
    bool stale = true;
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
    bool audio = SuspendAudioOutput();
    int32_t answer;
    {
        BoxWindow shown(window, caption);
        answer = BoxLoop(window, box).Run();
    }
    if (audio) ResumeAudioOutput();
    return answer;
}

void SdlWatchMessageBoxes(void (*watcher)()) { Watcher = watcher; }
