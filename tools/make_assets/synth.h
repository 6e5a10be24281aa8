// Building blocks for the game's sounds: a mixing buffer, oscillators, noise, envelopes,
// filters and an echo.
//
// All arithmetic is plain + - * / on doubles and the portable sine and exponential, so every
// machine renders the same samples. A looping buffer wraps what is written past its end back to
// its start, which makes tunes join seamlessly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/portable_math.h"

// A stereo mixing buffer (mono sounds use the left channel only).
class Track {
public:
    Track(int rate, double seconds, bool looping);
    int Rate() const { return rate_; }
    int64_t Frames() const { return static_cast<int64_t>(left_.size()); }
    bool Looping() const { return looping_; }
    // Adds to frame n; past the end it wraps when looping and is dropped otherwise.
    void Add(int64_t n, double left, double right);
    void AddMono(int64_t n, double value) { Add(n, value, value); }
    double& Left(int64_t n) { return left_[static_cast<size_t>(n)]; }
    double& Right(int64_t n) { return right_[static_cast<size_t>(n)]; }
    double LeftAt(int64_t n) const { return left_[static_cast<size_t>(n)]; }
    double RightAt(int64_t n) const { return right_[static_cast<size_t>(n)]; }
    int64_t FrameAt(double seconds) const { return static_cast<int64_t>(seconds * rate_ + 0.5); }

private:
    int rate_;
    bool looping_;
    std::vector<double> left_, right_;
};

// Frequency in Hz of a MIDI note number (69 is A 440 Hz); fractions detune.
double NoteFrequency(double note);

// A phase that runs at a given frequency; waves read from it are band-limited where they jump.
class Oscillator {
public:
    explicit Oscillator(double phase = 0.0) : phase_(phase) {}
    // Advances by one sample of the given rate; returns the phase before the step, in [0, 1).
    double Step(double frequency, int rate);
    double Sine(double frequency, int rate) { return SineTurns(Step(frequency, rate)); }
    double Triangle(double frequency, int rate);
    double Saw(double frequency, int rate);
    double Pulse(double frequency, int rate, double width);

private:
    double phase_;
};

// White noise in -1..1 from a fixed seed.
class Noise {
public:
    explicit Noise(uint32_t seed) : random_(seed) {}
    double Next() { return random_.Unit() * 2.0 - 1.0; }

private:
    SeededRandom random_;
};

// Attack, decay, sustain and release, as a level at time t seconds after the note's start for a
// note held for `held` seconds. Decay and release fall exponentially.
struct Envelope {
    double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.1;
    double Level(double t, double held) const;
    // Seconds after the start when the note has died away.
    double Length(double held) const { return held + release * 6.0; }
};

// A resonant filter with low-pass, band-pass and high-pass outputs (state variable, trapezoidal).
class Filter {
public:
    // cutoff in Hz, resonance 0 (none) to nearly 1 (ringing).
    void Set(double cutoff, double resonance, int rate);
    struct Out {
        double low, band, high;
    };
    Out Process(double input);

private:
    double g_ = 0.0, k_ = 2.0, a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
    double s1_ = 0.0, s2_ = 0.0;
};

// A smoothing low-pass of one pole.
class Smoother {
public:
    void Set(double cutoff, int rate);
    double Process(double input);

private:
    double k_ = 1.0, state_ = 0.0;
};

// Stereo echo with feedback across the channels, each repeat a little darker; a sound comes
// back `repeats` times and then stops, so that the echo of a bar reaches no further than it
// should (a phrase played twice is then the same samples twice). A looping track is echoed as a
// loop, so the echoes of its end sound at its start.
void ApplyEcho(Track& track, double delaySeconds, double feedback, double wet, int repeats);

// Adds source, times gain, to target frame by frame.
void MixInto(Track& target, const Track& source, double gain);

// Scales the track so that its highest sample reaches peak (0..1).
void Normalise(Track& track, double peak);

// The track's samples, interleaved: one channel (the left) or two.
std::vector<double> Samples(const Track& track, int channels);
