#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "platform/soft/sound/limiter.h"

namespace {

constexpr int32_t Rate = 44100;

// Summed stereo frames, left and right in turn, as the mixer hands them over.
struct Sums {
    std::vector<int32_t> values;

    size_t Frames() const { return values.size() / 2; }
    Sums& Frame(int32_t left, int32_t right) {
        values.push_back(left);
        values.push_back(right);
        return *this;
    }
    // frames of a tone of the given amplitude on both sides (right inverted when asked).
    Sums& Tone(int32_t frames, double hz, double amplitude, bool invertRight = false) {
        for (int32_t i = 0; i < frames; ++i) {
            auto v = static_cast<int32_t>(
                std::lround(amplitude * std::sin(2 * std::numbers::pi * hz * i / Rate)));
            Frame(v, invertRight ? -v : v);
        }
        return *this;
    }
    Sums& Constant(int32_t frames, int32_t left, int32_t right) {
        for (int32_t i = 0; i < frames; ++i) Frame(left, right);
        return *this;
    }
    // Values spread evenly over -limit .. limit from a fixed generator.
    Sums& Noise(int32_t frames, int32_t limit, uint32_t seed) {
        for (int32_t i = 0; i < 2 * frames; ++i) {
            seed = seed * 1664525u + 1013904223u;
            values.push_back(static_cast<int32_t>(seed % (2u * uint32_t(limit) + 1u)) - limit);
        }
        return *this;
    }
};

std::vector<int16_t> Process(Limiter& limiter, const Sums& sums) {
    std::vector<int16_t> out(sums.values.size());
    limiter.Process(sums.values.data(), out.data(), static_cast<int32_t>(sums.Frames()));
    return out;
}

// The gain after each frame, the frames given one at a time.
std::vector<int32_t> Gains(Limiter& limiter, const Sums& sums) {
    std::vector<int32_t> gains;
    int16_t out[2];
    for (size_t i = 0; i < sums.Frames(); ++i) {
        limiter.Process(&sums.values[2 * i], out, 1);
        gains.push_back(limiter.Gain());
    }
    return gains;
}

TEST(Limiter, PassesSumsWithinTheThresholdExactly) {
    struct Case {
        const char* name;
        Sums sums;
    };
    const Case cases[] = {
        {"silence", Sums().Constant(1000, 0, 0)},
        {"the threshold itself", Sums().Constant(500, LimiterThreshold, -LimiterThreshold)},
        {"a tone reaching the threshold", Sums().Tone(5000, 441, LimiterThreshold, true)},
        {"noise within it", Sums().Noise(20000, LimiterThreshold, 7)},
        {"one side loud, one quiet", Sums().Tone(3000, 100, LimiterThreshold).Noise(3000, 50, 3)},
    };
    for (const Case& c : cases) {
        Limiter limiter(Rate);
        std::vector<int16_t> out = Process(limiter, c.sums);
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], c.sums.values[i]) << c.name << " at " << i;
        EXPECT_EQ(limiter.Gain(), LimiterUnity) << c.name;
    }
}

// However loud the sum, no sample reaches full scale, none is made louder or turned over, and
// once the gain has come down the output stays at the threshold rather than far below it.
TEST(Limiter, KeepsLoudSumsBelowFullScale) {
    struct Case {
        const char* name;
        Sums sums;
    };
    const Case cases[] = {
        {"eight voices at full scale, at once", Sums().Constant(2000, 8 * 32767, -8 * 32768)},
        {"one frame's spike out of silence",
         Sums().Constant(100, 0, 0).Frame(250000, -250000).Constant(100, 0, 0)},
        {"a boom four times full scale", Sums().Tone(20000, 45, 4 * 32767.0)},
        {"a swell to three times full scale",
         [] {
             Sums s;
             for (int32_t i = 0; i < 20000; ++i) {
                 auto v = static_cast<int32_t>(3.0 * 32767 * i / 20000 * std::sin(i * 0.05));
                 s.Frame(v, v / 2);
             }
             return s;
         }()},
        {"loud noise", Sums().Noise(20000, 250000, 11)},
        {"a square wave swinging past full scale", [] {
             Sums s;
             for (int32_t i = 0; i < 200; ++i)
                 s.Constant(50, 60000, 60000).Constant(50, -60000, -60000);
             return s;
         }()},
    };
    for (const Case& c : cases) {
        Limiter limiter(Rate);
        std::vector<int16_t> out = Process(limiter, c.sums);
        int32_t loudest = 0;
        size_t settled = out.size();  // a millisecond after the sums first go beyond the threshold
        for (size_t i = 0; i < out.size(); ++i) {
            int32_t in = c.sums.values[i];
            ASSERT_LT(std::abs(out[i]), 32767) << c.name << " at " << i;
            ASSERT_LE(std::abs(out[i]), std::abs(in)) << c.name << " at " << i;
            ASSERT_GE(int64_t{out[i]} * in, 0) << c.name << " at " << i;
            if (std::abs(in) > LimiterThreshold) settled = std::min(settled, i + 2 * Rate / 1000);
            // From then on only the gain acts.
            if (i >= settled) loudest = std::max(loudest, std::abs(int32_t{out[i]}));
        }
        if (c.sums.Frames() > 2000) {
            EXPECT_LE(loudest, LimiterThreshold) << c.name;
            EXPECT_GE(loudest, LimiterThreshold * 9 / 10) << c.name;
        }
    }
}

