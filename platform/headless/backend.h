// Shared between the files of the headless backend; not for tests or the system.
#pragma once

#include <cstdint>

// Puts the virtual clock back to its defaults.
void ResetHeadlessClock();

// Counts one presented frame; the presentation calls it once per frame shown.
void CountPresentedFrame();

// Back to no frame presented.
void ResetPresentedFrames();

struct PresentedFrame;

// Puts the display back to its defaults: masks, monitor frequency, no capture.
void ResetHeadlessDisplay();

// Writes the frame as the capture of the given presented-frame number, if one is due.
void CaptureFrame(const PresentedFrame& frame, int32_t number);

// Back to no capture.
void ResetCapture();
