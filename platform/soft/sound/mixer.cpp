/*
 * Produces output in passes: playing voices are resampled and added into a buffer on the stack,
 * the fade-outs of silenced voices are added to it, the limiter turns the sums into samples, and
 * the pause fade scales those. Except in StopAllVoices, a voice falls silent through Silence,
 * which copies its last output into a separate tail, so the voice can be moved, restarted or freed
 * at once. The private helpers expect the caller to hold the lock, which is not recursive. The
 * free functions at the end work on one shared mixer.
 */
#include "platform/soft/sound/mixer.h"

#include <algorithm>
#include <new>

namespace {

// Frames mixed per pass: the sums of one pass live on the stack.
constexpr int32_t PassFrames = 256;

// The ratio in 32.32 fixed point: 22050 Hz into 44100 Hz gives 0x80000000, half a source frame per
// output frame.
uint64_t StepFor(int32_t sourceRate, int32_t outputRate) {
    return (static_cast<uint64_t>(sourceRate) << 32) / static_cast<uint64_t>(outputRate);
}

}  // namespace

Mixer::Mixer(int32_t outputRate)
    : rate_(outputRate > 0 ? outputRate : 44100), limiter_(rate_) {
    // Tails are pushed during a mix, so room for 64 keeps it from allocating in the common case.
    tails_.reserve(64);
}

int32_t Mixer::Rate() {
    std::lock_guard<std::mutex> guard(lock_);
    return rate_;
}

void Mixer::SetRate(int32_t outputRate) {
    if (outputRate <= 0) return;
    std::lock_guard<std::mutex> guard(lock_);
    rate_ = outputRate;
    limiter_.SetRate(rate_);
    // Only the steps depend on the output rate; positions count source frames and stay valid.
    for (auto& voice : voices_) voice->step = StepFor(voice->sourceRate, rate_);
}

MixVoice* Mixer::AddVoice(int32_t sourceRate, int32_t channels, int32_t frames) {
    if (sourceRate <= 0 || (channels != 1 && channels != 2) || frames <= 0) return nullptr;
    auto voice = std::unique_ptr<MixVoice>(new (std::nothrow) MixVoice{});
    if (!voice) return nullptr;
    voice->samples.reset(new (std::nothrow) int16_t[size_t(frames) * size_t(channels)]());
    if (!voice->samples) return nullptr;
    voice->frames = frames;
    voice->channels = channels;
    voice->sourceRate = sourceRate;
    // The voice and its samples are allocated before the lock is taken, so a mix need not wait for
    // that; rate_ must be read under it.
    std::lock_guard<std::mutex> guard(lock_);
    voice->step = StepFor(sourceRate, rate_);
    voices_.push_back(std::move(voice));
    // The address stays valid while the vector grows, because the vector holds pointers, and ends
    // with RemoveVoice.
    return voices_.back().get();
}

void Mixer::RemoveVoice(MixVoice* voice) {
    std::lock_guard<std::mutex> guard(lock_);
    auto found = std::find_if(voices_.begin(), voices_.end(),
                              [voice](const auto& held) { return held.get() == voice; });
    if (found == voices_.end()) return;
    Silence(**found);
    voices_.erase(found);
}

