// The game's tunes and sound effects (see sounds.h).
//
// The tunes are written out as notes: the intro is a slow, starry four bars in A minor that
// swell towards the title; the menu tune is eight bars of driving arcade pop over the chords
// Am F C G Am F C E, two phrases of which the second restates the first and turns in its last
// bar to lead back into the first. Instruments are small synth voices rendered note by note
// into looping tracks.
#include "tools/make_assets/sounds.h"

#include <cmath>

#include "tools/make_assets/synth.h"

namespace {

struct Voice {
    double start;     // seconds
    double held;      // seconds the key is down
    double note;      // MIDI note number
    double velocity;  // 0..1
    double pan;       // -1 left .. 1 right
};

void Put(Track& track, int64_t n, double value, double pan) {
    // Constant-power-ish panning without a square root: left and right gains sum to about 1.4.
    double right = 0.5 + 0.5 * pan;
    double left = 1.0 - right;
    track.Add(n, value * (0.3 + 0.9 * left), value * (0.3 + 0.9 * right));
}

// A bright pulse lead with a little vibrato that sets in after the attack.
void PlayLead(Track& track, const Voice& v) {
    Envelope env{0.01, 0.18, 0.65, 0.12};
    Oscillator a, b(0.3), lfo;
    Filter filter;
    int rate = track.Rate();
    int64_t n0 = track.FrameAt(v.start);
    int64_t length = track.FrameAt(env.Length(v.held));
    double base = NoteFrequency(v.note);
    for (int64_t i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / rate;
        double depth = 0.12 * SmoothStep(0.12, 0.35, t);
        double f = base * Exp2(depth * lfo.Sine(5.5, rate) / 12.0);
        double level = env.Level(t, v.held);
        filter.Set(900.0 + 2600.0 * level, 0.25, rate);
        double raw = 0.6 * a.Pulse(f, rate, 0.32) + 0.4 * b.Saw(f * 1.004, rate);
        Put(track, n0 + i, filter.Process(raw).low * level * v.velocity, v.pan);
    }
}

// A punchy bass: saw plus a sine an octave below, its filter snapping shut after each note.
void PlayBass(Track& track, const Voice& v) {
    Envelope env{0.003, 0.12, 0.55, 0.05};
    Oscillator saw, sub;
    Filter filter;
    int rate = track.Rate();
    int64_t n0 = track.FrameAt(v.start);
    int64_t length = track.FrameAt(env.Length(v.held));
    double f = NoteFrequency(v.note);
    for (int64_t i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / rate;
        filter.Set(220.0 + 1800.0 * Exp(-t / 0.07), 0.4, rate);
        double raw = 0.7 * saw.Saw(f, rate) + 0.6 * sub.Sine(f * 0.5, rate);
        Put(track, n0 + i, filter.Process(raw).low * env.Level(t, v.held) * v.velocity, v.pan);
    }
}

// A soft pad: three detuned saws spread across the stereo field through a gentle low-pass; it
// rings for six times `release` after the key is let go.
void PlayPad(Track& track, const Voice& v, double brightness, double release) {
    Envelope env{0.5, 1.2, 0.8, release};
    Oscillator osc[3] = {Oscillator(0.0), Oscillator(0.33), Oscillator(0.67)};
    Filter filter[3];
    int rate = track.Rate();
    for (Filter& f : filter) f.Set(brightness, 0.1, rate);
    int64_t n0 = track.FrameAt(v.start);
    int64_t length = track.FrameAt(env.Length(v.held));
    double f = NoteFrequency(v.note);
    static const double detune[3] = {-0.09, 0.0, 0.08};
    static const double spread[3] = {-0.8, 0.0, 0.8};
    for (int64_t i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / rate;
        double level = env.Level(t, v.held) * v.velocity / 3.0;
        for (int k = 0; k < 3; ++k) {
            double raw = osc[k].Saw(f * Exp2(detune[k] / 12.0), rate);
            Put(track, n0 + i, filter[k].Process(raw).low * level, Clamp(v.pan + spread[k], -1.0, 1.0));
        }
    }
}

// A plucked string (a burst of noise circling in a damped delay line).
void PlayPluck(Track& track, const Voice& v, uint32_t seed) {
    int rate = track.Rate();
    double f = NoteFrequency(v.note);
    int period = static_cast<int>(rate / f + 0.5);
    if (period < 2) period = 2;
    std::vector<double> line(static_cast<size_t>(period));
    Noise noise(seed);
    Smoother soft;
    soft.Set(f * 6.0, rate);
    for (double& s : line) s = soft.Process(noise.Next());
    int64_t n0 = track.FrameAt(v.start);
    int64_t length = track.FrameAt(v.held + 0.6);
    double damp = 0.996;
    double previous = 0.0;
    for (int64_t i = 0; i < length; ++i) {
        size_t at = static_cast<size_t>(i % period);
        double current = line[at];
        // Past the key's release the string is damped quickly.
        double release = i > track.FrameAt(v.held) ? 0.97 : damp;
        line[at] = (current + previous) * 0.5 * release;
        previous = current;
        double fadeIn = i < 16 ? i / 16.0 : 1.0;
        Put(track, n0 + i, current * v.velocity * fadeIn, v.pan);
    }
}

// A glassy bell: frequency modulation with an inharmonic ratio and a falling index.
void PlayBell(Track& track, const Voice& v) {
    int rate = track.Rate();
    double f = NoteFrequency(v.note);
    Oscillator carrier, modulator;
    int64_t n0 = track.FrameAt(v.start);
    double decay = v.held;
    int64_t length = track.FrameAt(decay * 5.0);
    for (int64_t i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / rate;
        double index = 0.3 + 2.2 * Exp(-t / 0.25);
        double mod = modulator.Sine(f * 3.5, rate) * index;
        double phase = carrier.Step(f, rate);
        double level = (t < 0.002 ? t / 0.002 : 1.0) * Exp(-t / decay);
        Put(track, n0 + i, SineTurns(phase + mod / (2.0 * Pi)) * level * v.velocity, v.pan);
    }
}

// A short fade-in over the first seconds of a hit, so that noise does not start with a click.
double Onset(double t, double seconds) { return t < seconds ? t / seconds : 1.0; }

void PlayKick(Track& track, double start, double velocity) {
    int rate = track.Rate();
    Oscillator body;
    Noise click(7);
    int64_t n0 = track.FrameAt(start);
    int64_t length = track.FrameAt(0.4);
    for (int64_t i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / rate;
        double f = 46.0 + 120.0 * Exp(-t / 0.032);
        double value = body.Sine(f, rate) * Exp(-t / 0.22) * (t < 0.002 ? t / 0.002 : 1.0);
        value += click.Next() * Exp(-t / 0.003) * 0.3 * Onset(t, 0.0008);
        Put(track, n0 + i, SoftClip(value * 1.4) * velocity, 0.0);
    }
}

void PlaySnare(Track& track, double start, double velocity, uint32_t seed) {
    int rate = track.Rate();
    Oscillator tone;
    Noise noise(seed);
    Filter band;
    band.Set(2200.0, 0.3, rate);
    int64_t n0 = track.FrameAt(start);
    int64_t length = track.FrameAt(0.3);
    for (int64_t i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / rate;
        Filter::Out o = band.Process(noise.Next());
        double value = (o.band * 1.6 + o.high * 0.5) * Exp(-t / 0.09) + tone.Sine(185.0, rate) * Exp(-t / 0.04) * 0.7;
        Put(track, n0 + i, value * velocity * Onset(t, 0.001), 0.1);
    }
}

void PlayHat(Track& track, double start, double velocity, double decay, uint32_t seed) {
    int rate = track.Rate();
    Noise noise(seed);
    Filter high;
    high.Set(7000.0, 0.2, rate);
    int64_t n0 = track.FrameAt(start);
    int64_t length = track.FrameAt(decay * 6.0);
    for (int64_t i = 0; i < length; ++i) {
        double t = static_cast<double>(i) / rate;
        Put(track, n0 + i, high.Process(noise.Next()).high * Exp(-t / decay) * velocity * Onset(t, 0.0007), -0.25);
    }
}

// A rising swell of filtered noise.
void PlayRiser(Track& track, double start, double length, double velocity) {
    int rate = track.Rate();
    Noise noise(31);
    Filter band;
    int64_t n0 = track.FrameAt(start);
    int64_t frames = track.FrameAt(length);
    for (int64_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / frames;
        band.Set(300.0 + 5000.0 * t * t, 0.5, rate);
        double level = t * t * (1.0 - SmoothStep(0.92, 1.0, t));
        double pan = SineTurns(t * 1.5) * 0.6;
        Put(track, n0 + i, band.Process(noise.Next()).band * level * velocity, pan);
    }
}

struct Chord {
    double bass;
    double tones[4];
    int count;
};

SoundClip Finish(const Track& track, int channels, int bits, const char* title, bool loops) {
    SoundClip clip;
    clip.samples = Samples(track, channels);
    clip.format = WaveFormat{track.Rate(), channels, bits};
    if (title) clip.title = title;
    clip.loops = loops;
    return clip;
}

// A one-shot of the given length whose value at time t is produced by fn, already shaped.
template <class Fn>
Track Render(int rate, double seconds, Fn fn) {
    Track track(rate, seconds, false);
    for (int64_t i = 0; i < track.Frames(); ++i) track.AddMono(i, fn(static_cast<double>(i) / rate));
    return track;
}

// Fades the last seconds of a one-shot to silence, so that it never ends in a click.
void FadeTail(Track& track, double seconds) {
    int64_t frames = track.FrameAt(seconds);
    for (int64_t i = 0; i < frames && i < track.Frames(); ++i) {
        int64_t n = track.Frames() - 1 - i;
        double k = static_cast<double>(i) / frames;
        track.Left(n) *= k;
        track.Right(n) *= k;
    }
}

}  // namespace

