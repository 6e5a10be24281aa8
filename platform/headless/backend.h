// Shared between the files of the headless backend (and its own tests); not for the system.
#pragma once

#include <cstdint>

// Puts the virtual clock back to its defaults.
void ResetHeadlessClock();

// Counts one presented frame; the presentation calls it once per frame shown.
void CountPresentedFrame();

// Back to no frame presented.
void ResetPresentedFrames();

// Ticks per second of the virtual clock.
int64_t VirtualClockFrequency();

// Silences the sound device, forgets the kept audio and its call counts, and mixes on from the
// clock as it stands.
void ResetHeadlessAudio();

// Back to the defaults: answer Yes, no box shown yet.
void ResetHeadlessMessageBoxes();

// No script, no event waiting, the pointer at (0, 0).
void ResetHeadlessInput();

// The desktop as at start: no window shown, the cursor visible, the mouse free.
void ResetHeadlessDesktop();
struct PresentedFrame;

// Puts the display back to its defaults: masks, monitor frequency, no capture.
void ResetHeadlessDisplay();

// Writes the frame as the capture of the given presented-frame number, if one is due.
void CaptureFrame(const PresentedFrame& frame, int32_t number);

// Back to no capture.
void ResetCapture();
