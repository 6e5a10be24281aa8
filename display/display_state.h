// The display state that the window, the screen and the input devices share: the program's one
// window and the state of the screen. Module-level, zero at program start, used from the
// program's thread only (the window procedure that changes ScreenActive runs there too).
#pragma once

#include <cstdint>

#include "platform/win_types.h"

// The program's one window, null until it has been made.
extern HWND MainWindow;

struct ScreenStateRecord {
    int32_t ScreenWidth;   // the screen's size once it is open, 0 before
    int32_t ScreenHeight;
    int32_t ScreenActive;  // 1 while the program owns the screen
};

extern ScreenStateRecord ScreenState;

// ScreenState.ScreenActive: 1 while the program owns the screen, 0 while it is switched away.
int32_t IsScreenActive();
