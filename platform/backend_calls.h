// All that a backend may call of the portable platform (platform/soft/, platform/additions/),
// besides what it supplies (platform/backend.h). platform/sdl/ and platform/web/ include only
// these two and their own headers; scripts/check-seam holds them to it. The headless backend,
// which tests drive from inside, reaches further.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/additions/box_loop.h"
#include "platform/additions/message_box_screen.h"
#include "platform/additions/presentation.h"
#include "platform/backend.h"
#include "platform/record.h"
#include "platform/system.h"
#include "platform/window.h"

// Events into the window system, which hands each to the input devices and, while the program
// is in the foreground, as a message to its active window.

// The program came to the foreground (gained) or went to the background. The active window
// hears WM_ACTIVATE; the devices hear of the switch (platform/soft/window/switching.h). However
// the events come batched, the devices hear of a return only once the deactivation of the
// switch away has been handled (dispatched, or dropped with its window or by a caller that took
// it and looked for messages again), so that what the deactivation saves is still there.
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

// The gamepad, which stands in for the mouse (platform/additions/steering.h).

// The gamepad's controls, by their names on a standard pad; each backend names its own so.
enum class PadControl { A, B, X, DpadLeft, DpadRight, DpadUp, DpadDown, Start, Back };

// A control went down or up: A holds button 1, B button 2, X button 3, the d-pad steers as the
// arrows do, Start pauses and Back is Escape.
void PadControlChanged(PadControl control, bool down);

// The left or the right trigger went past half its travel (held) or back: it holds button 3.
void PadTriggerHeld(bool right, bool held);

// An axis of the left stick moved: -32768 (left, up) to 32767; a push within the dead zone is
// none.
void PadStickMoved(bool vertical, int32_t value);

// Every gamepad control let go: the pad was removed or the program lost the focus.
void PadReleased();

// Keys.

// The scan code of a key given by its USB HID usage (keyboard page), 0 for keys without one.
uint8_t DikFromUsbHidUsage(uint32_t usage);

// The USB HID usage (keyboard page) of a key given by its browser name ("KeyA", "ArrowLeft",
// "ControlLeft", ...), 0 for names without one.
uint32_t UsbHidUsageFromKeyName(std::string_view name);

// Sound.

// Sets the rate in frames per second at which the backend's output pulls the mix.
void SetMixRate(int32_t framesPerSecond);

// The backends' one pull: the next frameCount stereo frames of the sound device's mix. Safe to
// call from the output's own thread.
void MixAudio(int16_t* stereoFrames, int32_t frameCount);

// The picture.

// The picture the display shows now: the primary surface's pixels as its last flip presented
// them (black before the first). False while there is no primary surface or its memory is lost.
// The frame is valid until the next call into the display.
bool ShownFrame(PresentedFrame* frame);

// Converts row y of a presented frame into 3 bytes (red, green, blue) per pixel.
void FrameRowToRgb(const PresentedFrame& frame, int32_t y, uint8_t* rgb);

// Texts: the system's are bytes in the Windows Latin-1 code page; desktops and terminals want
// UTF-8. Every byte has a character, so the conversion loses nothing.

// The text (null: empty) in UTF-8.
std::string Latin1ToUtf8(const char* text);

// The UTF-8 text (null: empty) back in Latin-1, for drawing it with the built-in font. A
// character that the code page lacks, or a byte that is not UTF-8, becomes '?'.
std::string Utf8ToLatin1(const char* text);
