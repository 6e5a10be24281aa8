#include <gtest/gtest.h>

#include "core/timing.h"
#include "platform/headless/headless.h"

namespace {

// The virtual counter moves by one tick per read, so the waits can be measured exactly.
class TimingTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        HeadlessSetCounterStep(1);
        ResetFrameRate();
    }
    void TearDown() override {
        ResetFrameRate();
        HeadlessReset();
    }
};

// A wait that starts with the reference time cleared: the first sample (one read on) becomes
// the reference, and the wait ends at the first sample more than one interval after it.
int64_t FirstWaitLength(int64_t frequency, int32_t rate) {
    HeadlessSetFrequency(frequency);
    EXPECT_EQ(SetFrameRate(rate), 1);
    int64_t start = HeadlessCounter();
    WaitFrame();
    return HeadlessCounter() - start;
}

TEST_F(TimingTest, IntervalIsFrequencyOverRatePlusOne) {
    struct Case {
        int64_t frequency;
        int32_t rate;
        int64_t interval;
    };
    for (Case c : {Case{1010000, 100, 10000}, Case{1000000, 100, 9900}, Case{1000000, 0, 1000000},
                   Case{10000000, 59, 166666}}) {
        HeadlessSetCounter(1000);
        EXPECT_EQ(FirstWaitLength(c.frequency, c.rate), 1 + c.interval + 1)
            << c.frequency << " / (" << c.rate << " + 1)";
        EXPECT_EQ(FrameRateSetting(), c.rate);
    }
}

TEST_F(TimingTest, ConsecutiveWaitsEndOneIntervalApart) {
    HeadlessSetFrequency(1010000);
    HeadlessSetCounter(5000);
    SetFrameRate(100);
    WaitFrame();
    int64_t end = HeadlessCounter();
    // Frames whose work is shorter than the interval are paced to it exactly ...
    for (int64_t work : {0, 1, 4000, 9998}) {
        HeadlessAdvanceClock(work);
        WaitFrame();
        EXPECT_EQ(HeadlessCounter() - end, 10000 + 1) << work;
        end = HeadlessCounter();
    }
    // ... and a frame that took longer ends at the first sample.
    HeadlessAdvanceClock(20000);
    WaitFrame();
    EXPECT_EQ(HeadlessCounter() - end, 20000 + 1);
}

TEST_F(TimingTest, ChangeOfSignRestartsAtTheFirstNegativeSample) {
    HeadlessSetFrequency(1010000);
    HeadlessSetCounter(0x7FFFFFFF - 15000);
    SetFrameRate(100);
    WaitFrame();  // reference near the top of the positive range
    ASSERT_LT(HeadlessCounter(), 0x7FFFFFFF);
    WaitFrame();
    EXPECT_EQ(HeadlessCounter(), int64_t{0x80000000} + 10000 + 1);

    // And from negative back to positive, through zero.
    HeadlessSetCounter(0xFFFFFFFF - 15000);
    SetFrameRate(100);
    WaitFrame();
    WaitFrame();
    EXPECT_EQ(HeadlessCounter(), int64_t{0x100000001} + 10000 + 1);
}

TEST_F(TimingTest, RateZeroSwitchesPacingOffAndBackOn) {
    EXPECT_EQ(FrameRateSetting(), 0);
    EXPECT_EQ(SetFrameRate(100), 1);
    EXPECT_EQ(FrameRateSetting(), 100);
    EXPECT_EQ(SetFrameRate(0), 1);
    EXPECT_EQ(FrameRateSetting(), 0);
    EXPECT_EQ(SetFrameRate(7), 1);
    EXPECT_EQ(FrameRateSetting(), 7);
}

TEST_F(TimingTest, WithoutACounterNothingChangesAndWaitsGiveUp) {
    SetFrameRate(100);
    HeadlessSetServiceFailing("frequency", true);
    EXPECT_EQ(SetFrameRate(5), 0);
    EXPECT_EQ(FrameRateSetting(), 100);
    HeadlessSetServiceFailing("counter", true);
    int64_t before = HeadlessCounter();
    WaitFrame();  // returns instead of spinning
    EXPECT_EQ(HeadlessCounter(), before);
}

TEST_F(TimingTest, ElapsedMillisecondsAcrossTheWrap) {
    HeadlessSetStartMs(0xFFFFFF00u);
    int32_t before = ElapsedMilliseconds();
    HeadlessAdvanceClock(int64_t{0x200} * (HeadlessDefaultFrequency / 1000));
    int32_t after = ElapsedMilliseconds();
    EXPECT_EQ(after, 0x100);
    EXPECT_EQ(static_cast<int32_t>(static_cast<uint32_t>(after) - static_cast<uint32_t>(before)),
              0x200);
}

}  // namespace
