#include <gtest/gtest.h>

#include <time.h>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/soft/kernel/real_clock.h"

namespace {

// Both real clocks come from the monotonic clock: they never go back and agree with each other.
TEST(RealClock, CounterAndTickCountAgreeAndMoveForward) {
    LARGE_INTEGER frequency, first, second;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    ASSERT_TRUE(QueryPerformanceCounter(&first));
    DWORD ticks = GetTickCount();
    timespec pause = {0, 2000000};
    nanosleep(&pause, nullptr);
    ASSERT_TRUE(QueryPerformanceCounter(&second));
    EXPECT_GE(second.QuadPart - first.QuadPart, 2 * frequency.QuadPart / 1000);
    int32_t drift = static_cast<int32_t>(
        ticks - static_cast<DWORD>(first.QuadPart / (frequency.QuadPart / 1000)));
    EXPECT_GE(drift, 0);
    EXPECT_LE(drift, 1000);
}

// The frame wait restarts its measurement whenever the low 32 bits of the counter change sign,
// which costs a wait of up to two intervals: at the frequency reported that must be minutes
// apart, not seconds. The counter is the monotonic nanoseconds in ticks of 100 ns.
TEST(RealClock, CountsTicksOf100NsSoTheLow32BitsKeepTheirSignForMinutes) {
    LARGE_INTEGER frequency, count;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 10000000);
    EXPECT_GE((int64_t{1} << 31) / frequency.QuadPart, 200) << "seconds between sign changes";
    int64_t before = BackendMonotonicNanoseconds();
    ASSERT_TRUE(QueryPerformanceCounter(&count));
    int64_t after = BackendMonotonicNanoseconds();
    EXPECT_GE(count.QuadPart, before / 100);
    EXPECT_LE(count.QuadPart, after / 100);
}

// The benchmark's seam: a frequency that divides 10^9 is taken, others leave it as it was.
TEST(RealClock, TakesOnlyFrequenciesThatDivideTheNanoseconds) {
    struct Case {
        int64_t asked;
        int64_t reported;
    };
    const Case cases[] = {{1000000000, 1000000000}, {1000000, 1000000}, {3, 1000000},
                          {0, 1000000},             {-10, 1000000},     {2000000000, 1000000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        SetRealCounterFrequency(c.asked);
        LARGE_INTEGER frequency;
        ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
        EXPECT_EQ(frequency.QuadPart, c.reported);
    }
    SetRealCounterFrequency(RealCounterFrequency);
}

}  // namespace
