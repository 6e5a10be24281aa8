// The virtual clock of the headless backend: deterministic, driven by reads and presents.
#include "platform/clock.h"
#include "platform/headless/backend.h"
#include "platform/headless/headless.h"

namespace {

// Holds one tick count from which both the performance counter and the millisecond tick count are
// computed. Reading the counter moves it by the step, while reading the tick count leaves it
// alone. Setting a start in milliseconds converts with the frequency in force, so a new frequency
// has to be set first.
struct VirtualClock {
    int64_t count;
    int64_t frequency;
    int64_t step;
};

VirtualClock Clock = {int64_t{HeadlessDefaultStartMs} * (HeadlessDefaultFrequency / 1000),
                      HeadlessDefaultFrequency, HeadlessDefaultCounterStep};

int64_t TicksPerMillisecond() { return Clock.frequency / 1000; }

}  // namespace

void ResetHeadlessClock() {
    Clock = {int64_t{HeadlessDefaultStartMs} * (HeadlessDefaultFrequency / 1000),
             HeadlessDefaultFrequency, HeadlessDefaultCounterStep};
}

void HeadlessSetStartMs(uint32_t ms) { Clock.count = int64_t{ms} * TicksPerMillisecond(); }

void HeadlessSetCounter(int64_t count) { Clock.count = count; }

int64_t HeadlessCounter() { return Clock.count; }

int64_t VirtualClockFrequency() { return Clock.frequency; }

void HeadlessSetFrequency(int64_t ticksPerSecond) {
    // Below 1000, TicksPerMillisecond would be 0 and GetTickCount would divide by it.
    if (ticksPerSecond >= 1000) Clock.frequency = ticksPerSecond;
}

void HeadlessSetCounterStep(int64_t ticks) {
    if (ticks >= 0) Clock.step = ticks;
}

void HeadlessAdvanceClock(int64_t ticks) { Clock.count += ticks; }

void HeadlessAdvanceToNextRefresh() {
    // Boundary k lies at k * frequency / 60 ticks; take the first one strictly after now.
    int64_t k = Clock.count * HeadlessRefreshRate / Clock.frequency + 1;
    int64_t boundary = k * Clock.frequency / HeadlessRefreshRate;
    // Division rounds boundaries down, so k can name the one already reached: at 10 MHz and count
    // 166666, k is 1 and its boundary 166666 again, so the next, 333333, is taken.
    if (boundary <= Clock.count) boundary = (k + 1) * Clock.frequency / HeadlessRefreshRate;
    Clock.count = boundary;
}

DWORD GetTickCount() { return static_cast<DWORD>(Clock.count / TicksPerMillisecond()); }

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency || HeadlessServiceFails("frequency")) return FALSE;
    frequency->QuadPart = Clock.frequency;
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    // A failed read returns before the clock moves.
    if (!count || HeadlessServiceFails("counter")) return FALSE;
    Clock.count += Clock.step;
    count->QuadPart = Clock.count;
    return TRUE;
}
