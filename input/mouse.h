// The mouse: an absolute pointer position in screen pixels and the states of three buttons,
// built from the relative motion and button events that a buffered mouse device delivers, one
// unit of motion per pixel. The position starts at the top-left corner and is clamped to the
// screen (ScreenWidth x ScreenHeight) after each poll; it is not the system cursor's.
//
// The mouse is held exclusively while the program is in the foreground. While the screen is
// inactive polls give the device back and change nothing; after reactivation the first poll
// acquires it again and the following ones deliver data. Used from the program's thread only.
#pragma once

#include <cstdint>

// Makes the mouse device with the standard mouse format; it is set up on its first polls.
// 1 on success, 0 on failure; counts one use of the shared input object either way.
int32_t InitMouse();

// Applies the events buffered since the last poll (at most 24). 1 when they were read, even if
// there were none; 0 otherwise, with position and buttons as they were, except that a buffer
// overflow lets go of buttons 1 and 2.
int32_t PollMouse();

// The position after the last successful poll: 0 .. ScreenWidth - 1, 0 .. ScreenHeight - 1.
int32_t MouseX();
int32_t MouseY();

// Button 1, 2 or 3 (the device's buttons 0, 1, 2): 1 down, 0 up; 0 for any other number.
int32_t MouseButton(int32_t n);

// Gives the device back to the system until a later poll acquires it again; nothing when there
// is no device. The window procedure calls it when the window is deactivated.
void SuspendMouse();

// Frees the cursor and gives the device and the use of the input object back, if InitMouse
// was called. Position and buttons go back to 0.
void ReleaseMouse();