SoundClip MakeIntroTune() {
    const int rate = 22050;
    const double beat = 0.6;  // 100 beats per minute
    const double bar = 4 * beat;
    Track dry(rate, 4 * bar, true), wet(rate, 4 * bar, true);
    static const Chord chords[4] = {{33, {57, 60, 64, 71}, 4},   // A minor with the ninth
                                    {29, {53, 57, 60, 64}, 4},   // F major seventh
                                    {26, {50, 53, 57, 60}, 4},   // D minor seventh
                                    {28, {52, 57, 59, 64}, 4}};  // E with the fourth, resolving
    for (int b = 0; b < 4; ++b) {
        const Chord& c = chords[b];
        double t0 = b * bar;
        for (int k = 0; k < c.count; ++k) PlayPad(dry, Voice{t0, bar - 0.25, c.tones[k], 0.5, (k - 1.5) * 0.3}, 1400.0, 0.9);
        PlayBass(dry, Voice{t0, bar * 0.9, c.bass + 12, 0.55, 0.0});
        PlayKick(dry, t0, 0.55);
        PlayKick(dry, t0 + 2.5 * beat, 0.3);
        // Twinkling arpeggio two octaves up.
        static const int pattern[8] = {0, 2, 1, 3, 2, 1, 3, 2};
        for (int e = 0; e < 8; ++e) {
            double note = c.tones[pattern[e] % c.count] + 12;
            if (b == 3 && e >= 4 && pattern[e] == 0) note = 68;  // G sharp: the E chord arrives
            PlayBell(wet, Voice{t0 + e * beat / 2.0, 0.35, note, e % 2 == 0 ? 0.28 : 0.2, e % 2 == 0 ? -0.5 : 0.5});
        }
    }
    // The E chord's major third in the second half of the last bar.
    PlayPad(dry, Voice{3 * bar + 2 * beat, 2 * beat - 0.25, 56, 0.35, 0.3}, 1400.0, 0.9);
    struct Line {
        double beat, length, note;
    };
    static const Line melody[] = {{0, 2, 76},  {2, 1, 81},  {3, 1, 83},  {4, 2, 84},   {6, 1, 83},
                                  {7, 1, 81},  {8, 1.5, 81}, {9.5, 0.5, 79}, {10, 2, 77}, {12, 2, 76},
                                  {14, 1, 80}, {15, 1, 83}};
    for (const Line& l : melody) PlayBell(wet, Voice{l.beat * beat, 0.8, l.note, 0.42, 0.1});
    PlayRiser(dry, 3 * bar, bar, 0.3);
    ApplyEcho(wet, 0.45, 0.45, 0.55, 6);
    MixInto(dry, wet, 1.0);
    Normalise(dry, 0.5);
    return Finish(dry, 2, 16, "Sternensturm: Intro", true);
}

