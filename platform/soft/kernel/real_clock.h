// The real clocks of the play and web backends (platform/soft/kernel/real_clock.cpp).
#pragma once

#include <cstdint>

// Ticks per second of the performance counter: 100 ns a tick. Slow enough that the low 32 bits
// of the count keep their sign for about 214 s, so that the frame wait, which restarts its
// measurement when that sign changes, pays for it once in minutes and not every two seconds.
constexpr int64_t RealCounterFrequency = 10000000;

// For the frame-wait benchmark: the counter at another frequency, a divisor of 10^9 (1 GHz, the
// nanoseconds as they are, shows what a fast counter costs). Others are ignored.
void SetRealCounterFrequency(int64_t ticksPerSecond);
