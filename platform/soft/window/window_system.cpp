// Window classes, top-level windows and the message queue.
//
// Handles are numbers that are never used twice, so a handle of a destroyed window is simply
// unknown. One queue holds the messages of every window in the order the events happened;
// WM_PAINT is not queued but made when the queue has nothing for the caller and a window
// needs painting, as a paint request always comes last. Activation: the window last shown is
// the active one; it is the foreground window while the program is in the foreground.
#include "platform/soft/window/window_system.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <strings.h>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/soft/input/input_device.h"
#include "platform/soft/input/key_codes.h"
#include "platform/soft/input/keyboard_device.h"
#include "platform/soft/input/mouse_device.h"
#include "platform/soft/hooks.h"
#include "platform/soft/window/switching.h"
#include "platform/system.h"

namespace {

constexpr uintptr_t FirstHandle = 0x1000;
constexpr ATOM FirstAtom = 0xC000;
constexpr DWORD DoubleClickMilliseconds = 500;
constexpr int32_t DoubleClickDistance = 2;  // pixels either way

struct WindowClass {
    std::string name;
    UINT style;
    WNDPROC procedure;
    HBRUSH background;
};

struct Window {
    uintptr_t handle;
    UINT classStyle;
    WNDPROC procedure;
    HBRUSH background;
    std::string title;
    RECT rect;
    DWORD thread;
    bool visible = false;
    bool enabled = true;
    bool needsPaint = false;
    bool needsErase = false;
};

struct LastClick {
    uintptr_t window = 0;  // 0: no click to pair with
    DWORD time = 0;
    POINT point = {0, 0};
};

// Messages the queue holds without growing; a frame brings a handful.
constexpr size_t QueueRoom = 64;

struct Queued {
    MSG message;
    // The deactivation of a switch away: display memory may go only once it has been handled.
    bool leavesDisplay = false;
};

struct WindowSystem {
    WindowSystem() { queue.reserve(QueueRoom); }
    std::vector<WindowClass> classes;
    std::vector<Window> windows;  // in order of creation
    // A vector with room to spare, not a deque: it keeps its room, so that the messages of
    // every frame take no memory. The messages before head are taken; taking the first moves
    // head on, so that a flood of messages is taken in time linear in its length.
    std::vector<Queued> queue;
    size_t head = 0;
    uintptr_t nextHandle = FirstHandle;
    uintptr_t active = 0;
    bool foreground = true;
    int32_t cursorCount = 0;
    bool confined = false;
    RECT confinement = {0, 0, 0, 0};
    POINT cursor = {0, 0};
    LastClick clicks[3];
    uint8_t buttonHolders[3] = {0, 0, 0};
    bool shownToDesktop = false;
    std::string titleShown;
    // Deactivations of a switch away not yet handled: queued, or taken and not yet dispatched.
    int32_t deactivationsPending = 0;
    HWND deactivationTaken = nullptr;  // taken by PeekMessageA, not yet dispatched
    bool returnOwed = false;           // back in front, the display not yet told
};

void (*DrainedHook)() = nullptr;  // outlives ResetWindowSystem

WindowSystem& State() {
    static WindowSystem state;
    return state;
}

uintptr_t HandleValue(HWND window) { return reinterpret_cast<uintptr_t>(window); }
HWND AsHandle(uintptr_t value) { return reinterpret_cast<HWND>(value); }

Window* Find(HWND window) {
    uintptr_t value = HandleValue(window);
    for (Window& w : State().windows)
        if (w.handle == value) return &w;
    return nullptr;
}

const WindowClass* FindClass(const char* name) {
    std::vector<WindowClass>& classes = State().classes;
    uintptr_t value = reinterpret_cast<uintptr_t>(name);
    if (value < 0x10000) {  // an atom
        size_t index = value - FirstAtom;
        return value >= FirstAtom && index < classes.size() ? &classes[index] : nullptr;
    }
    for (const WindowClass& c : classes)
        if (strcasecmp(c.name.c_str(), name) == 0) return &c;
    return nullptr;
}

// The messages not yet taken, from the first.
size_t Waiting() { return State().queue.size() - State().head; }
Queued& WaitingAt(size_t index) { return State().queue[State().head + index]; }

// Takes the waiting message at index out of the queue; the others keep their order.
void Take(size_t index) {
    WindowSystem& s = State();
    auto first = s.queue.begin() + static_cast<std::ptrdiff_t>(s.head);
    auto taken = first + static_cast<std::ptrdiff_t>(index);
    // The messages on the shorter side close the gap.
    if (index < Waiting() - index - 1) {
        std::move_backward(first, taken, taken + 1);
        ++s.head;
    } else {
        s.queue.erase(taken);
    }
    if (s.head == s.queue.size()) {
        s.queue.clear();
        s.head = 0;
    } else if (s.head >= QueueRoom && s.head >= Waiting()) {
        // As many taken as waiting: the waiting move to the front, one move for each taken.
        s.queue.erase(s.queue.begin(), s.queue.begin() + static_cast<std::ptrdiff_t>(s.head));
        s.head = 0;
    }
}

void Post(uintptr_t window, UINT message, WPARAM wParam, LPARAM lParam,
          bool leavesDisplay = false) {
    State().queue.push_back(
        {{AsHandle(window), message, wParam, lParam, GetTickCount(), State().cursor},
         leavesDisplay});
}

// A deactivation of a switch away was dispatched, or dropped: once none is left, a return that
// came in the meantime reaches the display, so the pixels were saved before its memory goes.
void DeactivationHandled() {
    WindowSystem& s = State();
    if (--s.deactivationsPending > 0 || !s.returnOwed) return;
    s.returnOwed = false;
    NotifySwitchedBack();
}

HWND Foreground() {
    WindowSystem& s = State();
    return s.foreground && s.active ? AsHandle(s.active) : nullptr;
}

// Tells the backend when the window the desktop should show changes: the active window, or
// else the last visible one, or none.
void UpdateDesktop() {
    WindowSystem& s = State();
    const Window* shown = Find(AsHandle(s.active));
    for (auto w = s.windows.rbegin(); !shown && w != s.windows.rend(); ++w)
        if (w->visible) shown = &*w;
    bool visible = shown != nullptr;
    std::string title = shown ? shown->title : std::string();
    if (visible == s.shownToDesktop && title == s.titleShown) return;
    s.shownToDesktop = visible;
    s.titleShown = title;
    BackendShowWindow(title.c_str(), visible);
}

void Activate(uintptr_t window) {
    WindowSystem& s = State();
    if (s.active == window) return;
    uintptr_t previous = s.active;
    s.active = window;
    if (s.foreground) {
        if (previous)
            Post(previous, WM_ACTIVATE, WA_INACTIVE, static_cast<LPARAM>(window));
        Post(window, WM_ACTIVATE, WA_ACTIVE, static_cast<LPARAM>(previous));
    }
    InputDevicesForegroundChanged();
}

// The active window was hidden or destroyed: no window of the program is active now.
void DeactivateFor(uintptr_t window, bool tell) {
    WindowSystem& s = State();
    if (s.active != window) return;
    s.active = 0;
    if (tell && s.foreground) Post(window, WM_ACTIVATE, WA_INACTIVE, 0);
    InputDevicesForegroundChanged();
}

void Destroy(HWND window) {
    WindowSystem& s = State();
    uintptr_t value = HandleValue(window);
    std::erase_if(s.windows, [value](const Window& w) { return w.handle == value; });
    int32_t dropped = 0;
    s.queue.erase(s.queue.begin(), s.queue.begin() + static_cast<std::ptrdiff_t>(s.head));
    s.head = 0;
    std::erase_if(s.queue, [window, &dropped](const Queued& q) {
        if (q.message.hwnd != window) return false;
        dropped += q.leavesDisplay ? 1 : 0;
        return true;
    });
    if (s.deactivationTaken == window) {
        s.deactivationTaken = nullptr;
        ++dropped;
    }
    while (dropped-- > 0) DeactivationHandled();
    for (LastClick& click : s.clicks)
        if (click.window == value) click = {};
    DeactivateFor(value, false);
    UpdateDesktop();
}

void Invalidate(Window& w) {
    if (!w.visible) return;
    w.needsPaint = true;
    w.needsErase = true;
}

int32_t Clamp(int64_t value, int32_t low, int32_t high) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, low, std::max(low, high)));
}

