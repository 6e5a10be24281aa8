// Fuzz target: the sound loader and the mixer behind it, on any bytes. The RIFF image, as far as
// its RIFF size reaches, is held in a block of exactly that size so that the sanitizers see any
// read past it, and loaded as sounds 9, 10 and 11. The bytes after the image, if any, are a
// program of plays, loops, stops, reloads, frees and steps of the clock (without them a default
// one runs), so that the mixer sums several voices that start, end, wrap and fade. At the end
// every sound is freed, and once the fades are over the output must be silent.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/game_state.h"
#include "platform/headless/backend.h"
#include "platform/headless/headless.h"
#include "platform/heap.h"
#include "sound/sound.h"

namespace {

// Each program byte: the operation in its low 3 bits, its argument above them (0 to 31), the
// sound 9 + argument % 3.
enum Operation { Play, Loop, Stop, Free, Reload, Tick, Wait, LoadCut };

// Played when the input holds only the image: two voices, one looping; a restart; a stop.
constexpr uint8_t DefaultProgram[] = {
    Play | 0 << 3, Loop | 1 << 3, Wait | 4 << 3, Play | 2 << 3,  Tick | 7 << 3, Wait | 31 << 3,
    Stop | 1 << 3, Play | 0 << 3, Wait | 9 << 3, Reload | 2 << 3, Loop | 2 << 3, Wait | 20 << 3,
};

// Bounds the work of one input: program steps, and clock steps in all (a quarter of a second of
// sound, 11025 frames).
constexpr size_t LargestProgram = 64;
constexpr int64_t LargestWait = HeadlessDefaultFrequency / 4;
constexpr int64_t TicksPerMs = HeadlessDefaultFrequency / 1000;

bool Started() {
    static bool started = [] {
        HeadlessReset();
        GameState = {};
        // A cap keeps huge sample counts from taking the machine's memory.
        GameState.AppHeap = HeapCreate(0, 4096, 16u << 20);
        // Once without a device first, as on a machine without sound; then the device for good,
        // and the shutdown's release of the sound library, which leaves the device as it is.
        HeadlessSetServiceFailing("sound-device", true);
        InitSound();
        HeadlessSetServiceFailing("sound-device", false);
        if (InitSound() == 0) return false;
        FreeAllSounds();
        return true;
    }();
    return started;
}

int32_t Load(int32_t number, const uint8_t* data, size_t size) {
    std::vector<uint8_t> image(data, data + size);  // exactly its size
    return LoadSound(number, image.data(), static_cast<uint32_t>(image.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Started()) return 0;
    // Every input starts from silence with no frame owed, so that it mixes the same each time.
    ResetHeadlessAudio();

    size_t imageSize = size;
    if (size >= 8) {
        uint64_t riffEnd = uint64_t{data[4]} | uint64_t{data[5]} << 8 | uint64_t{data[6]} << 16 |
                           uint64_t{data[7]} << 24;
        riffEnd += 8;
        if (riffEnd < size) imageSize = static_cast<size_t>(riffEnd);
    }
    const uint8_t* program = data + imageSize;
    size_t steps = size - imageSize;
    if (steps == 0) {
        program = DefaultProgram;
        steps = sizeof DefaultProgram;
    }
    if (steps > LargestProgram) steps = LargestProgram;

    for (int32_t number = 9; number <= 11; ++number) Load(number, data, imageSize);
    int64_t waited = 0;
    for (size_t i = 0; i < steps; ++i) {
        const uint32_t argument = program[i] >> 3;
        const int32_t number = 9 + static_cast<int32_t>(argument % 3);
        int64_t ticks = 0;
        switch (program[i] & 7) {
        case Play: PlaySound(number, 0); break;
        case Loop: PlaySound(number, 1); break;
        case Stop: StopSound(number); break;
        case Free: FreeSound(number); break;
        case Reload: Load(number, data, imageSize); break;
        // Less than a frame of output to a few: the mix carries the remainder over.
        case Tick: ticks = (argument + 1) * 97; break;
        case Wait: ticks = (argument + 1) * TicksPerMs; break;
        // The image cut short: a load that fails keeps the sound the number held.
        case LoadCut: Load(number, data, imageSize * argument / 32); break;
        }
        if (ticks > LargestWait - waited) ticks = LargestWait - waited;
        waited += ticks;
        HeadlessAdvanceClock(ticks);
    }

    for (int32_t number = 9; number <= 11; ++number) FreeSound(number);
    // A fade lasts 64 output frames; 3 ms are 132.
    HeadlessAdvanceClock(3 * TicksPerMs);
    HeadlessSetAudioCapture("");
    HeadlessAdvanceClock(TicksPerMs);
    const std::vector<int16_t> after = HeadlessCapturedAudio();
    HeadlessSetAudioCapture(nullptr);
    if (after.empty()) std::abort();
    for (int16_t sample : after)
        if (sample != 0) std::abort();  // a voice or a fade outlived its sound
    return 0;
}