SoundClip MakeMenuTune() {
    const int rate = 22050;
    const double beat = 0.5;  // 120 beats per minute
    const double bar = 4 * beat;
    Track dry(rate, 8 * bar, true), wet(rate, 8 * bar, true);
    // Two four-bar phrases; the second answers the first with the same three bars, then turns to
    // E to lead back. Every part of those three bars is played alike both times (the drum hits
    // and plucks too, like a drum machine's samples), and the pads and the echo die away in about
    // a bar, so a little after the answer begins it is the same samples as the question: the
    // pack's long matches take that copy for a few bytes, at any distance.
    static const Chord chords[8] = {{45, {57, 60, 64, 0}, 3}, {41, {53, 57, 60, 0}, 3}, {48, {55, 60, 64, 0}, 3},
                                    {43, {55, 59, 62, 0}, 3}, {45, {57, 60, 64, 0}, 3}, {41, {53, 57, 60, 0}, 3},
                                    {48, {55, 60, 64, 0}, 3}, {40, {56, 59, 64, 0}, 3}};
    for (int b = 0; b < 8; ++b) {
        const Chord& c = chords[b];
        double t0 = b * bar;
        uint32_t seed = 100 + 40 * static_cast<uint32_t>(b % 4);  // each bar of a phrase its own hits
        for (int k = 0; k < c.count; ++k) PlayPad(dry, Voice{t0, bar - 0.2, c.tones[k], 0.38, (k - 1) * 0.5}, 1100.0, 0.3);
        static const int bassSteps[8] = {0, 0, 12, 0, 0, 12, 7, 12};
        for (int e = 0; e < 8; ++e)
            PlayBass(dry, Voice{t0 + e * beat / 2.0, beat * 0.35, c.bass + bassSteps[e], e % 2 == 0 ? 0.62 : 0.5, 0.0});
        // Drums: kick on one and three (and a push before three), snare on two and four, hats.
        PlayKick(dry, t0, 0.9);
        PlayKick(dry, t0 + 2 * beat, 0.9);
        if (b % 2 == 1) PlayKick(dry, t0 + 1.5 * beat, 0.6);
        PlaySnare(dry, t0 + beat, 0.5, ++seed);
        PlaySnare(dry, t0 + 3 * beat, 0.5, ++seed);
        for (int e = 0; e < 8; ++e) {
            bool open = e == 7 && b % 2 == 1;
            PlayHat(dry, t0 + e * beat / 2.0, e % 2 == 0 ? 0.16 : 0.11, open ? 0.12 : 0.025, ++seed);
        }
        if (b == 7) {  // a little fill that leads back into the first bar
            PlaySnare(dry, t0 + 3.5 * beat, 0.35, ++seed);
            PlaySnare(dry, t0 + 3.75 * beat, 0.45, ++seed);
        }
        // Sixteenth-note plucks climbing through the chord.
        static const int arp[8] = {0, 1, 2, 3, 2, 1, 2, 1};
        for (int s = 0; s < 16; ++s) {
            int step = arp[s % 8];
            double note = step == 3 ? c.tones[0] + 24 : c.tones[step] + 12;
            PlayPluck(wet, Voice{t0 + s * beat / 4.0, beat / 4.0, note, s % 4 == 0 ? 0.34 : 0.24, 0.45}, ++seed);
        }
    }
    struct Line {
        double beat, length, note;
    };
    // The three bars both phrases share (Am F C), then the fourth bar of each: G, and E.
    static const Line shared[] = {
        {0, 1, 76},     {1, 0.5, 81},   {1.5, 0.5, 79}, {2, 1, 76},     {3, 0.5, 74},   {3.5, 0.5, 76},   // Am
        {4, 1.5, 72},   {5.5, 0.5, 74}, {6, 0.5, 72},   {6.5, 1.5, 69},                                  // F
        {8, 0.5, 67},   {8.5, 0.5, 72}, {9, 1, 76},     {10, 1, 79},    {11, 1, 76}};                   // C
    static const Line turns[] = {
        {12, 1.5, 74},  {13.5, 0.5, 71}, {14, 0.5, 74}, {14.5, 1.5, 79},                                 // G
        {28, 1, 71},    {29, 0.5, 76},  {29.5, 0.5, 80}, {30, 1.5, 83}};                                  // E
    auto lead = [&](const Line& l, double shift) {
        PlayLead(wet, Voice{(l.beat + shift) * beat, l.length * beat * 0.9, l.note, 0.5, -0.15});
    };
    for (const Line& l : shared) lead(l, 0);
    for (const Line& l : shared) lead(l, 16);
    for (const Line& l : turns) lead(l, 0);
    ApplyEcho(wet, 0.375, 0.35, 0.4, 4);
    MixInto(dry, wet, 1.0);
    Normalise(dry, 0.5);
    return Finish(dry, 2, 16, "Sternensturm: Titelmusik", true);
}

