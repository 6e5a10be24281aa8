// Shared between the files of the headless backend (and its own tests); not for the system.
#pragma once

#include <cstdint>

// Puts the virtual clock back to its defaults.
void ResetHeadlessClock();

// The number of the pass under way: one more than the passes ended.
int32_t PassUnderWay();

// Counts one presented frame and ends its pass; the presentation calls it once per frame shown.
void CountPresentedFrame();

// Ends the pass under way, not presented, if its message loop has found the queue empty: the
// program looks for messages or input again without having presented a frame. Every pump of
// events calls it first.
void EndPassIfDrained();

// Ends the pass under way with nothing presented (the program waits with its picture shown).
void EndPassUnpresented();

// Back to no frame presented, no pass, no pass hooks.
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

// Puts the display back to its defaults: masks, monitor frequency, no lock refused, no capture.
void ResetHeadlessDisplay();

// Writes the frame as the capture of the given pass, if one is due.
void CaptureFrame(const PresentedFrame& frame, int32_t number);

// Back to no capture.
void ResetCapture();
