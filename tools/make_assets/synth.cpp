// Building blocks for the game's sounds (see synth.h).
#include "tools/make_assets/synth.h"

#include <cmath>

// Rounds to the nearest frame just as FrameAt does, so lengths and positions agree. right_ takes
// its size from left_, which therefore has to stay declared first.
Track::Track(int rate, double seconds, bool looping)
    : rate_(rate), looping_(looping), left_(static_cast<size_t>(seconds * rate + 0.5), 0.0), right_(left_.size(), 0.0) {}

void Track::Add(int64_t n, double left, double right) {
    int64_t frames = Frames();
    if (n < 0 || n >= frames) {
        if (!looping_ || frames == 0) return;
        n %= frames;
        // The remainder keeps the sign in C++: in a loop of 100 frames, -1 stays -1 and becomes 99
        // here.
        if (n < 0) n += frames;
    }
    left_[static_cast<size_t>(n)] += left;
    right_[static_cast<size_t>(n)] += right;
}

double NoteFrequency(double note) { return 440.0 * Exp2((note - 69.0) / 12.0); }

namespace {

// The polynomial correction that smooths a jump of a band-limited wave at phase t for a phase
// step dt (PolyBLEP).
double Blep(double t, double dt) {
    // Acts only within one step of the jump: 0 at t = 1 - dt, rising to 1 just before the wrap,
    // then from -1 back to 0 at t = dt. Subtracted from a saw, it makes both sides of the drop
    // meet at 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

double Oscillator::Step(double frequency, int rate) {
    double before = phase_;
    phase_ += frequency / rate;
    // Keeps the phase in [0, 1), which Blep and the wave shapes rely on.
    phase_ -= std::floor(phase_);
    return before;
}

double Oscillator::Triangle(double frequency, int rate) {
    double t = Step(frequency, rate);
    return t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t;
}

double Oscillator::Saw(double frequency, int rate) {
    double dt = frequency / rate;
    double t = Step(frequency, rate);
    return 2.0 * t - 1.0 - Blep(t, dt);
}

// The wave jumps up at phase 0 and down at `width`, so the correction is added for the first and
// subtracted for the second, with the phase shifted to put `width` at 0. A width of 0.25 averages
// -0.5, which the last line removes.
double Oscillator::Pulse(double frequency, int rate, double width) {
    double dt = frequency / rate;
    double t = Step(frequency, rate);
    double value = t < width ? 1.0 : -1.0;
    value += Blep(t, dt);
    double shifted = t + (1.0 - width);
    shifted -= std::floor(shifted);
    value -= Blep(shifted, dt);
    return value - (2.0 * width - 1.0);  // a pulse that is not square carries a constant offset
}

double Envelope::Level(double t, double held) const {
    if (t < 0.0) return 0.0;
    auto gate = [&](double time) {
        if (time < attack) return time / attack;
        double fall = (time - attack) / (decay > 0.0 ? decay : 1e-6);
        return sustain + (1.0 - sustain) * Exp(-fall * 3.0);
    };
    if (t < held) return gate(t);
    // The release starts from the level reached at that moment, so a note let go halfway through
    // its attack fades from 0.5 without a click. After the six releases of Length, about 0.0025 of
    // it is left.
    double atRelease = gate(held);
    return atRelease * Exp(-(t - held) / (release > 0.0 ? release : 1e-6));
}

void Filter::Set(double cutoff, double resonance, int rate) {
    // The tangent below grows without bound towards half the rate, so the cutoff stops short of
    // it: 19845 Hz at 44100. The filter's state is left alone, so the cutoff can be swept while
    // sound runs through.
    double limit = rate * 0.45;
    if (cutoff > limit) cutoff = limit;
    if (cutoff < 10.0) cutoff = 10.0;
    double x = Pi * cutoff / rate;
    g_ = SineTurns(x / (2.0 * Pi)) / CosineTurns(x / (2.0 * Pi));  // tan
    k_ = 2.0 - 2.0 * Clamp(resonance, 0.0, 0.98);
    a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
    a2_ = g_ * a1_;
    a3_ = g_ * a2_;
}

Filter::Out Filter::Process(double input) {
    double v3 = input - s2_;
    double v1 = a1_ * s1_ + a2_ * v3;
    double v2 = s2_ + a2_ * s1_ + a3_ * v3;
    s1_ = 2.0 * v1 - s1_;
    s2_ = 2.0 * v2 - s2_;
    // High is what remains of the input, so low + k_ * band + high always gives the input back.
    return Out{v2, v1, input - k_ * v1 - v2};
}

// k_ is the share of the remaining distance covered per sample: about 0.39 for 3500 Hz at a rate
// of 44100.
void Smoother::Set(double cutoff, int rate) { k_ = 1.0 - Exp(-2.0 * Pi * cutoff / rate); }

double Smoother::Process(double input) {
    state_ += (input - state_) * k_;
    return state_;
}

void ApplyEcho(Track& track, double delaySeconds, double feedback, double wet, int repeats) {
    int64_t frames = track.Frames();
    int64_t delay = track.FrameAt(delaySeconds);
    if (frames == 0 || delay <= 0 || repeats <= 0) return;
    size_t size = static_cast<size_t>(frames);
    // Each generation is the one before it, a delay later, crossed to the other side (ping-pong)
    // and a little darker; the first is the dry sound. The echo heard is the sum of the
    // generations, so a sound comes back exactly `repeats` times and then is gone.
    std::vector<double> genL(size), genR(size), echoL(size, 0.0), echoR(size, 0.0);
    for (size_t i = 0; i < size; ++i) {
        genL[i] = track.Left(static_cast<int64_t>(i));
        genR[i] = track.Right(static_cast<int64_t>(i));
    }
    auto delayed = [&](const std::vector<double>& line, int64_t n) {
        int64_t from = n - delay;
        if (from < 0) {
            if (!track.Looping()) return 0.0;
            // Handles delays longer than the loop too: with 100 frames, -250 becomes -50 and then
            // 50.
            from = (from % frames + frames) % frames;
        }
        return line[static_cast<size_t>(from)];
    };
    // A loop is smoothed once around before the pass that counts, so that its start follows on
    // from its end.
    int passes = track.Looping() ? 2 : 1;
    for (int r = 0; r < repeats; ++r) {
        // Fresh filters for each generation; its input has already been through the earlier ones,
        // so every repeat loses more treble.
        Smoother toneL, toneR;
        toneL.Set(3500.0, track.Rate());
        toneR.Set(3500.0, track.Rate());
        std::vector<double> nextL(size), nextR(size);
        double gain = r == 0 ? 1.0 : feedback;
        for (int pass = 0; pass < passes; ++pass)
            for (int64_t n = 0; n < frames; ++n) {
                size_t i = static_cast<size_t>(n);
                // The first echo stays on its own side and later ones cross over, so a sound on
                // the left returns left, right, left. With feedback 0.5 and wet 0.4 the repeats
                // have gains of 0.4, 0.2 and 0.1, before the darkening.
                nextL[i] = toneL.Process(delayed(r == 0 ? genL : genR, n) * gain);
                nextR[i] = toneR.Process(delayed(r == 0 ? genR : genL, n) * gain);
            }
        for (size_t i = 0; i < size; ++i) {
            echoL[i] += nextL[i];
            echoR[i] += nextR[i];
        }
        genL.swap(nextL);
        genR.swap(nextR);
    }
    for (int64_t n = 0; n < frames; ++n) {
        size_t i = static_cast<size_t>(n);
        track.Left(n) += wet * echoL[i];
        track.Right(n) += wet * echoR[i];
    }
}

void Normalise(Track& track, double peak) {
    double highest = 0.0;
    for (int64_t n = 0; n < track.Frames(); ++n) {
        highest = std::fmax(highest, std::fabs(track.Left(n)));
        highest = std::fmax(highest, std::fabs(track.Right(n)));
    }
    // A silent track stays as it is, since there is nothing to divide by. Otherwise one factor
    // serves both channels, which keeps the stereo balance.
    if (highest <= 0.0) return;
    double k = peak / highest;
    for (int64_t n = 0; n < track.Frames(); ++n) {
        track.Left(n) *= k;
        track.Right(n) *= k;
    }
}

std::vector<double> Samples(const Track& track, int channels) {
    std::vector<double> out;
    out.reserve(static_cast<size_t>(track.Frames() * channels));
    for (int64_t n = 0; n < track.Frames(); ++n) {
        out.push_back(track.LeftAt(n));
        // Any channel count other than 2 yields the left channel alone.
        if (channels == 2) out.push_back(track.RightAt(n));
    }
    return out;
}

void MixInto(Track& target, const Track& source, double gain) {
    // Stops at the shorter track, so a long source is cut off rather than wrapped, even into a
    // looping target. Frames are paired by number without resampling, so both tracks need the same
    // rate.
    int64_t frames = source.Frames() < target.Frames() ? source.Frames() : target.Frames();
    for (int64_t n = 0; n < frames; ++n) target.Add(n, source.LeftAt(n) * gain, source.RightAt(n) * gain);
}