SoundClip MakeHoverBlip() {
    const int rate = 44100;
    Oscillator osc, sub;
    Track track = Render(rate, 0.07, [&](double t) {
        double f = 900.0 + 600.0 * SmoothStep(0.0, 0.03, t);
        double level = (t < 0.002 ? t / 0.002 : 1.0) * Exp(-t / 0.02);
        return (0.7 * osc.Sine(f, rate) + 0.3 * sub.Triangle(f * 2.0, rate)) * level;
    });
    FadeTail(track, 0.01);
    Normalise(track, 0.35);
    return Finish(track, 1, 16, nullptr, false);
}

// The single shot and the enemy explosion are the effects heard most, and often together (a shot
// fired as the last one hits): their peaks add up to 0.88, less than the mixer's limiter lets
// through untouched (-1 dBFS). Pile-ups of more effects are the limiter's.
constexpr double SingleShotPeak = 0.4;
constexpr double EnemyExplosionPeak = 0.48;

SoundClip MakeSingleShot() {
    const int rate = 22050;
    Oscillator osc, buzz;
    Noise noise(12);
    Filter filter;
    Track track = Render(rate, 0.24, [&](double t) {
        double f = 280.0 + 1700.0 * Exp(-t / 0.035);
        filter.Set(1500.0 + 5000.0 * Exp(-t / 0.05), 0.3, rate);
        double raw = 0.6 * osc.Pulse(f, rate, 0.4) + 0.3 * buzz.Saw(f * 0.503, rate) + 0.25 * noise.Next() * Exp(-t / 0.01);
        double level = (t < 0.002 ? t / 0.002 : 1.0) * Exp(-t / 0.07);
        return filter.Process(raw).low * level;
    });
    FadeTail(track, 0.02);
    Normalise(track, SingleShotPeak);
    return Finish(track, 1, 16, nullptr, false);
}

