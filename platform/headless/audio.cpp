// The headless audio output: nothing is heard; the mix advances with the virtual clock, and what
// is kept of it goes into a WAV file as it is mixed. Voices change only at buffer calls, and each
// of those first mixes up to the clock as it stands, so the output depends on the calls and the
// clock alone.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/backend.h"
#include "platform/headless/headless.h"
#include "platform/soft/sound/mixer.h"
#include "platform/soft/sound/sound_device.h"

namespace {

constexpr int32_t PassFrames = 1024;
constexpr uint32_t Channels = 2, BytesPerSample = 2, FrameBytes = Channels * BytesPerSample;
constexpr uint32_t HeaderBytes = 44;
// The RIFF size counts 36 bytes besides the samples, in 32 bits.
constexpr uint32_t MostSampleBytes = (0xFFFFFFFFu - 36) / FrameBytes * FrameBytes;
// Bytes gathered before they are written: the file's writes stay large and the memory small.
constexpr size_t GatheredBytes = 64 * 1024;

struct Output {
    bool open = false;
    int64_t mixedTo = 0;    // the clock when the mix last caught up
    int64_t remainder = 0;  // ticks × rate not yet making a whole frame
    bool keeping = false;
    std::string path;
    // The WAV file: its header goes first with no sizes, the samples follow as they are mixed,
    // and each flush sets the sizes of what it holds.
    int file = -1;
    int notMade = 0;           // why the file could not be made, while keeping without it
    bool failed = false;       // a write failed (reported): nothing more is written
    bool full = false;         // the sizes can count no more (reported): nothing more is added
    uint32_t limit = MostSampleBytes;
    uint32_t sampleBytes = 0;  // taken into the file, written or waiting in bytes
    uint64_t written = 0;      // bytes in the file, the header's included
    std::vector<uint8_t> bytes;
    bool holding = true;
    std::vector<int16_t> kept;  // with holding, for HeadlessCapturedAudio
};

Output Audio;

void PutLittleEndian(uint8_t* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void ReportFailure(const std::string& path, const char* reason) {
    std::fprintf(stderr, "audio: cannot write %s: %s\n", path.c_str(), reason);
    HeadlessOutputFailed();
}

void WriteFailed(int reason) {
    ReportFailure(Audio.path, std::strerror(reason));
    Audio.failed = true;
    Audio.bytes.clear();
}

// Writes the bytes gathered; the first failure is reported and ends the file.
void WriteBytes() {
    size_t at = 0;
    while (!Audio.failed && at < Audio.bytes.size()) {
        ssize_t count = write(Audio.file, Audio.bytes.data() + at, Audio.bytes.size() - at);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return WriteFailed(count < 0 ? errno : EIO);
        at += size_t(count);
        Audio.written += uint64_t(count);
    }
    Audio.bytes.clear();
}

// Takes mixed frames into the file, as many as its sizes can count.
void TakeIntoFile(const int16_t* samples, int32_t frames) {
    if (Audio.file < 0 || Audio.failed || Audio.full) return;
    uint32_t room = (Audio.limit - Audio.sampleBytes) / FrameBytes;
    uint32_t taken = static_cast<uint32_t>(frames) < room ? static_cast<uint32_t>(frames) : room;
    size_t at = Audio.bytes.size();
    Audio.bytes.resize(at + taken * FrameBytes);
    for (uint32_t i = 0; i < taken * Channels; ++i)
        PutLittleEndian(Audio.bytes.data() + at + BytesPerSample * i,
                        static_cast<uint16_t>(samples[i]), BytesPerSample);
    Audio.sampleBytes += taken * FrameBytes;
    if (taken < static_cast<uint32_t>(frames)) {
        // The file keeps what it could count; the run goes on without more.
        ReportFailure(Audio.path, "more sound than a WAV file can hold");
        Audio.full = true;
    }
    if (Audio.bytes.size() >= GatheredBytes) WriteBytes();
}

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
    int16_t mixed[2 * PassFrames];
    while (frames > 0) {
        int32_t count = frames < PassFrames ? static_cast<int32_t>(frames) : PassFrames;
        MixAudio(mixed, count);
        if (Audio.keeping) {
            TakeIntoFile(mixed, count);
            if (Audio.holding) Audio.kept.insert(Audio.kept.end(), mixed, mixed + 2 * count);
        }
        frames -= count;
    }
}

// The header's two sizes, for sampleBytes of samples.
bool SetSizes(uint32_t sampleBytes) {
    uint8_t size[4];
    PutLittleEndian(size, 36 + sampleBytes, 4);
    if (pwrite(Audio.file, size, 4, 4) != 4) return false;
    PutLittleEndian(size, sampleBytes, 4);
    return pwrite(Audio.file, size, 4, 40) == 4;
}

// Writes what waits and sets the sizes of what the file holds, after a failed write too, so
// that what was written reads as a WAV file.
bool Flush() {
    WriteBytes();
    if (Audio.written >= HeaderBytes) {
        uint64_t samples = (Audio.written - HeaderBytes) / FrameBytes * FrameBytes;
        if (!SetSizes(static_cast<uint32_t>(samples)) && !Audio.failed) WriteFailed(errno);
    }
    return !Audio.failed && !Audio.full;
}

void CloseFile(bool report) {
    if (Audio.file < 0) return;
    if (close(Audio.file) != 0 && report && !Audio.failed) WriteFailed(errno);
    Audio.file = -1;
}

}  // namespace

