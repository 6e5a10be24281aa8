#include <gtest/gtest.h>

#include <time.h>

#include "platform/clock.h"

namespace {

// Both real clocks come from the monotonic clock: they never go back and agree with each other.
TEST(RealClock, CounterAndTickCountAgreeAndMoveForward) {
    LARGE_INTEGER frequency, first, second;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 1000000000);
    ASSERT_TRUE(QueryPerformanceCounter(&first));
    DWORD ticks = GetTickCount();
    timespec pause = {0, 2000000};
    nanosleep(&pause, nullptr);
    ASSERT_TRUE(QueryPerformanceCounter(&second));
    EXPECT_GE(second.QuadPart - first.QuadPart, 2000000);
    int32_t drift = static_cast<int32_t>(ticks - static_cast<DWORD>(first.QuadPart / 1000000));
    EXPECT_GE(drift, 0);
    EXPECT_LE(drift, 1000);
}

}  // namespace
