// The play backend's events: SDL's focus, key, mouse and close events go into the window system
// and the input devices; relative mouse mode holds the mouse while the mouse device is
// acquired. Keys arrive by SDL scancode, which is the key's USB HID usage, and leave as
// DirectInput scan codes. When the window loses focus SDL first releases every key held, so
// the Tab and Alt of a switch away arrive as key releases before the deactivation. Alt+Return and
// F11 switch between full screen and a window and do not reach the game. Gamepads are
// platform/sdl/gamepad.cpp's.
#include "platform/backend_calls.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/sdl.h"

namespace {

bool PictureSpoiled = false;  // the window was uncovered or resized since the last wait

bool IsOurWindow(Uint32 windowId) {
    SDL_Window* window = ShownWindow();
    return window && SDL_GetWindowID(window) == windowId;
}

void DeliverWindowEvent(const SDL_WindowEvent& event) {
    // Focus changes of a window the program keeps hidden are its own doing, not the player
    // switching away.
    if (!IsOurWindow(event.windowID)) return;
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        FollowFocus(true);
        DeliverFocusChange(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        FollowFocus(false);
        PadReleased();  // SDL tells nothing of the pads while the program is in the background
        DeliverFocusChange(false);
        break;
    case SDL_WINDOWEVENT_CLOSE: DeliverCloseRequest(); break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: PictureSpoiled = true; break;
    default: break;
    }
}

void DeliverKeyEvent(const SDL_KeyboardEvent& event) {
    if (ToggleWindowOnKey(event) || event.repeat) return;
    uint8_t scanCode = DikFromUsbHidUsage(static_cast<uint32_t>(event.keysym.scancode));
    if (scanCode != 0) DeliverKey(scanCode, event.state == SDL_PRESSED);
}

// SDL's buttons left, middle, right are the mouse's buttons 1, 3, 2.
int32_t MouseButtonOf(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
    }
}

void Deliver(const SDL_Event& event) {
    if (DeliverPadEvent(event)) return;
    switch (event.type) {
    case SDL_WINDOWEVENT: DeliverWindowEvent(event.window); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: DeliverKeyEvent(event.key); break;
    case SDL_MOUSEMOTION:
        if (event.motion.xrel != 0 || event.motion.yrel != 0)
            DeliverMouseMotion(event.motion.xrel, event.motion.yrel);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (int32_t button = MouseButtonOf(event.button.button))
            DeliverMouseButton(button, event.button.state == SDL_PRESSED);
        break;
    case SDL_AUDIODEVICEREMOVED:
        if (!event.adevice.iscapture) AudioDeviceRemoved(event.adevice.which);
        break;
    default: break;  // SDL_QUIT too: the window's close request is the window event
    }
}

void Push(SDL_Event& event) {
    if (!VideoReady()) return;
    event.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
}

Uint32 OurWindowId() {
    SDL_Window* window = ShownWindow();
    return window ? SDL_GetWindowID(window) : 0;
}

}  // namespace

void BackendPumpEvents() {
    EndIfSignalled();
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    if (SDL_WasInit(SDL_INIT_VIDEO)) PadsReady();
    SDL_Event event;
    while (SDL_PollEvent(&event)) Deliver(event);
    KeepAudioOpen();
}

bool BackendAwaitEvents(int32_t milliseconds) {
    EndIfSignalled();
    if (PictureSpoiled) {
        PictureSpoiled = false;
        return true;
    }
    if (SDL_WasInit(SDL_INIT_EVENTS))
        SDL_WaitEventTimeout(nullptr, milliseconds);  // leaves the event for the pump
    else
        SDL_Delay(static_cast<Uint32>(milliseconds));
    return false;
}

void BackendCaptureMouse(bool captured) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
    if (captured) {
        // Motion from before the acquisition is stale: the new reader must not see it. SDL2
        // drops queued motion as relative mode starts; a compatibility layer need not.
        SDL_PumpEvents();
        SDL_FlushEvent(SDL_MOUSEMOTION);
        SDL_GetRelativeMouseState(nullptr, nullptr);
    }
}

void SdlPushKey(uint32_t scancode, bool down, bool altHeld) {
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = OurWindowId();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    event.key.keysym.mod = altHeld ? KMOD_LALT : KMOD_NONE;
    Push(event);
}

void SdlPushMouseMotion(int32_t dx, int32_t dy) {
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = OurWindowId();
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    Push(event);
}

void SdlPushMouseButton(int32_t sdlButton, bool down) {
    SdlPushMouseButtonAt(sdlButton, down, 0, 0);
}

void SdlPushPointerAt(int32_t x, int32_t y) {
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = OurWindowId();
    event.motion.x = x;
    event.motion.y = y;
    Push(event);
}

void SdlPushMouseButtonAt(int32_t sdlButton, bool down, int32_t x, int32_t y) {
    SDL_Event event = {};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = OurWindowId();
    event.button.button = static_cast<Uint8>(sdlButton);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    Push(event);
}

void SdlPushFocus(bool gained) {
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = OurWindowId();
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    Push(event);
}

void SdlPushCloseRequest() {
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = OurWindowId();
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    Push(event);
}

void SdlMouseState(bool* captured, bool* cursorShown) {
    *captured = SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetRelativeMouseMode() == SDL_TRUE;
    *cursorShown = !SDL_WasInit(SDL_INIT_VIDEO) || SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}