// A negative size counts as 0; the far edges stay within 32 bits.
RECT MakeRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    return {x, y, Clamp(int64_t{x} + std::max(width, 0), INT32_MIN, INT32_MAX),
            Clamp(int64_t{y} + std::max(height, 0), INT32_MIN, INT32_MAX)};
}

// The target of key and mouse messages: the foreground window, if it takes input.
Window* InputWindow() {
    Window* w = Find(Foreground());
    return w && w->enabled ? w : nullptr;
}

WPARAM ButtonsHeld() {
    return (MouseButtonDown(1) ? MK_LBUTTON : 0) | (MouseButtonDown(2) ? MK_RBUTTON : 0) |
           (MouseButtonDown(3) ? MK_MBUTTON : 0);
}

bool MessageInRange(UINT message, UINT low, UINT high) {
    return (low == 0 && high == 0) || (message >= low && message <= high);
}

}  // namespace

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
    if (!windowClass || windowClass->cbSize != sizeof(WNDCLASSEXA) || !windowClass->lpfnWndProc ||
        windowClass->cbClsExtra != 0 || windowClass->cbWndExtra != 0)
        return 0;
    const char* name = windowClass->lpszClassName;
    if (reinterpret_cast<uintptr_t>(name) < 0x10000 || !*name || FindClass(name)) return 0;
    std::vector<WindowClass>& classes = State().classes;
    if (classes.size() >= 0x10000 - FirstAtom) return 0;
    classes.push_back({name, windowClass->style, windowClass->lpfnWndProc,
                       windowClass->hbrBackground});
    return static_cast<ATOM>(FirstAtom + classes.size() - 1);
}

