// The headless audio output: nothing is heard; the mix advances with the virtual clock, and what
// is kept of it becomes a WAV file. Voices change only at buffer calls, and each of those first
// mixes up to the clock as it stands, so the output depends on the calls and the clock alone.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/backend.h"
#include "platform/headless/headless.h"
#include "platform/soft/sound/mixer.h"
#include "platform/soft/sound/sound_device.h"

namespace {

struct Output {
    bool open = false;
    int64_t mixedTo = 0;    // the clock when the mix last caught up
    int64_t remainder = 0;  // ticks × rate not yet making a whole frame
    bool keeping = false;
    std::string path;
    std::vector<int16_t> kept;
};

Output Audio;

constexpr int32_t PassFrames = 1024;

void CatchUp() {
    if (!Audio.open) return;
    int64_t now = HeadlessCounter();
    int64_t elapsed = now - Audio.mixedTo;
    Audio.mixedTo = now;
    if (elapsed <= 0) return;  // a clock set back mixes nothing
    int64_t frequency = VirtualClockFrequency();
    if (Audio.remainder >= frequency) Audio.remainder = 0;  // the frequency was changed
    int64_t part = Audio.remainder + elapsed % frequency * HeadlessAudioRate;
    int64_t frames = elapsed / frequency * HeadlessAudioRate + part / frequency;
    Audio.remainder = part % frequency;
    int16_t discarded[2 * PassFrames];
    while (frames > 0) {
        int32_t count = frames < PassFrames ? static_cast<int32_t>(frames) : PassFrames;
        if (Audio.keeping) {
            size_t at = Audio.kept.size();
            Audio.kept.resize(at + 2 * size_t(count));
            MixAudio(Audio.kept.data() + at, count);
        } else {
            MixAudio(discarded, count);
        }
        frames -= count;
    }
}

void PutLittleEndian(uint8_t* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void ReportFailure(const std::string& path, const char* reason) {
    std::fprintf(stderr, "audio: cannot write %s: %s\n", path.c_str(), reason);
    HeadlessOutputFailed();
}

// False, reported, when the file cannot be written whole; what was written stays.
bool WriteWave(const std::string& path, const std::vector<int16_t>& samples) {
    constexpr uint32_t Channels = 2, BytesPerSample = 2;
    uint64_t dataBytes = uint64_t{samples.size()} * BytesPerSample;
    if (dataBytes > 0xFFFFFFFFu - 36) {
        ReportFailure(path, "more sound than a WAV file can hold");
        return false;
    }
    uint8_t header[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                          'f', 'm', 't', ' ', 0, 0, 0, 0, 0, 0, 0, 0,
                          0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0,
                          'd', 'a', 't', 'a', 0, 0, 0, 0};
    PutLittleEndian(header + 4, static_cast<uint32_t>(36 + dataBytes), 4);
    PutLittleEndian(header + 16, 16, 4);
    PutLittleEndian(header + 20, 1, 2);  // PCM
    PutLittleEndian(header + 22, Channels, 2);
    PutLittleEndian(header + 24, HeadlessAudioRate, 4);
    PutLittleEndian(header + 28, HeadlessAudioRate * Channels * BytesPerSample, 4);
    PutLittleEndian(header + 32, Channels * BytesPerSample, 2);
    PutLittleEndian(header + 34, 8 * BytesPerSample, 2);
    PutLittleEndian(header + 40, static_cast<uint32_t>(dataBytes), 4);

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        ReportFailure(path, std::strerror(errno));
        return false;
    }
    bool written = std::fwrite(header, 1, sizeof header, file) == sizeof header;
    uint8_t bytes[2 * 4096];
    for (size_t i = 0; written && i < samples.size(); i += 4096) {
        size_t count = std::min<size_t>(4096, samples.size() - i);
        for (size_t j = 0; j < count; ++j)
            PutLittleEndian(bytes + 2 * j, static_cast<uint16_t>(samples[i + j]), 2);
        written = std::fwrite(bytes, 2, count, file) == count;
    }
    int reason = errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        reason = errno;
    }
    if (!written) ReportFailure(path, std::strerror(reason));
    return written;
}

}  // namespace

int32_t BackendOpenAudio() {
    Audio.open = true;
    Audio.mixedTo = HeadlessCounter();
    Audio.remainder = 0;
    return HeadlessAudioRate;
}

void BackendCatchUpAudio() { CatchUp(); }

void BackendCloseAudio() { HeadlessFlushAudio(); }

void ResetHeadlessAudio() {
    SoundMixer().StopAllVoices();
    Audio.mixedTo = HeadlessCounter();
    Audio.remainder = 0;
    Audio.keeping = false;
    Audio.path.clear();
    Audio.kept.clear();
    ResetSoundCallCounts();
}

bool HeadlessSetAudioCapture(const char* path) {
    CatchUp();
    Audio.keeping = path != nullptr;
    Audio.path = path ? path : "";
    Audio.kept.clear();
    if (!path) return true;
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        ReportFailure(Audio.path, std::strerror(errno));
        return false;
    }
    std::fclose(file);  // nothing written yet, so nothing to lose
    return true;
}

bool HeadlessFlushAudio() {
    CatchUp();
    if (!Audio.keeping) return true;
    return WriteWave(Audio.path, Audio.kept);
}

std::vector<int16_t> HeadlessCapturedAudio() {
    CatchUp();
    return Audio.kept;
}

int32_t HeadlessSoundCallCount(const char* method) { return SoundCallCount(method); }

uint32_t HeadlessLastSoundBufferFlags() { return LastSoundBufferFlags(); }
