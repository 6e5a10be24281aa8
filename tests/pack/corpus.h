// Synthetic files of the kinds a data pack holds, made the same on every build: 8-bit paletted
// sprite sheets that are mostly background (plain and RLE8), 24-bit pictures and 16-bit PCM
// sound effects. Used by the pack tests and the pack benchmark.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A small xorshift generator: the same numbers on every build.
struct Noise {
    uint32_t state;
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
};

struct CorpusFile {
    std::string name;  // with the extension that paktool extract gives it
    std::vector<uint8_t> bytes;
};

// An 8-bit BMP sprite sheet of 32 x 32 cells on a black background; RLE8-compressed with rle.
std::vector<uint8_t> MakeSpriteSheet(int32_t width, int32_t height, bool rle, uint32_t seed);

// A 24-bit BMP picture: a sky gradient with stars, planets and soft noise.
std::vector<uint8_t> MakePicture(int32_t width, int32_t height, uint32_t seed);

// A 16-bit mono PCM WAVE sound effect; kind 0 a falling laser, 1 an explosion, 2 a tune loop.
std::vector<uint8_t> MakeSound(int32_t kind, uint32_t rate, double seconds, uint32_t seed);

// The whole corpus: sheets, pictures and sounds.
std::vector<CorpusFile> MakeCorpus();