int32_t BackendOpenAudio() {
    Audio.open = true;
    Audio.mixedTo = HeadlessCounter();
    Audio.remainder = 0;
    return HeadlessAudioRate;
}

void BackendCatchUpAudio() { CatchUp(); }

void BackendCloseAudio() {
    HeadlessFlushAudio();
    CloseFile(true);
    Audio.keeping = false;  // the sound after this is the process's end
}

void ResetHeadlessAudio() {
    SoundMixer().StopAllVoices();
    CloseFile(false);
    bool open = Audio.open;  // the device's, which a reset does not close
    Audio = Output{};
    Audio.open = open;
    Audio.mixedTo = HeadlessCounter();
    ResetSoundCallCounts();
}

bool HeadlessSetAudioCapture(const char* path) {
    CatchUp();
    if (Audio.file >= 0) Flush();
    CloseFile(true);
    Audio.keeping = path != nullptr;
    Audio.path = path ? path : "";
    Audio.notMade = 0;
    Audio.failed = Audio.full = false;
    Audio.sampleBytes = 0;
    Audio.written = 0;
    Audio.bytes.clear();
    Audio.kept.clear();
    if (!path) return true;
    Audio.file = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    // The sizes are set in place at the end, so the file must be one that can be written at any
    // place.
    if (Audio.file < 0 || lseek(Audio.file, 0, SEEK_CUR) < 0) {
        Audio.notMade = errno;
        if (Audio.file >= 0) close(Audio.file);
        Audio.file = -1;
        ReportFailure(Audio.path, std::strerror(Audio.notMade));
        return false;
    }
    Audio.bytes.reserve(GatheredBytes + FrameBytes * PassFrames);
    Audio.bytes.assign(HeaderBytes, 0);
    uint8_t* header = Audio.bytes.data();
    std::memcpy(header, "RIFF", 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    PutLittleEndian(header + 16, 16, 4);
    PutLittleEndian(header + 20, 1, 2);  // PCM
    PutLittleEndian(header + 22, Channels, 2);
    PutLittleEndian(header + 24, HeadlessAudioRate, 4);
    PutLittleEndian(header + 28, HeadlessAudioRate * FrameBytes, 4);
    PutLittleEndian(header + 32, FrameBytes, 2);
    PutLittleEndian(header + 34, 8 * BytesPerSample, 2);
    std::memcpy(header + 36, "data", 4);
    return true;
}

bool HeadlessFlushAudio() {
    CatchUp();
    if (!Audio.keeping) return true;
    if (Audio.file < 0) {
        ReportFailure(Audio.path, std::strerror(Audio.notMade));
        return false;
    }
    return Flush();
}

void HeadlessHoldCapturedAudio(bool hold) {
    CatchUp();
    Audio.holding = hold;
    if (!hold) Audio.kept = {};
}

void HeadlessSetAudioFileLimit(uint32_t sampleBytes) {
    Audio.limit = sampleBytes < MostSampleBytes ? sampleBytes / FrameBytes * FrameBytes
                                                : MostSampleBytes;
}

std::vector<int16_t> HeadlessCapturedAudio() {
    CatchUp();
    return Audio.kept;
}

int32_t HeadlessSoundCallCount(const char* method) { return SoundCallCount(method); }

uint32_t HeadlessLastSoundBufferFlags() { return LastSoundBufferFlags(); }
