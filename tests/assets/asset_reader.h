// A small reader of the pack, BMP and WAVE files that make-assets writes, written apart from the
// generator so that the tests check its files against the formats, not against itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PackEntry {
    uint32_t unpackedSize = 0;
    uint32_t storedSize = 0;
    std::vector<uint8_t> bytes;  // the content of a stored entry
};

// The entries of the pack at path in file order. Fails the calling test (and returns what it
// read so far) when the pack is cut short; compressed entries are returned without content.
std::vector<PackEntry> ReadPack(const std::string& path, bool* complete);
std::vector<uint8_t> ReadFile(const std::string& path);

// A decoded picture: 8-bit RGB, top row first.
struct Picture {
    int width = 0, height = 0, bits = 0;
    uint32_t compression = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    bool Black(int x, int y) const {
        const uint8_t* p = At(x, y);
        return p[0] == 0 && p[1] == 0 && p[2] == 0;
    }
};

// Decodes the BMP variants 24-bit, 16-bit 5-5-5 (each channel c shown as c << 3), 8-bit, RLE8 and
// 4-bit; false with a reason for anything else or for data that runs out.
bool DecodeBmp(const std::vector<uint8_t>& file, Picture* picture, std::string* error);

struct Sound {
    int formatTag = 0, channels = 0, rate = 0, bits = 0, blockAlign = 0;
    uint32_t bytesPerSecond = 0;
    std::vector<std::string> chunksBeforeData;  // ids of the chunks between "fmt " and "data"
    std::vector<double> samples;                // interleaved, -1..1
    size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Reads a RIFF/WAVE image the way the game's loader walks it: "fmt " first, then chunks up to
// "data", sizes as stored; false with a reason otherwise.
bool DecodeWav(const std::vector<uint8_t>& file, Sound* sound, std::string* error);
