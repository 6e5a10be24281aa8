// The game's tunes and sound effects, synthesised in code.
//
// Two seamless music loops (the intro and the title menu) and eight effects. Each clip comes
// with the wave format it is stored in; the formats differ on purpose (16-bit mono, 8-bit mono,
// 16-bit stereo, several rates), so that the game's own sounds exercise the loader.
#pragma once

#include <string>
#include <vector>

#include "tools/make_assets/wav_writer.h"

struct SoundClip {
    std::vector<double> samples;  // interleaved frames, -1..1
    WaveFormat format;
    std::string title;            // goes into the file's LIST chunk when not empty
    bool loops = false;           // played looping: its end must run into its start
};

SoundClip MakeIntroTune();       // sound 9
SoundClip MakeMenuTune();        // sound 10
SoundClip MakeHoverBlip();       // sound 11
SoundClip MakeSingleShot();      // sound 12
SoundClip MakeEnemyExplosion();  // sound 13
SoundClip MakeShipExplosion();   // sound 14
SoundClip MakeEnemyFire();       // sound 15
SoundClip MakeWaveFanfare();     // sound 16
SoundClip MakeTripleShot();      // sound 17
SoundClip MakeShieldHum();       // sound 18

struct SoundFigures {
    double seconds = 0.0;
    double peakDb = -1000.0;  // highest sample, dB of full scale
    double rmsDb = -1000.0;   // loudness over the sounding part, dB of full scale
    double loopJoin = 0.0;    // step from the last frame to the first over the largest step inside
};
SoundFigures MeasureClip(const SoundClip& clip);