SoundClip MakeTripleShot() {
    const int rate = 22050;
    Track track(rate, 0.36, false);
    for (int k = 0; k < 3; ++k) {
        Oscillator osc, buzz;
        Filter filter;
        double start = k * 0.032;
        double pitch = 1.0 + 0.12 * k;
        int64_t n0 = track.FrameAt(start);
        for (int64_t i = 0; n0 + i < track.Frames(); ++i) {
            double t = static_cast<double>(i) / rate;
            double f = (320.0 + 1500.0 * Exp(-t / 0.05)) * pitch;
            filter.Set(1800.0 + 5000.0 * Exp(-t / 0.06), 0.35, rate);
            double raw = 0.55 * osc.Saw(f, rate) + 0.45 * buzz.Pulse(f * 1.5, rate, 0.25);
            double level = (t < 0.002 ? t / 0.002 : 1.0) * Exp(-t / 0.08) * (1.0 - 0.15 * k);
            track.AddMono(n0 + i, filter.Process(raw).low * level);
        }
    }
    FadeTail(track, 0.03);
    Normalise(track, 0.55);
    return Finish(track, 1, 16, nullptr, false);
}

SoundClip MakeEnemyExplosion() {
    const int rate = 16000;
    Noise noise(13), crackle(14);
    Filter filter;
    Oscillator thump;
    SeededRandom pops(15);
    double nextPop = 0.02, popLevel = 0.0;
    Track track = Render(rate, 0.65, [&](double t) {
        filter.Set(250.0 + 5500.0 * Exp(-t / 0.08), 0.2, rate);
        double body = filter.Process(noise.Next()).low * Exp(-t / 0.16);
        double boom = thump.Sine(40.0 + 110.0 * Exp(-t / 0.04), rate) * Exp(-t / 0.12) * 0.9;
        // Crackling sparks: short random pops that thin out.
        if (t >= nextPop) {
            popLevel = 0.5 * Exp(-t / 0.2);
            nextPop = t + 0.01 + pops.Unit() * 0.04;
        }
        popLevel *= 0.97;
        double spark = crackle.Next() * popLevel;
        double attack = t < 0.003 ? t / 0.003 : 1.0;
        return SoftClip((body * 1.3 + boom + spark) * 1.2) * attack;
    });
    FadeTail(track, 0.05);
    Normalise(track, EnemyExplosionPeak);
    return Finish(track, 1, 16, nullptr, false);
}

