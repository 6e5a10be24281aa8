/*
 * Paces frames by polling the performance counter against a shared reference sample. SetFrameRate
 * derives the interval, and WaitFrame loops until it is exceeded, then stores the new reference.
 */
#include "core/timing.h"

#include "platform/clock.h"

namespace {

int32_t Rate = 0;
int32_t Interval = 0;
int32_t Reference = 0;

}  // namespace

int32_t SetFrameRate(int32_t rate) {
    LARGE_INTEGER frequency;
    if (!QueryPerformanceFrequency(&frequency)) return 0;
    Rate = rate;
    // At 10,000,000 ticks per second, a rate of 60 gives 10000000 / 61 = 163934 ticks. The added 1
    // also keeps a rate of 0 from dividing by zero.
    Interval = static_cast<int32_t>(frequency.QuadPart / (int64_t{rate} + 1));
    Reference = 0;
    return 1;
}

void WaitFrame() {
    for (;;) {
        LARGE_INTEGER count;
        // One failed read is tried again; a counter that fails twice running ends the wait
        // rather than spinning for ever.
        if (!QueryPerformanceCounter(&count) && !QueryPerformanceCounter(&count)) return;
        int32_t now = static_cast<int32_t>(static_cast<uint32_t>(count.QuadPart));
        // A zero Reference matches either case, so the first sample after a restart becomes the
        // starting point.
        if ((now < 0 && Reference >= 0) || (now > 0 && Reference <= 0)) Reference = now;
        int32_t elapsed = static_cast<int32_t>(static_cast<uint32_t>(now) -
                                               static_cast<uint32_t>(Reference));
        if (elapsed > Interval) {
            Reference = now;
            return;
        }
    }
}

void ResetFrameRate() {
    Rate = 0;
    Interval = 0;
    Reference = 0;
}

int32_t FrameRateSetting() { return Rate; }

int32_t ElapsedMilliseconds() { return static_cast<int32_t>(GetTickCount()); }
