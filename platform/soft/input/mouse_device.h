// The mouse: two relative axes (x, y) and three buttons, as the backend reports them. While a
// mouse device is acquired exclusively the backend captures the mouse (relative motion only);
// lifting the cursor confinement ends the capture until the next acquisition. A device acquired
// again reports the release of each button that went up while it was away.
#pragma once

#include <cstdint>

#include "platform/soft/input/input_device.h"

// A new mouse device, or null when out of memory.
InputDevice* CreateMouseDevice();

// Motion of the mouse: the two axes' events share one sequence number; an axis that did not
// move reports nothing.
void MouseMotion(int32_t dx, int32_t dy);

// Button 1, 2 or 3 went down or up; false (and nothing reported) when it already was so or
// there is no such button.
bool MouseButtonChanged(int32_t button, bool down);

bool MouseButtonDown(int32_t button);

// An event of the button waits unread in a mouse device's buffer.
bool MouseButtonEventWaiting(int32_t button);

// Whether the backend was last told to capture the mouse.
bool MouseCaptured();

// ClipCursor(null): the capture ends until a mouse device is acquired again.
void MouseConfinementLifted();

// The motion waiting in the first mouse device's buffer.
void MouseBufferedMotion(int32_t* dx, int32_t* dy);

// Buttons up, no capture (the backend is not told).
void ResetMouse();