HICON LoadIconA(HINSTANCE /*instance*/, const char* /*iconName*/) { return nullptr; }

HWND CreateWindowExA(DWORD /*exStyle*/, const char* className, const char* windowName,
                     DWORD /*style*/, int32_t x, int32_t y, int32_t width, int32_t height,
                     HWND parent, HMENU /*menu*/, HINSTANCE /*instance*/, void* /*param*/) {
    if (!className || parent) return nullptr;
    const WindowClass* windowClass = FindClass(className);
    if (!windowClass) return nullptr;
    WindowSystem& s = State();
    Window w;
    w.handle = s.nextHandle++;
    w.classStyle = windowClass->style;
    w.procedure = windowClass->procedure;
    w.background = windowClass->background;
    w.title = windowName ? windowName : "";
    w.rect = MakeRect(x, y, width, height);
    w.thread = GetCurrentThreadId();
    s.windows.push_back(w);
    return AsHandle(w.handle);
}

BOOL ShowWindow(HWND window, int32_t command) {
    Window* w = Find(window);
    if (!w) return FALSE;
    BOOL wasVisible = w->visible ? TRUE : FALSE;
    if (command == SW_HIDE) {
        w->visible = false;
        w->needsPaint = w->needsErase = false;
        DeactivateFor(w->handle, true);
    } else if (command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_SHOWMAXIMIZED) {
        if (!w->visible) {
            w->visible = true;
            Invalidate(*w);
        }
        Activate(w->handle);
    }
    UpdateDesktop();
    return wasVisible;
}

BOOL MoveWindow(HWND window, int32_t x, int32_t y, int32_t width, int32_t height, BOOL repaint) {
    Window* w = Find(window);
    if (!w) return FALSE;
    w->rect = MakeRect(x, y, width, height);
    if (repaint) Invalidate(*w);
    return TRUE;
}

BOOL SetWindowTextA(HWND window, const char* text) {
    Window* w = Find(window);
    if (!w) return FALSE;
    w->title = text ? text : "";
    UpdateDesktop();
    return TRUE;
}

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    WindowSystem& s = State();
    if (s.deactivationTaken) {
        // Taken last time and not dispatched: the program has done with it all the same.
        s.deactivationTaken = nullptr;
        DeactivationHandled();
    }
    BackendPumpEvents();
    if (!message) return FALSE;
    DWORD thread = GetCurrentThreadId();
    auto wanted = [&](HWND target, UINT number) {
        const Window* w = Find(target);
        return w && w->thread == thread && (!window || target == window) &&
               MessageInRange(number, filterMin, filterMax);
    };
    for (size_t i = 0; i < Waiting(); ++i) {
        const Queued& q = WaitingAt(i);
        if (!wanted(q.message.hwnd, q.message.message)) continue;
        *message = q.message;
        if (removeFlags & PM_REMOVE) {
            if (q.leavesDisplay) s.deactivationTaken = q.message.hwnd;
            Take(i);
        }
        return TRUE;
    }
    for (const Window& w : s.windows) {
        if (!w.needsPaint || !wanted(AsHandle(w.handle), WM_PAINT)) continue;
        *message = {AsHandle(w.handle), WM_PAINT, 0, 0, GetTickCount(), s.cursor};
        return TRUE;
    }
    if (!window && filterMin == 0 && filterMax == 0 && (removeFlags & PM_REMOVE) && DrainedHook)
        DrainedHook();
    return FALSE;
}

