// The two clocks: the millisecond tick count and the high-resolution performance counter.
// Each backend supplies them: the play backend from the system's monotonic clock, the headless
// backend from a virtual clock that moves only when the program reads or presents.
#pragma once

#include "platform/win_types.h"

// Milliseconds since system start, wrapping at 2^32.
DWORD GetTickCount();

// The counter's ticks per second. FALSE when there is no high-resolution counter.
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

// The current count. FALSE when the counter cannot be read.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
