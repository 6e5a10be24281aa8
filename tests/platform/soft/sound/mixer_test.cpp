#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <thread>
#include <vector>

#include "platform/soft/sound/limiter.h"
#include "platform/soft/sound/mixer.h"

namespace {

std::vector<uint8_t> Bytes16(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> bytes;
    for (int16_t s : samples) {
        bytes.push_back(static_cast<uint8_t>(s & 0xFF));
        bytes.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
    }
    return bytes;
}

// A voice of 16-bit samples, channels interleaved.
MixVoice* AddVoice16(Mixer& mixer, int32_t rate, int32_t channels,
                     const std::vector<int16_t>& samples) {
    MixVoice* voice =
        mixer.AddVoice(rate, channels, static_cast<int32_t>(samples.size()) / channels);
    if (voice) mixer.FillVoice(voice, Bytes16(samples).data(), 16);
    return voice;
}

std::vector<int16_t> Ramp(int32_t frames, int32_t start, int32_t stride) {
    std::vector<int16_t> samples;
    for (int32_t i = 0; i < frames; ++i) samples.push_back(static_cast<int16_t>(start + i * stride));
    return samples;
}

std::vector<int16_t> Pull(Mixer& mixer, int32_t frames) {
    std::vector<int16_t> out(2 * size_t(frames));
    mixer.Mix(out.data(), frames);
    return out;
}

int32_t Left(const std::vector<int16_t>& out, size_t frame) { return out[2 * frame]; }
int32_t Right(const std::vector<int16_t>& out, size_t frame) { return out[2 * frame + 1]; }

// The largest step between neighbouring frames of either channel, starting from silence.
int32_t LargestStep(const std::vector<int16_t>& out) {
    int32_t largest = 0, left = 0, right = 0;
    for (size_t i = 0; i < out.size() / 2; ++i) {
        largest = std::max({largest, std::abs(Left(out, i) - left), std::abs(Right(out, i) - right)});
        left = Left(out, i);
        right = Right(out, i);
    }
    return largest;
}

TEST(Mixer, LoopingVoiceRepeatsItsSamplesExactlyOnceFadedIn) {
    Mixer mixer(44100);
    std::vector<int16_t> source = Ramp(100, -5000, 97);
    MixVoice* voice = AddVoice16(mixer, 44100, 1, source);
    ASSERT_NE(voice, nullptr);
    mixer.PlayVoice(voice, true);
    std::vector<int16_t> out = Pull(mixer, 350);
    for (size_t i = 0; i < 350; ++i) {
        int32_t expected = source[i % 100];
        if (i < MixRampFrames) {
            // Fading in: same sign, never louder than the source.
            EXPECT_LE(std::abs(Left(out, i)), std::abs(expected)) << i;
            EXPECT_GE(Left(out, i) * expected, 0) << i;
        } else {
            ASSERT_EQ(Left(out, i), expected) << i;
        }
        ASSERT_EQ(Right(out, i), Left(out, i)) << i;
    }
    EXPECT_LE(std::abs(Left(out, 0)), 5000 / MixRampFrames + 1);
}

TEST(Mixer, StoppedVoiceFallsSilentAndResumesWhereItStopped) {
    Mixer mixer(44100);
    std::vector<int16_t> source = Ramp(1000, 1000, 20);
    MixVoice* voice = AddVoice16(mixer, 44100, 1, source);
    // A voice that was never played adds nothing.
    std::vector<int16_t> out = Pull(mixer, 100);
    EXPECT_EQ(LargestStep(out), 0);

    mixer.PlayVoice(voice, true);
    out = Pull(mixer, 200);
    EXPECT_EQ(Left(out, 199), source[199]);
    mixer.StopVoice(voice);
    out = Pull(mixer, 300);
    for (size_t i = 1; i < MixRampFrames; ++i) EXPECT_LE(Left(out, i), Left(out, i - 1)) << i;
    for (size_t i = MixRampFrames - 1; i < 300; ++i) ASSERT_EQ(Left(out, i), 0) << i;

    mixer.PlayVoice(voice, true);
    out = Pull(mixer, 200);
    for (size_t i = MixRampFrames; i < 200; ++i) ASSERT_EQ(Left(out, i), source[200 + i]) << i;

    // Moved back to the start, it plays its first samples again.
    mixer.StopVoice(voice);
    mixer.SetVoicePosition(voice, 0);
    mixer.PlayVoice(voice, false);
    out = Pull(mixer, 200);
    for (size_t i = MixRampFrames; i < 200; ++i) ASSERT_EQ(Left(out, i), source[i]) << i;
}

TEST(Mixer, VoicePlayedOnceEndsAfterItsLastSampleAndCanBePlayedAgain) {
    Mixer mixer(44100);
    std::vector<int16_t> source(300, 12000);
    MixVoice* voice = AddVoice16(mixer, 44100, 1, source);
    mixer.PlayVoice(voice, false);
    std::vector<int16_t> out = Pull(mixer, 600);
    for (size_t i = MixRampFrames; i < 300; ++i) ASSERT_EQ(Left(out, i), 12000) << i;
    EXPECT_GT(Left(out, 300), 0);  // fading out, not cut
    for (size_t i = 300 + MixRampFrames; i < 600; ++i) ASSERT_EQ(Left(out, i), 0) << i;

    mixer.PlayVoice(voice, false);
    out = Pull(mixer, 300);
    for (size_t i = MixRampFrames; i < 300; ++i) ASSERT_EQ(Left(out, i), 12000) << i;
}

TEST(Mixer, VoicesAtOnceAddUpExactlyWithinTheLimitersThreshold) {
    struct Case {
        int16_t a, b;
        int32_t sum;
    };
    for (Case c : {Case{1000, 2000, 3000}, Case{-7000, 2500, -4500},
                   Case{20000, int16_t(LimiterThreshold - 20000), LimiterThreshold},
                   Case{-15000, -14204, -LimiterThreshold}}) {
        Mixer mixer(44100);
        MixVoice* first = AddVoice16(mixer, 44100, 1, std::vector<int16_t>(50, c.a));
        MixVoice* second = AddVoice16(mixer, 22050, 2, std::vector<int16_t>(40, c.b));
        mixer.PlayVoice(first, true);
        mixer.PlayVoice(second, true);
        std::vector<int16_t> out = Pull(mixer, 500);
        for (size_t i = MixRampFrames; i < 500; ++i) {
            ASSERT_EQ(Left(out, i), c.sum) << c.a << " + " << c.b << " at " << i;
            ASSERT_EQ(Right(out, i), c.sum) << c.a << " + " << c.b << " at " << i;
        }
    }
}

// Two loud voices would sum far beyond full scale: the output limiter holds them at its
// threshold instead of cutting their tops off. Once they are gone and the gain has come back,
// the sums are exact again; stopping everything brings the gain back at once.
TEST(Mixer, LoudVoicesAreLimitedNotClipped) {
    Mixer mixer(44100);
    std::vector<int16_t> tone;
    for (int32_t i = 0; i < 441; ++i)  // 100 Hz, looping without a seam
        tone.push_back(
            static_cast<int16_t>(std::lround(25000 * std::sin(2 * std::numbers::pi * i / 441))));
    MixVoice* first = AddVoice16(mixer, 44100, 1, tone);
    MixVoice* second = AddVoice16(mixer, 44100, 1, tone);
    mixer.PlayVoice(first, true);
    mixer.PlayVoice(second, true);
    std::vector<int16_t> out = Pull(mixer, 22050);
    int32_t loudest = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        ASSERT_LT(std::abs(out[i]), 32767) << i / 2;
        if (i >= 2 * 441) loudest = std::max(loudest, std::abs(int32_t{out[i]}));
    }
    EXPECT_LE(loudest, LimiterThreshold);
    EXPECT_GE(loudest, LimiterThreshold * 95 / 100);