// The gain comes down in a ramp, holds while the sum stays loud and a little after, and goes
// back to unity slowly; then the sums are exact again.
TEST(Limiter, GainRampsHoldsAndReturnsWithoutSteps) {
    const int32_t hold = static_cast<int32_t>(LimiterHoldSeconds * Rate + 0.5);
    Sums sums;
    sums.Tone(4410, 220, 10000).Tone(13230, 60, 3 * 32767.0).Tone(44100, 220, 10000);
    Limiter limiter(Rate);
    std::vector<int32_t> gains = Gains(limiter, sums);

    size_t lastOver = 0;
    for (size_t i = 0; i < sums.Frames(); ++i)
        if (std::abs(sums.values[2 * i]) > LimiterThreshold) lastOver = i;  // both sides alike
    int32_t before = LimiterUnity, deepest = LimiterUnity;
    for (size_t i = 0; i < gains.size(); ++i) {
        ASSERT_GE(gains[i], before - LimiterAttackStep44100) << "down too fast at " << i;
        // Up by no more than a tenth of a second's release at its fastest allows.
        ASSERT_LE(gains[i], before + LimiterUnity / 4000) << "up too fast at " << i;
        if (i > lastOver && i <= lastOver + size_t(hold)) {
            ASSERT_EQ(gains[i], gains[lastOver]) << "held at " << i;
        }
        deepest = std::min(deepest, gains[i]);
        before = gains[i];
    }
    // Three times full scale needs about -10.5 dB to reach the threshold.
    EXPECT_LT(deepest, LimiterUnity / 10 * 3);
    EXPECT_GT(gains[lastOver + size_t(hold) + 4410], gains[lastOver]) << "released within 0.1 s";

    // Back at unity half a second after the loud part, and exact from there on.
    size_t back = lastOver + size_t(Rate / 2);
    ASSERT_LT(back, gains.size());
    EXPECT_EQ(gains[back], LimiterUnity);
    Limiter again(Rate);
    std::vector<int16_t> out = Process(again, sums);
    for (size_t i = 2 * back; i < out.size(); ++i) ASSERT_EQ(out[i], sums.values[i]) << i / 2;
}

TEST(Limiter, OneGainForBothSides) {
    Sums sums;
    sums.Tone(8000, 80, 2.5 * 32767.0);
    for (size_t i = 0; i < sums.Frames(); ++i) sums.values[2 * i + 1] = 9000;  // steady and quiet
    Limiter limiter(Rate);
    std::vector<int32_t> gains = Gains(limiter, sums);
    Limiter same(Rate);
    std::vector<int16_t> out = Process(same, sums);
    for (size_t i = 0; i < sums.Frames(); ++i)
        ASSERT_EQ(out[2 * i + 1], int64_t{9000} * gains[i] / LimiterUnity) << i;
    EXPECT_LT(*std::min_element(gains.begin(), gains.end()), LimiterUnity / 2);
}

// The mixer's passes and the backends' pulls split the output differently; the sound must not
// depend on that. Reset forgets any gain reduction at once.
TEST(Limiter, SameOutputHoweverTheFramesAreSplitAndResetForgets) {
    Sums sums;
    sums.Noise(3000, 20000, 5).Tone(9000, 70, 3 * 32767.0).Noise(30000, 20000, 9);
    Limiter whole(Rate);
    std::vector<int16_t> expected = Process(whole, sums);
    for (int32_t piece : {1, 7, 256, 1000}) {
        Limiter limiter(Rate);
        std::vector<int16_t> out(sums.values.size());
        for (size_t at = 0; at < sums.Frames(); at += size_t(piece)) {
            auto count = static_cast<int32_t>(std::min(size_t(piece), sums.Frames() - at));
            limiter.Process(&sums.values[2 * at], &out[2 * at], count);
        }
        EXPECT_EQ(out, expected) << "pieces of " << piece;
    }

    Limiter limiter(Rate);
    Process(limiter, Sums().Constant(100, 100000, 100000));
    ASSERT_LT(limiter.Gain(), LimiterUnity);
    limiter.Reset();
    Sums quiet = Sums().Noise(1000, 20000, 1);
    EXPECT_EQ(Process(limiter, quiet),
              std::vector<int16_t>(quiet.values.begin(), quiet.values.end()));
}

// Hold, release and attack are times: they last as long at every output rate.
TEST(Limiter, TakesAsLongAtEveryRate) {
    for (int32_t rate : {22050, 44100, 48000, 96000}) {
        Limiter limiter(rate);
        Sums loud = Sums().Constant(rate / 10, 4 * 32767, 4 * 32767);
        std::vector<int32_t> down = Gains(limiter, loud);
        // Down to a quarter within a millisecond and a half.
        auto reached = std::find_if(down.begin(), down.end(),
                                    [](int32_t g) { return g <= LimiterUnity / 4; }) - down.begin();
        EXPECT_NEAR(double(reached) / rate, 0.75 * 32 / 44100.0, 0.0001) << rate;
        std::vector<int32_t> up = Gains(limiter, Sums().Constant(rate, 0, 0));
        int32_t held = static_cast<int32_t>(std::find_if(up.begin(), up.end(),
                                             [&](int32_t g) { return g != up[0]; }) - up.begin());
        EXPECT_NEAR(double(held) / rate, LimiterHoldSeconds, 0.0005) << rate;
        // After the hold, the way back to unity shrinks by a factor e in about 0.1 s.
        size_t tau = size_t(held) + size_t(LimiterReleaseSeconds * rate);
        double left = double(LimiterUnity - up[tau]) / (LimiterUnity - up[0]);
        EXPECT_NEAR(left, std::exp(-1.0), 0.05) << rate;
        EXPECT_EQ(up.back(), LimiterUnity) << rate;
    }
}

}  // namespace
