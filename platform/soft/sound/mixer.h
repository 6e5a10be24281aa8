// The software mixer: any number of voices, each one whole sound in memory, resampled by
// linear interpolation to the output rate, summed, and brought into 16-bit stereo frames by the
// output limiter (platform/soft/sound/limiter.h), which keeps loud sums below full scale.
//
// To keep starts and ends free of clicks, a voice that starts playing fades in over its first
// MixRampFrames output frames, and a voice that falls silent (its end, a stop, a jump, its
// removal) leaves its last output value behind, fading linearly to zero over as many frames.
// Every other output frame is the exact sum of the voices' samples, as long as the sums stay
// within the limiter's threshold (-1 dBFS) and it has no gain reduction left to give back.
//
// A mixer may be shared with the backend's audio thread: every member takes the mixer's lock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/backend_calls.h"
#include "platform/soft/sound/limiter.h"

constexpr int32_t MixRampFrames = 64;

struct MixVoice {
    std::unique_ptr<int16_t[]> samples;  // frames × channels, interleaved
    int32_t frames;
    int32_t channels;  // 1 or 2
    int32_t sourceRate;
    uint64_t position;  // in source frames, 32.32 fixed point
    uint64_t step;      // source frames per output frame, 32.32 fixed point
    bool playing;
    bool looping;
    int32_t rampDone;  // output frames of the fade-in done
    int32_t lastLeft;  // what the voice gave to the last output frame
    int32_t lastRight;
};

class Mixer {
public:
    explicit Mixer(int32_t outputRate);

    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Output frames per second.
    int32_t Rate();

    // Changes the output rate (a reopened output); playing voices keep their positions.
    void SetRate(int32_t outputRate);

    // A silent, stopped voice of frames frames (1 or more) at sourceRate; null when the memory
    // cannot be had.
    MixVoice* AddVoice(int32_t sourceRate, int32_t channels, int32_t frames);

    // Removes the voice; if it was sounding, its fade-out still plays.
    void RemoveVoice(MixVoice* voice);

    // Replaces the voice's samples with frames × channels samples from data: 8-bit unsigned,
    // or 16-bit signed little-endian.
    void FillVoice(MixVoice* voice, const uint8_t* data, int32_t bitsPerSample);

    // Starts the voice from its position with a fade-in; on a playing voice only sets looping.
    void PlayVoice(MixVoice* voice, bool looping);

    // Stops the voice where it is, with a fade-out.
    void StopVoice(MixVoice* voice);

    // Moves the voice to a source frame; a playing voice fades out there and in here.
    void SetVoicePosition(MixVoice* voice, int32_t frame);

    // Silences everything at once, fades included; the limiter goes back to unity gain.
    void StopAllVoices();

    // Mixes the next frameCount stereo frames (left, right) into stereoFrames.
    void Mix(int16_t* stereoFrames, int32_t frameCount);

    // Paused, the output fades out over MixRampFrames frames and then stays silent, the voices
    // held where they are; resumed, they go on from there and fade in as long.
    void SetPaused(bool paused);

private:
    struct Tail {
        int32_t left;
        int32_t right;
        int32_t done;   // frames of the fade-out done
        int32_t delay;  // frames of the current pass before it begins
    };

    void Silence(MixVoice& voice, int32_t delay = 0);
    void MixVoiceInto(MixVoice& voice, int32_t* sum, int32_t frameCount);
    void MixTailsInto(int32_t* sum, int32_t frameCount);

    std::mutex lock_;
    int32_t rate_;
    Limiter limiter_;
    std::vector<std::unique_ptr<MixVoice>> voices_;
    std::vector<Tail> tails_;
    bool paused_ = false;
    int32_t pauseGain_ = MixRampFrames;  // MixRampFrames: full, 0: silent
};

// The mixer behind the sound device, at the rate the backend's output opened with.
Mixer& SoundMixer();

// MixAudio, the backends' one pull, and SetMixRate are declared with what the backends may
// call (platform/backend_calls.h).
