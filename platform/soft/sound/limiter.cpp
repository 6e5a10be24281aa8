#include "platform/soft/sound/limiter.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Room between the threshold and full scale for what the bend lets through.
constexpr int64_t BendRoom = 32767 - LimiterThreshold;

constexpr int GainBits = 30;
static_assert(LimiterUnity == 1 << GainBits);

// Beyond the threshold the curve rises with slope 1 and flattens towards full scale, which it
// never reaches: over * room / (over + room) stays below room.
int16_t Bend(int64_t value) {
    int64_t magnitude = value < 0 ? -value : value;
    if (magnitude > LimiterThreshold) {
        int64_t over = magnitude - LimiterThreshold;
        magnitude = LimiterThreshold + over * BendRoom / (over + BendRoom);
    }
    return static_cast<int16_t>(value < 0 ? -magnitude : magnitude);
}

}  // namespace

Limiter::Limiter(int32_t rate) { SetRate(rate); }

void Limiter::SetRate(int32_t rate) {
    if (rate <= 0) return;
    holdFrames_ = static_cast<int32_t>(LimiterHoldSeconds * rate + 0.5);
    attackStep_ = std::max(1, static_cast<int32_t>(int64_t{LimiterAttackStep44100} * 44100 / rate));
    releaseRate_ =
        std::max(1, static_cast<int32_t>(LimiterUnity / (LimiterReleaseSeconds * rate) + 0.5));
}

void Limiter::Reset() {
    gain_ = LimiterUnity;
    held_ = 0;
}

// Moves the gain one frame on, for a frame whose louder side is peak.
void Limiter::Follow(int32_t peak) {
    if (peak > LimiterThreshold) {
        // Only a frame that the gain as it stands would take past the threshold lowers it.
        if (int64_t{peak} * gain_ > int64_t{LimiterThreshold} << GainBits) {
            auto needed = static_cast<int32_t>((int64_t{LimiterThreshold} << GainBits) / peak);
            gain_ = std::max(needed, gain_ - attackStep_);
        }
        held_ = holdFrames_;
    } else if (held_ > 0) {
        --held_;
    } else if (gain_ < LimiterUnity) {
        // Back towards unity by a share of the way, and the last sixteenth of it at the speed
        // it had there, so that it arrives.
        int32_t rest = LimiterUnity - gain_;
        auto rise = static_cast<int32_t>(std::max(int64_t{rest} * releaseRate_ >> GainBits,
                                                  int64_t{releaseRate_ >> 4}));
        gain_ = rise >= rest ? LimiterUnity : gain_ + rise;
    }
}

void Limiter::Process(const int32_t* sum, int16_t* stereoFrames, int32_t frameCount) {
    const int32_t count = 2 * frameCount;
    if (gain_ == LimiterUnity) {
        // The usual case, in two plain loops that the compiler vectorises: nothing to do.
        int32_t loudest = 0;
        for (int32_t i = 0; i < count; ++i) loudest = std::max(loudest, std::abs(sum[i]));
        if (loudest <= LimiterThreshold) {
            for (int32_t i = 0; i < count; ++i) stereoFrames[i] = static_cast<int16_t>(sum[i]);
            return;
        }
    }
    for (int32_t i = 0; i < count; i += 2) {
        int32_t left = sum[i], right = sum[i + 1];
        int32_t peak = std::max(std::abs(left), std::abs(right));
        if (gain_ == LimiterUnity && peak <= LimiterThreshold) {
            stereoFrames[i] = static_cast<int16_t>(left);
            stereoFrames[i + 1] = static_cast<int16_t>(right);
            continue;
        }
        Follow(peak);
        // Division truncates towards zero, so the gain never makes a sample louder.
        stereoFrames[i] = Bend(int64_t{left} * gain_ / LimiterUnity);
        stereoFrames[i + 1] = Bend(int64_t{right} * gain_ / LimiterUnity);
    }
}