    mixer.RemoveVoice(second);
    Pull(mixer, 44100);
    out = Pull(mixer, 441);
    for (size_t i = 0; i < 441; ++i) ASSERT_EQ(Left(out, i), tone[i]) << i;

    MixVoice* again = AddVoice16(mixer, 44100, 1, tone);
    mixer.PlayVoice(again, true);
    Pull(mixer, 4410);
    mixer.StopAllVoices();
    MixVoice* quiet = AddVoice16(mixer, 44100, 1, std::vector<int16_t>(100, 12000));
    mixer.PlayVoice(quiet, true);
    out = Pull(mixer, 200);
    for (size_t i = MixRampFrames; i < 200; ++i) ASSERT_EQ(Left(out, i), 12000) << i;
}

TEST(Mixer, EightBitAndStereoSourcesBecomeSixteenBitStereo) {
    struct Case {
        const char* name;
        int32_t bits, channels;
        std::vector<uint8_t> data;
        std::vector<int16_t> expected;  // left, right per frame
    };
    // Within the output limiter's threshold, so that the samples come out exactly.
    std::vector<Case> cases = {
        {"8-bit mono", 8, 1, {0x10, 0x80, 0xEF, 0x81},
         {-28672, -28672, 0, 0, 28416, 28416, 256, 256}},
        {"8-bit stereo", 8, 2, {0x40, 0xC0, 0x80, 0x7F}, {-16384, 16384, 0, -256}},
        {"16-bit stereo", 16, 2, Bytes16({1000, -2000, -29204, 29204}),
         {1000, -2000, -29204, 29204}},
        {"16-bit mono", 16, 1, Bytes16({-1, 300}), {-1, -1, 300, 300}},
    };
    for (const Case& c : cases) {
        Mixer mixer(44100);
        int32_t frames = static_cast<int32_t>(c.expected.size()) / 2;
        MixVoice* voice = mixer.AddVoice(44100, c.channels, frames);
        mixer.FillVoice(voice, c.data.data(), c.bits);
        mixer.PlayVoice(voice, true);
        std::vector<int16_t> out = Pull(mixer, MixRampFrames + 2 * frames);
        for (int32_t i = MixRampFrames; i < MixRampFrames + 2 * frames; ++i) {
            ASSERT_EQ(Left(out, i), c.expected[2 * (i % frames)]) << c.name << " at " << i;
            ASSERT_EQ(Right(out, i), c.expected[2 * (i % frames) + 1]) << c.name << " at " << i;
        }
    }
}