SoundClip MakeShipExplosion() {
    const int rate = 22050;
    Track track(rate, 2.4, false);
    // Three blasts, each deeper and later, and a long rumble under them.
    struct Blast {
        double start, size;
        uint32_t seed;
    };
    static const Blast blasts[] = {{0.0, 1.0, 41}, {0.18, 0.7, 42}, {0.45, 0.85, 43}};
    for (const Blast& blast : blasts) {
        Noise noise(blast.seed);
        Filter filter;
        Oscillator thump;
        int64_t n0 = track.FrameAt(blast.start);
        for (int64_t i = 0; n0 + i < track.Frames(); ++i) {
            double t = static_cast<double>(i) / rate;
            filter.Set(120.0 + 4000.0 * blast.size * Exp(-t / 0.12), 0.25, rate);
            double body = filter.Process(noise.Next()).low * Exp(-t / (0.35 * blast.size));
            double boom = thump.Sine(30.0 + 90.0 * Exp(-t / 0.06), rate) * Exp(-t / 0.3) * 0.8;
            double attack = t < 0.004 ? t / 0.004 : 1.0;
            track.AddMono(n0 + i, (body * 1.4 + boom) * blast.size * attack);
        }
    }
    Noise rumble(44), crackle(45);
    Filter low;
    SeededRandom pops(46);
    double nextPop = 0.1, popLevel = 0.0;
    for (int64_t i = 0; i < track.Frames(); ++i) {
        double t = static_cast<double>(i) / rate;
        low.Set(180.0, 0.3, rate);
        double r = low.Process(rumble.Next()) .low * (t < 0.05 ? t / 0.05 : 1.0) * Exp(-t / 0.9) * 1.2;
        if (t >= nextPop) {
            popLevel = 0.35 * Exp(-t / 0.7);
            nextPop = t + 0.015 + pops.Unit() * 0.07;
        }
        popLevel *= 0.985;
        track.AddMono(i, r + crackle.Next() * popLevel);
    }
    for (int64_t i = 0; i < track.Frames(); ++i) {
        track.Left(i) = SoftClip(track.Left(i) * 1.1);
        track.Right(i) = track.Left(i);
    }
    FadeTail(track, 0.4);
    Normalise(track, 0.7);
    return Finish(track, 1, 16, nullptr, false);
}

SoundClip MakeEnemyFire() {
    const int rate = 11025;
    Oscillator osc, ring;
    Track track = Render(rate, 0.2, [&](double t) {
        double f = 160.0 + 650.0 * Exp(-t / 0.045);
        double value = osc.Triangle(f, rate) * (0.6 + 0.4 * ring.Sine(f * 2.51, rate));
        double level = (t < 0.003 ? t / 0.003 : 1.0) * Exp(-t / 0.06);
        return value * level;
    });
    FadeTail(track, 0.03);
    Normalise(track, 0.45);
    return Finish(track, 1, 8, nullptr, false);
}

