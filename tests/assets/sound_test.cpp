// The sounds of the pack: the wave formats they exercise, their levels, seamless loops and
// clean starts and ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/soft/sound/limiter.h"
#include "tests/assets/shipped_pack.h"

namespace {

struct Expected {
    int entry;
    const char* what;
    int channels, bits, rate;
    bool loops;
};

// Entries 9-18 are sounds 9-18.
const Expected Sounds[] = {
    {9, "intro tune", 2, 16, 22050, true},   {10, "menu tune", 2, 16, 22050, true},
    {11, "hover blip", 1, 16, 44100, false}, {12, "single shot", 1, 16, 22050, false},
    {13, "enemy explosion", 1, 16, 16000, false}, {14, "ship explosion", 1, 16, 22050, false},
    {15, "enemy fire", 1, 8, 11025, false},  {16, "wave fanfare", 2, 16, 32000, false},
    {17, "triple shot", 1, 16, 22050, false}, {18, "shield hum", 1, 8, 11025, false},
};

double Peak(const Sound& s) {
    double peak = 0.0;
    for (double v : s.samples) peak = std::fmax(peak, std::fabs(v));
    return peak;
}

double Rms(const Sound& s) {
    double sum = 0.0;
    for (double v : s.samples) sum += v * v;
    return s.samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.samples.size()));
}

TEST(Sounds, FormatsTheDeviceTakes) {
    for (const Expected& e : Sounds) {
        SCOPED_TRACE(e.what);
        const Sound& s = ShippedSound(e.entry);
        EXPECT_EQ(s.formatTag, 1);  // PCM
        EXPECT_EQ(s.channels, e.channels);
        EXPECT_EQ(s.bits, e.bits);
        EXPECT_EQ(s.rate, e.rate);
        EXPECT_EQ(s.blockAlign, s.channels * s.bits / 8);
        EXPECT_EQ(s.bytesPerSecond, static_cast<uint32_t>(s.rate * s.blockAlign));
    }
}

TEST(Sounds, AnotherChunkBeforeDataIsExercised) {
    int withChunk = 0;
    for (const Expected& e : Sounds) withChunk += !ShippedSound(e.entry).chunksBeforeData.empty();
    EXPECT_GE(withChunk, 1);
}

// Loud enough to hear, with room below full scale for the mixer to add them up, and centred on
// silence: an offset wastes that room and clicks whenever the sound is cut off.
TEST(Sounds, AudibleUnclippedAndCentred) {
    for (const Expected& e : Sounds) {
        SCOPED_TRACE(e.what);
        const Sound& s = ShippedSound(e.entry);
        ASSERT_FALSE(s.samples.empty());
        EXPECT_LT(Peak(s), 0.9);
        EXPECT_GT(Peak(s), 0.25);
        EXPECT_GT(Rms(s), 0.03);  // about -30 dB of full scale
        double sum = 0.0;
        for (double v : s.samples) sum += v;
        EXPECT_LT(std::fabs(sum / static_cast<double>(s.samples.size())), 0.005);
    }
}

// The single shot and the enemy explosion are the effects heard most, often at once: however their
// peaks fall on each other, the two stay under the mixer's limiter, which only the rarer pile-ups
// of more effects make work.
TEST(Sounds, ShotAndEnemyExplosionFitUnderTheLimiterTogether) {
    EXPECT_LE(Peak(ShippedSound(12)) + Peak(ShippedSound(13)), LimiterThreshold / 32768.0);
}

// The tunes play looping: the step from the last frame back to the first must be no harder than
// the steps inside the tune, or every pass would click.
TEST(Sounds, TunesLoopSeamlessly) {
    for (const Expected& e : Sounds) {
        if (!e.loops) continue;
        SCOPED_TRACE(e.what);
        const Sound& s = ShippedSound(e.entry);
        size_t frames = s.Frames(), channels = static_cast<size_t>(s.channels);
        ASSERT_GT(frames, 1u);
        EXPECT_GE(static_cast<double>(frames) / s.rate, 4.0) << "a tune of several seconds";
        for (size_t c = 0; c < channels; ++c) {
            std::vector<double> steps;
            for (size_t n = 1; n < frames; ++n)
                steps.push_back(std::fabs(s.samples[n * channels + c] - s.samples[(n - 1) * channels + c]));
            std::sort(steps.begin(), steps.end());
            double typicalLoud = steps[steps.size() * 99 / 100];
            double join = std::fabs(s.samples[c] - s.samples[(frames - 1) * channels + c]);
            EXPECT_LE(join, typicalLoud) << "channel " << c;
        }
    }
}

// The menu tune's second phrase restates the first three bars of the first. Once the fourth bar
// has died away (by the middle of the next) it is the same samples again, and the pack stores
// the copy as long matches, for next to nothing.
TEST(Sounds, MenuTuneRepeatsItsPhraseSampleForSample) {
    const Sound& s = ShippedSound(10);
    ASSERT_EQ(s.Frames(), static_cast<size_t>(16 * s.rate));
    const auto at = [&](double seconds) { return static_cast<size_t>(seconds * s.rate) * static_cast<size_t>(s.channels); };
    size_t differing = 0;
    for (size_t i = at(2.5); i < at(6.0); ++i) differing += s.samples[i] != s.samples[i + at(8.0)];
    EXPECT_EQ(differing, 0u);
    const size_t repeatedBytes = (at(6.0) - at(2.5)) * static_cast<size_t>(s.bits / 8);
    const PackEntry& entry = ShippedEntries()[9];
    EXPECT_LT(entry.storedSize, entry.unpackedSize - repeatedBytes * 9 / 10);
}

// A one-shot that starts or stops away from silence clicks each time it plays or is stopped.
TEST(Sounds, EffectsStartAndEndInSilence) {
    for (const Expected& e : Sounds) {
        if (e.loops) continue;
        SCOPED_TRACE(e.what);
        const Sound& s = ShippedSound(e.entry);
        ASSERT_GE(s.samples.size(), 2u * s.channels);
        double quiet = e.bits == 8 ? 2.5 / 128.0 : 0.01;
        for (int c = 0; c < s.channels; ++c) {
            EXPECT_LE(std::fabs(s.samples[static_cast<size_t>(c)]), quiet);
            EXPECT_LE(std::fabs(s.samples[s.samples.size() - static_cast<size_t>(s.channels - c)]), quiet);
        }
    }
}

// The hum starts once when the shield goes up and is stopped when it drops. A full shield (100)
// loses 25 per pass of the 20-tick animation through frame 0, so it drops after at most
// 19 + 3 * 20 = 79 ticks; at the game's 100 frames per second a tick comes every 70 ms.
TEST(Sounds, ShieldHumOutlastsAFullShield) {
    const Sound& hum = ShippedSound(18);
    ASSERT_GT(hum.rate, 0);
    EXPECT_GE(static_cast<double>(hum.Frames()) / hum.rate, 79 * 0.070);
}

}  // namespace
