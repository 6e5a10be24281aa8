// Screenshots of the X server as the real-window scenarios read them: xwd's dump of the root
// window, and the picture that the look tools compare.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> rgb;  // 0x00RRGGBB, top row first
    uint32_t At(int32_t x, int32_t y) const {
        return rgb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// The whole file, or false with the reason in error.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* bytes, std::string* error);

uint32_t BigEndian32(const std::vector<uint8_t>& bytes, size_t at);
uint32_t LittleEndian32(const std::vector<uint8_t>& bytes, size_t at);

// xwd's dump: a header of 25 big-endian words, the window's name, the colour map (12 bytes an
// entry; xwd leaves a pad byte of each unset, so only the pixels tell two dumps apart), then the
// rows. Only true-colour dumps of 32 bits per pixel are read. false with the reason in error.
bool ReadXwd(const std::string& path, Image* image, std::string* error);