TEST(Mixer, HalfRateSourceGivesItsSamplesAndTheMidpointsBetween) {
    Mixer mixer(44100);
    std::vector<int16_t> source = {0, 800, -1200, 4000, 29000, -29000, 2, 6};
    MixVoice* voice = AddVoice16(mixer, 22050, 1, source);
    mixer.PlayVoice(voice, true);
    std::vector<int16_t> out = Pull(mixer, 200);
    for (size_t i = MixRampFrames; i < 200; ++i) {
        size_t k = (i / 2) % source.size();
        // The loop runs on from its last sample into its first without a seam.
        int32_t expected = i % 2 == 0 ? source[k] : (source[k] + source[(k + 1) % source.size()]) / 2;
        ASSERT_EQ(Left(out, i), expected) << i;
    }
}

TEST(Mixer, ResampledToneKeepsItsPitchAndShape) {
    struct Case {
        int32_t sourceRate, tone, outputRate;
        double tolerance;  // largest error as a fraction of the amplitude
    };
    const double amplitude = 16000;
    for (Case c : {Case{8000, 1000, 44100, 0.08}, Case{11025, 441, 44100, 0.01},
                   Case{22050, 440, 48000, 0.01}, Case{96000, 1000, 44100, 0.01}}) {
        // One second of the tone loops without a seam.
        std::vector<int16_t> source;
        for (int32_t i = 0; i < c.sourceRate; ++i)
            source.push_back(static_cast<int16_t>(std::lround(
                amplitude * std::sin(2 * std::numbers::pi * c.tone * i / c.sourceRate))));
        Mixer mixer(44100);
        MixVoice* voice = AddVoice16(mixer, c.sourceRate, 1, source);
        mixer.SetRate(c.outputRate);  // a reopened output: the voice follows
        mixer.PlayVoice(voice, true);
        int32_t frames = c.outputRate / 2;
        std::vector<int16_t> out = Pull(mixer, frames);
        double largestError = 0;
        int32_t rises = 0;
        for (int32_t i = MixRampFrames; i < frames; ++i) {
            double ideal = amplitude * std::sin(2 * std::numbers::pi * c.tone * i / c.outputRate);
            largestError = std::max(largestError, std::abs(Left(out, i) - ideal));
            if (Left(out, i - 1) < 0 && Left(out, i) >= 0) ++rises;
        }
        EXPECT_LE(largestError, c.tolerance * amplitude) << c.sourceRate << " Hz source";
        double periods = double(c.tone) * (frames - MixRampFrames) / c.outputRate;
        EXPECT_NEAR(rises, periods, 1) << c.sourceRate << " Hz source";
    }
}

