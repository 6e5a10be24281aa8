// The mixer's output stage: keeps the summed voices from ever reaching full scale, without a
// click and without delaying the output.
//
// While the gain is at unity, a frame whose samples stay within LimiterThreshold (-1 dBFS)
// passes exactly as summed. A frame beyond it brings the gain down towards what would take it
// back to the threshold, by at most a small step per frame, so that the gain ramps instead of
// jumping. The gain holds for LimiterHoldSeconds after the last such frame, so that it does not
// ripple with each cycle of a low boom, and then returns to unity with a time constant of
// LimiterReleaseSeconds, the last sixteenth of the way in a straight line so that it arrives
// (about a third of a second after a peak that needed -10 dB). What still goes past the
// threshold while the gain is on its way down is bent smoothly towards full scale and stays
// below it. Left and right share one gain, so the stereo picture stays where it is.
//
// Integer arithmetic throughout: the same sums give the same output on every machine.
#pragma once

#include <cstdint>

constexpr int32_t LimiterThreshold = 29204;  // -1 dBFS
constexpr int32_t LimiterUnity = 1 << 30;    // gains are fixed point with 30 fractional bits
constexpr double LimiterHoldSeconds = 0.02;
constexpr double LimiterReleaseSeconds = 0.1;
// The gain falls by at most this much per frame at 44100 Hz (unity to zero in 0.73 ms), by as
// much per second at other rates.
constexpr int32_t LimiterAttackStep44100 = LimiterUnity / 32;

class Limiter {
public:
    explicit Limiter(int32_t rate);

    // The frames per second that the hold, release and attack are measured in.
    void SetRate(int32_t rate);

    // Back to unity gain, nothing held.
    void Reset();

    // Turns frameCount summed stereo frames (left, right) into output samples.
    void Process(const int32_t* sum, int16_t* stereoFrames, int32_t frameCount);

    // The gain as it stands, LimiterUnity for none.
    int32_t Gain() const { return gain_; }

private:
    void Follow(int32_t peak);

    int32_t gain_ = LimiterUnity;
    int32_t held_ = 0;  // frames of the hold still to come
    int32_t holdFrames_ = 0;
    int32_t attackStep_ = 0;
    int32_t releaseRate_ = 0;  // the share of the way back to unity gone per frame, of LimiterUnity
};
