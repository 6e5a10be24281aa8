// Frame pacing on the performance counter and the millisecond clock of the animation tick.
//
// SetFrameRate fixes the frame interval; WaitFrame, called after each flip, busy-waits until
// more than one interval has passed since the end of the previous wait. All comparisons use the
// low 32 bits of the counter as signed numbers; a change of their sign restarts the measurement.
#pragma once

#include <cstdint>

// Sets the frame rate (0 or more; 0 means no waiting) and an interval of frequency / (rate + 1)
// ticks, and restarts the measurement. 1 on success; 0, with nothing changed, when there is no
// high-resolution counter.
int32_t SetFrameRate(int32_t rate);

// Waits until more than one frame interval has passed since the reference time, which then
// becomes the sample that ended the wait. Gives up the wait if the counter cannot be read.
void WaitFrame();

// Switches pacing off: rate, interval and reference time back to 0, as at program start.
void ResetFrameRate();

// The frame-rate setting last made; 0 means that frames are not paced.
int32_t FrameRateSetting();

// Milliseconds since system start, wrapping at 2^32; compare two readings by their signed
// difference.
int32_t ElapsedMilliseconds();