TEST(Mixer, StartsStopsJumpsAndEndsWithoutClicks) {
    Mixer mixer(44100);
    const int16_t loud = 20000;
    MixVoice* voice = AddVoice16(mixer, 44100, 2, std::vector<int16_t>(2 * 500, loud));
    std::vector<int16_t> out;
    auto pull = [&](int32_t frames) {
        std::vector<int16_t> more = Pull(mixer, frames);
        out.insert(out.end(), more.begin(), more.end());
    };
    mixer.PlayVoice(voice, false);
    pull(100);
    mixer.StopVoice(voice);  // restart, as a sound played again does
    mixer.SetVoicePosition(voice, 0);
    mixer.PlayVoice(voice, false);
    pull(100);
    mixer.SetVoicePosition(voice, 250);  // a jump while playing
    pull(100);
    mixer.StopVoice(voice);
    pull(100);
    mixer.PlayVoice(voice, false);
    pull(400);  // plays to its end
    mixer.SetVoicePosition(voice, 0);
    mixer.PlayVoice(voice, true);
    pull(100);
    mixer.RemoveVoice(voice);
    pull(100);
    // A linear fade over the ramp moves at most loud / MixRampFrames per frame, plus rounding.
    EXPECT_LE(LargestStep(out), loud / MixRampFrames + 2);
    EXPECT_EQ(Left(out, out.size() / 2 - 1), 0);
}

TEST(Mixer, ServesAnAudioThreadWhileVoicesComeAndGo) {
    Mixer mixer(44100);
    std::atomic<bool> done = false;
    std::thread output([&] {
        std::vector<int16_t> out(2 * 512);
        while (!done) mixer.Mix(out.data(), 512);
    });
    std::vector<uint8_t> data = Bytes16(std::vector<int16_t>(2 * 300, 9000));
    for (int round = 0; round < 500; ++round) {
        MixVoice* voice = mixer.AddVoice(8000 + 40 * round, 2, 300);
        ASSERT_NE(voice, nullptr);
        mixer.FillVoice(voice, data.data(), 16);
        mixer.PlayVoice(voice, round % 2 == 0);
        if (round % 3 == 0) mixer.SetVoicePosition(voice, 150);
        if (round % 5 == 0) mixer.SetRate(round % 10 == 0 ? 48000 : 44100);
        mixer.RemoveVoice(voice);
    }
    done = true;
    output.join();
    // Every voice is gone; once their fades are over the output is silent.
    std::vector<int16_t> out = Pull(mixer, 2 * MixRampFrames);
    for (size_t i = MixRampFrames; i < 2 * MixRampFrames; ++i) ASSERT_EQ(Left(out, i), 0) << i;
}

}  // namespace
