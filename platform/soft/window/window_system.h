// The window system's side for the input devices and the program's additions: what they need
// to know about windows. Where a backend's events enter is in platform/backend_calls.h.
#pragma once

#include <cstdint>

#include "platform/backend_calls.h"
#include "platform/window.h"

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
