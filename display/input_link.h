// The two operations of the input code that the display calls: the keyboard is started with the
// sprite system, and the mouse is given back to the system when the window loses the screen.
// Declared here until the input headers carry them, with the same signatures.
#pragma once

#include <cstdint>

// Starts the keyboard on the main window. Non-zero on success, 0 on failure.
int32_t InitKeyboard();

// Unacquires the mouse device, if there is one.
void SuspendMouse();