BOOL TranslateMessage(const MSG* message) {
    if (!message) return FALSE;
    UINT m = message->message;
    return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP;
}

LRESULT DispatchMessageA(const MSG* message) {
    if (!message) return 0;
    WindowSystem& s = State();
    bool leavesDisplay = s.deactivationTaken && message->hwnd == s.deactivationTaken &&
                         message->message == WM_ACTIVATE &&
                         LOWORD(message->wParam) == WA_INACTIVE;
    if (leavesDisplay) s.deactivationTaken = nullptr;
    const Window* w = Find(message->hwnd);
    LRESULT result = 0;
    if (w) {
        WNDPROC procedure = w->procedure;
        result = procedure(message->hwnd, message->message, message->wParam, message->lParam);
    }
    if (leavesDisplay) DeactivationHandled();
    return result;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
    const Window* w = Find(window);
    if (!w) return 0;
    switch (message) {
    case WM_CLOSE:
        Destroy(window);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return w->background ? 1 : 0;
    default:
        return 0;
    }
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    Window* w = Find(window);
    if (!w || !paint) return nullptr;
    bool erase = w->needsErase;
    w->needsPaint = w->needsErase = false;
    BOOL notErased = FALSE;
    if (erase) {
        WNDPROC procedure = w->procedure;
        notErased = procedure(window, WM_ERASEBKGND, 0, 0) == 0 ? TRUE : FALSE;
        w = Find(window);  // the procedure may have made or destroyed windows
    }
    RECT client = {0, 0, 0, 0};
    if (w) client = {0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    *paint = {nullptr, notErased, client};
    return nullptr;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* /*paint*/) { return Find(window) ? TRUE : FALSE; }

int32_t ShowCursor(BOOL show) {
    WindowSystem& s = State();
    bool wasShown = s.cursorCount >= 0;
    s.cursorCount += show ? 1 : -1;
    bool shown = s.cursorCount >= 0;
    if (shown != wasShown) BackendShowCursor(shown);
    return s.cursorCount;
}

BOOL ClipCursor(const RECT* rect) {
    WindowSystem& s = State();
    if (rect) {
        s.confined = true;
        s.confinement = *rect;
        s.cursor.x = Clamp(s.cursor.x, rect->left, rect->right - 1);
        s.cursor.y = Clamp(s.cursor.y, rect->top, rect->bottom - 1);
    } else {
        s.confined = false;
        MouseConfinementLifted();
    }
    return TRUE;
}

HWND GetForegroundWindow() { return Foreground(); }

BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam) {
    if (!callback) return FALSE;
    std::vector<uintptr_t> handles;
    for (const Window& w : State().windows) handles.push_back(w.handle);
    for (uintptr_t handle : handles)
        if (Find(AsHandle(handle)) && !callback(AsHandle(handle), lParam)) return FALSE;
    return TRUE;
}

DWORD GetWindowThreadProcessId(HWND window, DWORD* processId) {
    const Window* w = Find(window);
    if (!w) return 0;
    if (processId) *processId = GetCurrentProcessId();
    return w->thread;
}

BOOL IsWindowVisible(HWND window) {
    const Window* w = Find(window);
    return w && w->visible ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
    const Window* w = Find(window);
    return w && w->enabled ? TRUE : FALSE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
    Window* w = Find(window);
    if (!w) return FALSE;
    BOOL wasDisabled = w->enabled ? FALSE : TRUE;
    w->enabled = enable != FALSE;
    return wasDisabled;
}

void DeliverFocusChange(bool gained) {
    WindowSystem& s = State();
    if (s.foreground == gained) return;
    s.foreground = gained;
    if (gained) {
        if (s.active) Post(s.active, WM_ACTIVATE, WA_ACTIVE, 0);
        // A quick switch: the program has not yet heard that it was away, so its display
        // memory stays until it has (its deactivation saves the sprites' pixels).
        if (s.deactivationsPending > 0)
            s.returnOwed = true;
        else
            NotifySwitchedBack();
    } else {
        s.returnOwed = false;  // away again before the display heard of the return
        if (s.active) {
            Post(s.active, WM_ACTIVATE, WA_INACTIVE, 0, true);
            ++s.deactivationsPending;
        }
        NotifySwitchedAway();
    }
}

