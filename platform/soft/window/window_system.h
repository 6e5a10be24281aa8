// The window system's side for the backends and the input devices: where the backend's events
// enter (each goes to the input devices and, while the program is in the foreground, as a
// message to its active window), and what the devices need to know about windows.
#pragma once

#include <cstdint>

#include "platform/window.h"

// The program came to the foreground (gained) or went to the background. The active window
// hears WM_ACTIVATE; the devices hear of the switch (platform/soft/window/switching.h). However the
// events come batched, the devices hear of a return only once the deactivation of the switch
// away has been handled (dispatched, or dropped with its window or by a caller that took it
// and looked for messages again), so that what the deactivation saves is still there.
void DeliverFocusChange(bool gained);

// A key went down or up (repeats of the same state are ignored); the keys that steer or pause
// act as well (platform/additions/steering.h). Keys with a virtual key send
// WM_KEYDOWN/WM_KEYUP, or WM_SYSKEYDOWN/WM_SYSKEYUP while an Alt key is held or for Alt itself.
void DeliverKey(uint8_t scanCode, bool down);

// Relative motion of the mouse, one unit per pixel. Motion while the game is paused is dropped:
// the pointer stays where the pause found it.
void DeliverMouseMotion(int32_t dx, int32_t dy);

// What holds a mouse button down: the mouse itself, or a key or gamepad control that stands in
// for it (platform/additions/steering.h). The button is down while any of them holds it.
enum ButtonHolder : uint8_t {
    HeldByMouse = 1,
    HeldByKey = 2,
    HeldByPad = 4,
    HeldByLeftTrigger = 8,
    HeldByRightTrigger = 16,
};

// Mouse button 1 (left), 2 (right) or 3 (middle) went down or up, held by the mouse or by a
// stand-in.
void DeliverMouseButton(int32_t button, bool down, ButtonHolder holder = HeldByMouse);

// The desktop asks the program to close: WM_CLOSE to its active window, or to its first window
// when none is active.
void DeliverCloseRequest();

// Takes every WM_CLOSE from the queue and dispatches it now, without looking for new events: a
// modal box ends with what its own message loop would have handled meanwhile.
void DispatchQueuedCloseRequests();

// Whether the handle names a window that exists.
bool IsLiveWindow(HWND window);

// The window's size; false for a window that does not exist.
bool GetWindowSize(HWND window, int32_t* width, int32_t* height);

// Back to the start: no class, no window, nothing queued, the program in the foreground, the
// cursor shown, free and at (0, 0), no button held, nothing steering, no pause. The backend is
// not told.
void ResetWindowSystem();

// Called each time a look for any message of any window, to be removed (the program's message
// loop), finds none: the program has taken every message. Null for none; kept across
// ResetWindowSystem.
void SetQueueDrainedHook(void (*hook)());
