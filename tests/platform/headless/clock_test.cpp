/*
 * Checks the simulated clock behind GetTickCount and the performance counter, which moves by set
 * amounts and not with real time. The tests drive it through the Headless calls (set the counter,
 * advance it, jump to the next refresh) and read it back through the platform's own calls. Both
 * readings come from one counter, so moving it also moves the tick count. Reading the performance
 * counter advances it by a step, while HeadlessCounter only looks.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/headless/headless.h"

namespace {

// The clock's settings outlive a test, so they are reset on both sides; a frequency or failing
// service left over would change the next test.
class HeadlessClock : public ::testing::Test {
protected:
    void SetUp() override { HeadlessReset(); }
    void TearDown() override { HeadlessReset(); }
};

TEST_F(HeadlessClock, StartsAtTheDefaultTickCountAndMovesOnlyWhenRead) {
    EXPECT_EQ(GetTickCount(), HeadlessDefaultStartMs);
    EXPECT_EQ(GetTickCount(), HeadlessDefaultStartMs);
    LARGE_INTEGER frequency, first, second;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, HeadlessDefaultFrequency);
    ASSERT_TRUE(QueryPerformanceCounter(&first));
    ASSERT_TRUE(QueryPerformanceCounter(&second));
    EXPECT_EQ(second.QuadPart - first.QuadPart, HeadlessDefaultCounterStep);
    EXPECT_EQ(HeadlessCounter(), second.QuadPart);
}

// The frame wait restarts its measurement whenever the low 32 bits of the counter change sign,
// at the cost of a long wait: at the default frequency that is minutes apart, so 200 s of
// presents from one change of sign cross no other.
TEST_F(HeadlessClock, TheLow32BitsOfTheDefaultCounterKeepTheirSignForMinutes) {
    LARGE_INTEGER frequency;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_GE((int64_t{1} << 31) / frequency.QuadPart, 200) << "seconds between sign changes";
    // At 2^31 the low 32 bits have just turned negative, and they turn back 2^31 = 2147483648
    // ticks later. At 10^7 ticks a second, the 200 s below take 2000000000 ticks and stay short of
    // that.
    HeadlessSetCounter(int64_t{1} << 31);
    int changes = 0;
    for (int present = 0; present < 200 * 60; ++present) {
        int64_t before = HeadlessCounter();
        HeadlessAdvanceToNextRefresh();
        if ((static_cast<int32_t>(static_cast<uint32_t>(before)) < 0) !=
            (static_cast<int32_t>(static_cast<uint32_t>(HeadlessCounter())) < 0))
            ++changes;
    }
    EXPECT_EQ(changes, 0) << "200 s of frames from a change of sign";
}

TEST_F(HeadlessClock, TickCountFollowsTheCounterAndWrapsAt2To32) {
    HeadlessSetStartMs(0xFFFFFFF0u);
    DWORD before = GetTickCount();
    EXPECT_EQ(before, 0xFFFFFFF0u);
    HeadlessAdvanceClock(32 * (HeadlessDefaultFrequency / 1000));
    DWORD after = GetTickCount();
    // 0xFFFFFFF0 is 16 below 2^32, so 32 ms later the count has wrapped to 16. The unsigned
    // difference still gives the 32 ms elapsed.
    EXPECT_EQ(after, 16u);
    EXPECT_EQ(static_cast<int32_t>(after - before), 32);
}

TEST_F(HeadlessClock, PresentMovesToTheNext60HzBoundary) {
    HeadlessSetCounter(0);
    HeadlessAdvanceToNextRefresh();
    EXPECT_EQ(HeadlessCounter(), 166666);  // 10^7 / 60, truncated
    // The exact boundary is 166666.67, so the truncated 166666 must count as having reached it, or
    // the clock would stay there.
    HeadlessAdvanceToNextRefresh();
    EXPECT_EQ(HeadlessCounter(), 333333);
    HeadlessAdvanceClock(1);
    HeadlessAdvanceToNextRefresh();
    EXPECT_EQ(HeadlessCounter(), 500000);
    // Sixty presents make one second.
    HeadlessSetCounter(0);
    // Boundaries are counted from zero, so truncation does not add up: sixty steps of 166666 would
    // end at 9999960, 40 ticks short.
    for (int i = 0; i < 60; ++i) HeadlessAdvanceToNextRefresh();
    EXPECT_EQ(HeadlessCounter(), HeadlessDefaultFrequency);
}

TEST_F(HeadlessClock, FrequencyAndStepCanBeSetAndServicesMadeToFail) {
    HeadlessSetFrequency(1010000);
    HeadlessSetCounterStep(1);
    LARGE_INTEGER value;
    ASSERT_TRUE(QueryPerformanceFrequency(&value));
    EXPECT_EQ(value.QuadPart, 1010000);
    int64_t before = HeadlessCounter();
    ASSERT_TRUE(QueryPerformanceCounter(&value));
    EXPECT_EQ(value.QuadPart, before + 1);

    HeadlessSetServiceFailing("counter", true);
    EXPECT_FALSE(QueryPerformanceCounter(&value));
    EXPECT_TRUE(QueryPerformanceFrequency(&value));
    HeadlessSetServiceFailing("frequency", true);
    EXPECT_FALSE(QueryPerformanceFrequency(&value));
    // Each service fails on its own: restoring the counter leaves the frequency failing until the
    // reset.
    HeadlessSetServiceFailing("counter", false);
    EXPECT_TRUE(QueryPerformanceCounter(&value));
    EXPECT_TRUE(HeadlessServiceFails("frequency"));
    HeadlessReset();
    EXPECT_FALSE(HeadlessServiceFails("frequency"));
}

}  // namespace
