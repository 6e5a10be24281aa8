// Building blocks for the game's sounds (see synth.h).
#include "tools/make_assets/synth.h"

#include <cmath>

Track::Track(int rate, double seconds, bool looping)
    : rate_(rate), looping_(looping), left_(static_cast<size_t>(seconds * rate + 0.5), 0.0), right_(left_.size(), 0.0) {}

void Track::Add(int64_t n, double left, double right) {
    int64_t frames = Frames();
    if (n < 0 || n >= frames) {
        if (!looping_ || frames == 0) return;
        n %= frames;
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
    double atRelease = gate(held);
    return atRelease * Exp(-(t - held) / (release > 0.0 ? release : 1e-6));
}

void Filter::Set(double cutoff, double resonance, int rate) {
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
    return Out{v2, v1, input - k_ * v1 - v2};
}

void Smoother::Set(double cutoff, int rate) { k_ = 1.0 - Exp(-2.0 * Pi * cutoff / rate); }

double Smoother::Process(double input) {
    state_ += (input - state_) * k_;
    return state_;
}

void ApplyEcho(Track& track, double delaySeconds, double feedback, double wet) {
    int64_t frames = track.Frames();
    int64_t delay = track.FrameAt(delaySeconds);
    if (frames == 0 || delay <= 0) return;
    std::vector<double> dryL(static_cast<size_t>(frames)), dryR(static_cast<size_t>(frames));
    for (int64_t n = 0; n < frames; ++n) {
        dryL[static_cast<size_t>(n)] = track.Left(n);
        dryR[static_cast<size_t>(n)] = track.Right(n);
    }
    // The echo lines hold what goes round, one sample per frame of the track; a loop runs
    // through several times so that the echoes of its end have reached its start.
    std::vector<double> lineL(static_cast<size_t>(frames), 0.0), lineR(static_cast<size_t>(frames), 0.0);
    Smoother toneL, toneR;
    toneL.Set(3500.0, track.Rate());
    toneR.Set(3500.0, track.Rate());
    int passes = track.Looping() ? 8 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (int64_t n = 0; n < frames; ++n) {
            int64_t from = n - delay;
            double echoL = 0.0, echoR = 0.0;
            if (from >= 0 || (track.Looping() && pass > 0)) {
                size_t at = static_cast<size_t>((from % frames + frames) % frames);
                echoL = lineL[at];
                echoR = lineR[at];
            }
            size_t i = static_cast<size_t>(n);
            // Ping-pong: each repeat crosses to the other side, a little darker.
            lineL[i] = toneL.Process(dryL[i] + echoR * feedback);
            lineR[i] = toneR.Process(dryR[i] + echoL * feedback);
            if (pass == passes - 1) {
                track.Left(n) = dryL[i] + wet * echoL;
                track.Right(n) = dryR[i] + wet * echoR;
            }
        }
    }
}

void Normalise(Track& track, double peak) {
    double highest = 0.0;
    for (int64_t n = 0; n < track.Frames(); ++n) {
        highest = std::fmax(highest, std::fabs(track.Left(n)));
        highest = std::fmax(highest, std::fabs(track.Right(n)));
    }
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
        if (channels == 2) out.push_back(track.RightAt(n));
    }
    return out;
}

void MixInto(Track& target, const Track& source, double gain) {
    int64_t frames = source.Frames() < target.Frames() ? source.Frames() : target.Frames();
    for (int64_t n = 0; n < frames; ++n) target.Add(n, source.LeftAt(n) * gain, source.RightAt(n) * gain);
}
