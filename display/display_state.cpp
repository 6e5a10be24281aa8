/*
 * Defines the window handle and screen state, both empty at start.
 */
#include "display/display_state.h"

HWND MainWindow = nullptr;
ScreenStateRecord ScreenState = {};

int32_t IsScreenActive() { return ScreenState.ScreenActive; }
