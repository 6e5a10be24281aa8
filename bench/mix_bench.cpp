// Cost of the sound mixer: CPU time to mix one second of 44100 Hz stereo output with ten voices
// playing, in passes of 512 frames as an audio callback asks for them: loud ones, whose sum goes
// far beyond full scale so that the output limiter works on every frame, and quiet ones, whose
// sum stays within its threshold. The yardstick, run in the same process, sums ten streams that
// are already at the output rate: the least any mixer does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "platform/soft/sound/mixer.h"

namespace {

constexpr int32_t OutputRate = 44100;
constexpr int32_t PassFrames = 512;
constexpr int32_t VoiceCount = 10;

struct Source {
    int32_t rate, channels, bits;
};

// The kinds of sound a game loads: effects at low rates, music loops at high ones.
const Source Sources[VoiceCount] = {{8000, 1, 8},   {11025, 1, 8},  {11025, 1, 16}, {22050, 1, 16},
                                    {22050, 2, 16}, {32000, 1, 16}, {44100, 1, 16}, {44100, 2, 16},
                                    {48000, 2, 16}, {96000, 2, 16}};

// Peak levels of the 16-bit and the 8-bit tones.
struct Level {
    double sixteen, eight;
};
constexpr Level Loud = {12000, 100};
constexpr Level Quiet = {2000, 20};  // all ten together stay below -1 dBFS

// Two seconds of a tone, as bytes in the source's format.
std::vector<uint8_t> Tone(const Source& source, int32_t frames, double hz, Level level = Loud) {
    std::vector<uint8_t> bytes;
    for (int32_t i = 0; i < frames; ++i) {
        double value = std::sin(2 * std::numbers::pi * hz * i / source.rate);
        for (int32_t c = 0; c < source.channels; ++c) {
            if (source.bits == 8) {
                bytes.push_back(static_cast<uint8_t>(128 + std::lround(level.eight * value)));
            } else {
                auto sample = static_cast<int16_t>(std::lround(level.sixteen * value));
                bytes.push_back(static_cast<uint8_t>(sample & 0xFF));
                bytes.push_back(static_cast<uint8_t>((sample >> 8) & 0xFF));
            }
        }
    }
    return bytes;
}

void MixTenVoicesAt(benchmark::State& state, Level level) {
    Mixer mixer(OutputRate);
    for (int32_t v = 0; v < VoiceCount; ++v) {
        const Source& source = Sources[v];
        int32_t frames = 2 * source.rate;
        MixVoice* voice = mixer.AddVoice(source.rate, source.channels, frames);
        mixer.FillVoice(voice, Tone(source, frames, 220.0 + 50 * v, level).data(), source.bits);
        mixer.PlayVoice(voice, true);
    }
    std::vector<int16_t> out(2 * PassFrames);
    for (auto _ : state) {
        for (int32_t done = 0; done < OutputRate; done += PassFrames) {
            mixer.Mix(out.data(), std::min(PassFrames, OutputRate - done));
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
    }
}

void MixTenVoices(benchmark::State& state) { MixTenVoicesAt(state, Loud); }
BENCHMARK(MixTenVoices)->Unit(benchmark::kMicrosecond);

void MixTenQuietVoices(benchmark::State& state) { MixTenVoicesAt(state, Quiet); }
BENCHMARK(MixTenQuietVoices)->Unit(benchmark::kMicrosecond);

void SumTenStreams(benchmark::State& state) {
    std::vector<std::vector<int16_t>> streams;
    for (int32_t v = 0; v < VoiceCount; ++v) {
        Source atOutput = {OutputRate, 2, 16};
        std::vector<uint8_t> bytes = Tone(atOutput, OutputRate, 220.0 + 50 * v);
        streams.emplace_back(bytes.size() / 2);
        for (size_t i = 0; i < streams.back().size(); ++i)
            streams.back()[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    std::vector<int32_t> sum(2 * PassFrames);
    std::vector<int16_t> out(2 * PassFrames);
    for (auto _ : state) {
        for (int32_t done = 0; done < OutputRate; done += PassFrames) {
            size_t count = 2 * size_t(std::min(PassFrames, OutputRate - done));
            std::fill(sum.begin(), sum.end(), 0);
            for (const auto& stream : streams)
                for (size_t i = 0; i < count; ++i) sum[i] += stream[2 * size_t(done) + i];
            for (size_t i = 0; i < count; ++i)
                out[i] = static_cast<int16_t>(std::clamp(sum[i], -32768, 32767));
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
    }
}
BENCHMARK(SumTenStreams)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's CPU time per iteration, in seconds, for the summary.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                seconds[run.run_name.function_name] =
                    run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    auto floor = collector.seconds.find("SumTenStreams");
    for (auto [name, what] : {std::pair{"MixTenVoices", "ten voices, limited"},
                              std::pair{"MixTenQuietVoices", "ten quiet voices"}}) {
        auto mix = collector.seconds.find(name);
        if (mix == collector.seconds.end()) continue;
        // Each iteration mixes one second of output, so its time is the fraction of a second.
        std::printf("mixing, %s: %.3f%% of one second of output (goal: under 0.5%%)\n", what,
                    100 * mix->second);
        if (floor != collector.seconds.end() && floor->second > 0)
            std::printf("mixing, %s: %.2f times the yardstick sum of ready streams\n", what,
                        mix->second / floor->second);
    }
    benchmark::Shutdown();
    return 0;
}
