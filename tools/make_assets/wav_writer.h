// Writes sounds as RIFF/WAVE files in the variants the game's sound loader reads.
//
// PCM only: 8-bit unsigned or 16-bit signed, mono or stereo, at any common rate. The format
// chunk is the full 18-byte wave format (with a zero extra size) and comes first, as the loader
// requires; an optional LIST chunk with the sound's name may sit before the data chunk. Every
// chunk has an even size, so readers that pad odd chunks and readers that do not agree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WaveFormat {
    int rate = 22050;
    int channels = 1;
    int bits = 16;
};

// samples are interleaved frames in -1..1; values beyond are clipped. 8-bit sounds get a
// triangular dither from a fixed seed. name, if not empty, goes into a LIST INFO chunk before
// the data chunk.
std::vector<uint8_t> EncodeWav(const std::vector<double>& samples, WaveFormat format, const std::string& name);