void DeliverKey(uint8_t scanCode, bool down) {
    bool altHeld = KeyboardKeyDown(DIK_LMENU) || KeyboardKeyDown(DIK_RMENU);
    if (!KeyboardKeyChanged(scanCode, down)) return;
    KeyChanged(scanCode, down);
    uint32_t virtualKey = VirtualKeyFromDik(scanCode);
    Window* w = InputWindow();
    if (!virtualKey || !w) return;
    bool system = altHeld || scanCode == DIK_LMENU || scanCode == DIK_RMENU;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // Repeat count 1, the scan code, the extended-key flag, Alt, and for a release the
    // previous state and the transition.
    uint32_t bits = 1 | (uint32_t{scanCode} & 0x7F) << 16 | ((scanCode & 0x80) ? 1u << 24 : 0) |
                    (system ? 1u << 29 : 0) | (down ? 0 : 3u << 30);
    Post(w->handle, message, virtualKey, static_cast<LPARAM>(bits));
}

void DeliverMouseMotion(int32_t dx, int32_t dy) {
    if (MouseMotionHeld()) return;
    MouseMotion(dx, dy);
    WindowSystem& s = State();
    int64_t x = int64_t{s.cursor.x} + dx, y = int64_t{s.cursor.y} + dy;
    const Window* area = Find(AsHandle(s.active));
    if (s.confined) {
        s.cursor = {Clamp(x, s.confinement.left, s.confinement.right - 1),
                    Clamp(y, s.confinement.top, s.confinement.bottom - 1)};
    } else if (area) {
        s.cursor = {Clamp(x, area->rect.left, area->rect.right - 1),
                    Clamp(y, area->rect.top, area->rect.bottom - 1)};
    } else {
        s.cursor = {Clamp(x, INT32_MIN, INT32_MAX), Clamp(y, INT32_MIN, INT32_MAX)};
    }
}

void DeliverMouseButton(int32_t button, bool down, ButtonHolder holder) {
    if (button < 1 || button > 3) return;
    uint8_t& holders = State().buttonHolders[button - 1];
    holders = down ? (holders | holder) : (holders & ~holder);
    if (!MouseButtonChanged(button, holders != 0)) return;
    Window* w = InputWindow();
    if (!w) return;
    static const UINT Messages[3][3] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
                                        {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
                                        {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK}};
    WindowSystem& s = State();
    POINT at = {Clamp(int64_t{s.cursor.x} - w->rect.left, INT16_MIN, INT16_MAX),
                Clamp(int64_t{s.cursor.y} - w->rect.top, INT16_MIN, INT16_MAX)};
    UINT message = Messages[button - 1][down ? 0 : 1];
    if (down) {
        LastClick& last = s.clicks[button - 1];
        DWORD now = GetTickCount();
        bool pairs = (w->classStyle & CS_DBLCLKS) && last.window == w->handle &&
                     now - last.time <= DoubleClickMilliseconds &&
                     std::abs(at.x - last.point.x) <= DoubleClickDistance &&
                     std::abs(at.y - last.point.y) <= DoubleClickDistance;
        if (pairs) {
            message = Messages[button - 1][2];
            last = {};
        } else {
            last = {w->handle, now, at};
        }
    }
    uint32_t position = (static_cast<uint32_t>(at.y) & 0xFFFF) << 16 |
                        (static_cast<uint32_t>(at.x) & 0xFFFF);
    Post(w->handle, message, ButtonsHeld(), static_cast<LPARAM>(position));
}

void DeliverCloseRequest() {
    WindowSystem& s = State();
    // The request is for the program: with no window active (hidden, as at start-up behind a
    // message box) it goes to the first one, so that it is not lost.
    uintptr_t target = s.active ? s.active : (s.windows.empty() ? 0 : s.windows.front().handle);
    if (target) Post(target, WM_CLOSE, 0, 0);
}

void DispatchQueuedCloseRequests() {
    for (size_t i = 0; i < Waiting();) {
        if (WaitingAt(i).message.message != WM_CLOSE) {
            ++i;
            continue;
        }
        MSG message = WaitingAt(i).message;
        Take(i);
        // The procedure may end the program, or post and take messages of its own.
        DispatchMessageA(&message);
    }
}

bool IsLiveWindow(HWND window) { return Find(window) != nullptr; }

bool GetWindowSize(HWND window, int32_t* width, int32_t* height) {
    const Window* w = Find(window);
    if (!w) return false;
    *width = w->rect.right - w->rect.left;
    *height = w->rect.bottom - w->rect.top;
    return true;
}

void ResetWindowSystem() {
    State() = WindowSystem();
    WindowSystemReset();
}

void SetQueueDrainedHook(void (*hook)()) { DrainedHook = hook; }
