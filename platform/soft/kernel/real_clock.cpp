// The real clocks of the play and web backends, derived from their monotonic nanoseconds.
#include "platform/soft/kernel/real_clock.h"

#include "platform/backend.h"
#include "platform/clock.h"

namespace {

// Length of one tick, 100 ns at the default 10 MHz; a whole number, since only divisors of 10^9
// are accepted.
int64_t NanosecondsPerTick = 1000000000 / RealCounterFrequency;

}  // namespace

void SetRealCounterFrequency(int64_t ticksPerSecond) {
    if (ticksPerSecond > 0 && ticksPerSecond <= 1000000000 && 1000000000 % ticksPerSecond == 0)
        NanosecondsPerTick = 1000000000 / ticksPerSecond;
}

// The cast keeps the low 32 bits, so the count wraps to zero after 2^32 ms, about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(BackendMonotonicNanoseconds() / 1000000); }

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) return FALSE;
    // Derived back from the tick length, so it matches the divisor in QueryPerformanceCounter.
    frequency->QuadPart = 1000000000 / NanosecondsPerTick;
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) return FALSE;
    count->QuadPart = BackendMonotonicNanoseconds() / NanosecondsPerTick;
    return TRUE;
}
