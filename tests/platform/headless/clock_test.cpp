#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/headless/headless.h"

namespace {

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

TEST_F(HeadlessClock, TickCountFollowsTheCounterAndWrapsAt2To32) {
    HeadlessSetStartMs(0xFFFFFFF0u);
    DWORD before = GetTickCount();
    EXPECT_EQ(before, 0xFFFFFFF0u);
    HeadlessAdvanceClock(32 * (HeadlessDefaultFrequency / 1000));
    DWORD after = GetTickCount();
    EXPECT_EQ(after, 16u);
    EXPECT_EQ(static_cast<int32_t>(after - before), 32);
}

TEST_F(HeadlessClock, PresentMovesToTheNext60HzBoundary) {
    HeadlessSetCounter(0);
    HeadlessAdvanceToNextRefresh();
    EXPECT_EQ(HeadlessCounter(), 166666);  // 10^7 / 60, truncated
    HeadlessAdvanceToNextRefresh();
    EXPECT_EQ(HeadlessCounter(), 333333);
    HeadlessAdvanceClock(1);
    HeadlessAdvanceToNextRefresh();
    EXPECT_EQ(HeadlessCounter(), 500000);
    // Sixty presents make one second.
    HeadlessSetCounter(0);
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
    HeadlessSetServiceFailing("counter", false);
    EXPECT_TRUE(QueryPerformanceCounter(&value));
    EXPECT_TRUE(HeadlessServiceFails("frequency"));
    HeadlessReset();
    EXPECT_FALSE(HeadlessServiceFails("frequency"));
}

}  // namespace