SoundClip MakeWaveFanfare() {
    const int rate = 32000;
    Track dry(rate, 2.4, false), wet(rate, 2.4, false);
    // A brassy rising arpeggio in A major, then the whole chord with a glittering bell on top.
    struct Line {
        double start, held, note;
    };
    static const Line brass[] = {{0.0, 0.11, 69}, {0.12, 0.11, 73}, {0.24, 0.11, 76}, {0.36, 0.9, 81},
                                 {0.36, 0.9, 76}, {0.36, 0.9, 73},  {0.36, 0.9, 57}};
    for (const Line& l : brass) {
        Envelope env{0.02, 0.3, 0.7, 0.25};
        Oscillator a, b(0.5);
        Filter filter;
        int64_t n0 = dry.FrameAt(l.start);
        int64_t length = dry.FrameAt(env.Length(l.held));
        double f = NoteFrequency(l.note);
        double pan = (l.note - 70.0) / 20.0;
        for (int64_t i = 0; i < length; ++i) {
            double t = static_cast<double>(i) / rate;
            double level = env.Level(t, l.held);
            filter.Set(600.0 + 4000.0 * level * level, 0.2, rate);
            double raw = 0.5 * a.Saw(f, rate) + 0.5 * b.Saw(f * 1.006, rate);
            Put(dry, n0 + i, filter.Process(raw).low * level * 0.5, pan);
        }
    }
    PlayKick(dry, 0.36, 0.6);
    static const double sparkle[] = {88, 93, 97, 100};
    for (int k = 0; k < 4; ++k) PlayBell(wet, Voice{0.4 + k * 0.09, 0.35, sparkle[k], 0.25, k % 2 == 0 ? -0.6 : 0.6});
    ApplyEcho(wet, 0.18, 0.4, 0.5, 5);
    MixInto(dry, wet, 1.0);
    FadeTail(dry, 0.3);
    Normalise(dry, 0.6);
    return Finish(dry, 2, 16, "Welle geschafft", false);
}

SoundClip MakeShieldHum() {
    const int rate = 11025;
    Oscillator low, beat, high, wobble;
    Noise noise(18);
    Filter shimmer;
    shimmer.Set(2200.0, 0.6, rate);
    const double seconds = 7.0;
    Track track = Render(rate, seconds, [&](double t) {
        double tremolo = 0.85 + 0.15 * wobble.Sine(6.0, rate);
        double hum = 0.55 * low.Sine(110.0, rate) + 0.35 * beat.Sine(111.3, rate) + 0.18 * high.Triangle(220.0, rate);
        double fizz = shimmer.Process(noise.Next()).band * 0.25;
        double level = SmoothStep(0.0, 0.08, t) * (1.0 - SmoothStep(seconds - 0.6, seconds, t));
        return (hum * tremolo + fizz) * level;
    });
    Normalise(track, 0.28);
    return Finish(track, 1, 8, nullptr, false);
}

SoundFigures MeasureClip(const SoundClip& clip) {
    SoundFigures figures;
    int channels = clip.format.channels;
    size_t frames = clip.samples.size() / static_cast<size_t>(channels);
    figures.seconds = static_cast<double>(frames) / clip.format.rate;
    double peak = 0.0, sum = 0.0;
    size_t last = 0;
    for (size_t i = 0; i < clip.samples.size(); ++i) {
        double a = std::fabs(clip.samples[i]);
        peak = std::fmax(peak, a);
        if (a > 0.001) last = i + 1;
    }
    for (size_t i = 0; i < last; ++i) sum += clip.samples[i] * clip.samples[i];
    figures.peakDb = Decibels(peak);
    figures.rmsDb = last > 0 ? Decibels(std::sqrt(sum / static_cast<double>(last))) : -1000.0;
    // The step from the last frame back to the first, against the largest step inside the clip:
    // a seamless loop joins no harder than it moves anywhere else.
    double jump = 0.0, largest = 0.0;
    for (int c = 0; c < channels && frames > 1; ++c) {
        jump = std::fmax(jump, std::fabs(clip.samples[(frames - 1) * channels + c] - clip.samples[c]));
        for (size_t n = 1; n < frames; ++n)
            largest = std::fmax(largest, std::fabs(clip.samples[n * channels + c] - clip.samples[(n - 1) * channels + c]));
    }
    figures.loopJoin = largest > 0.0 ? jump / largest : 0.0;
    return figures;
}