void Mixer::FillVoice(MixVoice* voice, const uint8_t* data, int32_t bitsPerSample) {
    std::lock_guard<std::mutex> guard(lock_);
    size_t count = size_t(voice->frames) * size_t(voice->channels);
    int16_t* samples = voice->samples.get();
    // 8-bit samples are centred on 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
    if (bitsPerSample == 8) {
        for (size_t i = 0; i < count; ++i)
            samples[i] = static_cast<int16_t>((int32_t{data[i]} - 128) * 256);
    } else {
        for (size_t i = 0; i < count; ++i)
            samples[i] = static_cast<int16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
}

void Mixer::PlayVoice(MixVoice* voice, bool looping) {
    std::lock_guard<std::mutex> guard(lock_);
    voice->looping = looping;
    if (voice->playing) return;
    voice->playing = true;
    voice->rampDone = 0;
}

void Mixer::StopVoice(MixVoice* voice) {
    std::lock_guard<std::mutex> guard(lock_);
    Silence(*voice);
}

void Mixer::SetVoicePosition(MixVoice* voice, int32_t frame) {
    std::lock_guard<std::mutex> guard(lock_);
    // A negative frame counts as 0. A frame at or past the end is accepted: the next mix wraps it
    // if looping and otherwise ends the voice.
    voice->position = static_cast<uint64_t>(std::max(frame, 0)) << 32;
    if (!voice->playing) return;
    // A jump is an end here and a start there.
    Silence(*voice);
    // Silence has cleared playing and the ramp, so setting this again makes the voice fade in from
    // its new position.
    voice->playing = true;
}

void Mixer::StopAllVoices() {
    std::lock_guard<std::mutex> guard(lock_);
    for (auto& voice : voices_) {
        voice->playing = false;
        voice->rampDone = 0;
        voice->lastLeft = voice->lastRight = 0;
    }
    tails_.clear();
    limiter_.Reset();
}

void Mixer::Mix(int16_t* stereoFrames, int32_t frameCount) {
    std::lock_guard<std::mutex> guard(lock_);
    int32_t sum[2 * PassFrames];
    while (frameCount > 0) {
        // Once the fade has reached zero the voices are not mixed, which is what holds their
        // positions.
        if (paused_ && pauseGain_ == 0) {
            std::fill(stereoFrames, stereoFrames + 2 * frameCount, int16_t{0});
            return;
        }
        int32_t frames = std::min(frameCount, PassFrames);
        std::fill(sum, sum + 2 * frames, 0);
        for (auto& voice : voices_)
            if (voice->playing) MixVoiceInto(*voice, sum, frames);
        MixTailsInto(sum, frames);
        limiter_.Process(sum, stereoFrames, frames);
        if (paused_ || pauseGain_ < MixRampFrames) {
            for (int32_t i = 0; i < 2 * frames; i += 2) {
                // Moves one step per frame: a pause from full gain scales the first frame by 63/64
                // and the 64th by 0.
                pauseGain_ = std::clamp(pauseGain_ + (paused_ ? -1 : 1), 0, MixRampFrames);
                stereoFrames[i] = static_cast<int16_t>(stereoFrames[i] * pauseGain_ / MixRampFrames);
                stereoFrames[i + 1] =
                    static_cast<int16_t>(stereoFrames[i + 1] * pauseGain_ / MixRampFrames);
            }
        }
        stereoFrames += 2 * frames;
        frameCount -= frames;
    }
}

void Mixer::SetPaused(bool paused) {
    std::lock_guard<std::mutex> guard(lock_);
    paused_ = paused;
}

// The voice falls silent: what it gave last fades out on its own.
void Mixer::Silence(MixVoice& voice, int32_t delay) {
    // The last output includes the fade-in so far, so a voice stopped halfway through it fades
    // from the level really heard. One that ended on zero needs no tail.
    if (voice.lastLeft != 0 || voice.lastRight != 0)
        tails_.push_back({voice.lastLeft, voice.lastRight, 0, delay});
    voice.playing = false;
    voice.rampDone = 0;
    voice.lastLeft = voice.lastRight = 0;
}

void Mixer::MixVoiceInto(MixVoice& voice, int32_t* sum, int32_t frameCount) {
    const int16_t* samples = voice.samples.get();
    const uint32_t frames = static_cast<uint32_t>(voice.frames);
    const uint64_t end = uint64_t{frames} << 32;
    for (int32_t i = 0; i < frameCount; ++i) {
        if (voice.position >= end) {
            if (!voice.looping) {
                // Played to its end: the next Play starts it from the beginning.
                voice.position = 0;
                // Tails are mixed after the voices of the same pass, so the delay i starts this
                // one on the first frame the voice no longer fills.
                Silence(voice, i);
                return;
            }
            // The remainder keeps the fraction, so a loop does not drift, and it also holds when a
            // step spans more than the whole sound.
            voice.position %= end;
        }
        uint32_t index = static_cast<uint32_t>(voice.position >> 32);
        // The upper 16 bits of the fraction, in 64 bits because a sample difference of up to 65535
        // times this would overflow 32.
        int64_t fraction = static_cast<int64_t>((voice.position >> 16) & 0xFFFF);
        // A loop interpolates into its start; a sound played once holds its last frame.
        uint32_t next = index + 1 < frames ? index + 1 : (voice.looping ? 0 : index);
        int32_t left, right;
        if (voice.channels == 1) {
            int32_t a = samples[index], b = samples[next];
            left = right = a + static_cast<int32_t>(((b - a) * fraction) >> 16);
        } else {
            int32_t a = samples[2 * index], b = samples[2 * next];
            left = a + static_cast<int32_t>(((b - a) * fraction) >> 16);
            a = samples[2 * index + 1];
            b = samples[2 * next + 1];
            right = a + static_cast<int32_t>(((b - a) * fraction) >> 16);
        }
        if (voice.rampDone < MixRampFrames) {
            ++voice.rampDone;
            left = left * voice.rampDone / MixRampFrames;
            right = right * voice.rampDone / MixRampFrames;
        }
        sum[2 * i] += left;
        sum[2 * i + 1] += right;
        voice.lastLeft = left;
        voice.lastRight = right;
        voice.position += voice.step;
    }
}

void Mixer::MixTailsInto(int32_t* sum, int32_t frameCount) {
    for (Tail& tail : tails_) {
        // Frames to skip in this pass: a delay of 100 in a pass of 256 starts the fade at frame
        // 100 and leaves no delay for the next pass.
        int32_t i = std::min(tail.delay, frameCount);
        tail.delay -= i;
        for (; i < frameCount && tail.done < MixRampFrames - 1; ++i) {
            ++tail.done;
            // Runs from 63/64 down to 1/64. The step to zero would add nothing, so a tail is
            // finished after 63 frames.
            int32_t gain = MixRampFrames - tail.done;
            sum[2 * i] += tail.left * gain / MixRampFrames;
            sum[2 * i + 1] += tail.right * gain / MixRampFrames;
        }
    }
    std::erase_if(tails_, [](const Tail& tail) { return tail.done >= MixRampFrames - 1; });
}

Mixer& SoundMixer() {
    // Built on the first call; 44100 holds until SetRate is told the real rate.
    static Mixer mixer(44100);
    return mixer;
}

void MixAudio(int16_t* stereoFrames, int32_t frameCount) { SoundMixer().Mix(stereoFrames, frameCount); }

void SetMixRate(int32_t framesPerSecond) { SoundMixer().SetRate(framesPerSecond); }
