// Where what the program adds beyond the devices (platform/additions/: the steering keys and
// gamepad, the pause) hooks into them. The devices call these at the named moments and know
// nothing of what is behind them.
#pragma once

#include <cstdint>

#include "platform/backend.h"

// A flip has shown frame (valid during the call). Returns when the program may go on: after a
// pause, that is only when the pause ends.
void FramePresented(const PresentedFrame& frame);

// A key of the keyboard went down or up (the window system tells every change).
void KeyChanged(uint8_t scanCode, bool down);

// Whether mouse motion is held back from the program now (while it is paused).
bool MouseMotionHeld();

// The window system starts afresh: nothing held, nothing asked.
void WindowSystemReset();
