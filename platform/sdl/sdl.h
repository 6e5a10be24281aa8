// Controls of the SDL backend for its own tests and tools. Nothing of the system calls these.
// They use no SDL types, so that tests need not include SDL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"

// Full screen or a window. SdlWindowed: whether the program's window is a window now (before it
// is made: whether it will open as one). SdlSetWindowed: chooses, at start-up or at any time
// later, as Alt+Return does. A window opens at 800 x 600 times the largest whole factor within
// 90 % of the desktop, centred and resizable down to 400 x 300; full screen is the default.
bool SdlWindowed();
void SdlSetWindowed(bool windowed);

// Whole factors only: the picture is shown at the largest whole factor that fits, with borders,
// instead of filling its place by sharp bilinear scaling.
void SdlScaleByWholeFactors(bool wholeOnly);

// Events put into SDL's own queue as the desktop would send them; the next pump delivers them
// through the same path as real ones. scancode is SDL's (a USB HID usage); sdlButton is SDL's
// numbering (1 left, 2 middle, 3 right).
void SdlPushKey(uint32_t scancode, bool down, bool altHeld = false);
void SdlPushMouseMotion(int32_t dx, int32_t dy);
void SdlPushMouseButton(int32_t sdlButton, bool down);
// A gamepad as SDL's virtual one: plugged in (its number, or -1 when SDL cannot make one), its
// buttons and axes set by SDL's game-controller names ("a", "back", "dpleft", "leftx",
// "righttrigger", ...; axes -32768 to 32767), and pulled out. The next pump delivers the changes.
int32_t SdlPlugVirtualPad();
void SdlSetVirtualPadButton(int32_t pad, const char* button, bool down);
void SdlSetVirtualPadAxis(int32_t pad, const char* axis, int32_t value);
void SdlUnplugVirtualPad(int32_t pad);

// The pointer at (x, y) of the window, moved there or with a button going down or up there, as
// a message box sees it.
void SdlPushPointerAt(int32_t x, int32_t y);
void SdlPushMouseButtonAt(int32_t sdlButton, bool down, int32_t x, int32_t y);
void SdlPushFocus(bool gained);
void SdlPushCloseRequest();
// The audio output's device went away.
void SdlPushAudioDeviceRemoved();

// Whether SDL shows the program's window full screen on the desktop, and its title (UTF-8).
bool SdlWindowShownFullScreen(std::string* title);

// The window's size as the player resizes it, in screen coordinates; its size now (false when
// there is no window).
void SdlSetWindowSize(int32_t width, int32_t height);
bool SdlWindowSize(int32_t* width, int32_t* height);

// The icon that the window is given, as 0xAARRGGBB pixels, top row first; false when it cannot
// be had.
bool SdlWindowIcon(std::vector<uint32_t>* pixels, int32_t* width, int32_t* height);

// Shows the frame as a flip does, without waiting for the retrace (benchmarks).
void SdlShowFrameNow(const PresentedFrame& frame);

// Keeps a copy of what each presented frame put into the window (before SDL shows it), as
// 0x00RRGGBB pixels of the drawable, from now on; false stops and forgets it.
void SdlKeepShownFrames(bool keep);

// The last frame kept; false when none was.
bool SdlLastShownFrame(std::vector<uint32_t>* pixels, int32_t* width, int32_t* height);

// Whether SDL holds the mouse in relative mode, and whether it shows the cursor.
void SdlMouseState(bool* captured, bool* cursorShown);

// Called each time a message box has shown a new picture of itself, from within the box's loop:
// a test looks at it (SdlLastShownFrame) and pushes what the player does next. Null: none.
void SdlWatchMessageBoxes(void (*watcher)());

// Whether flips wait for a 60 Hz clock of their own rather than for the display.
bool SdlSelfPaced();

// How often the audio output was opened (reopenings included), and its rate now (0: closed).
int32_t SdlAudioOpenings();
int32_t SdlAudioRate();
