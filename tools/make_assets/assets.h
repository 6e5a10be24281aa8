// Every entry of the game's data pack, drawn and synthesised in code.
//
// The 18 entries come in the order the game loads them: seven pictures (title, enemy screen,
// fireworks panel, wave banner, backdrop, cell sheet, button sheet), the intro texture, then
// sounds 9 to 18. The pictures use several of the BMP variants the sprite loader reads (24-bit,
// 16-bit, 8-bit, RLE8, 4-bit) and the sounds several wave formats, so that the game's own data
// exercises the loaders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/make_assets/canvas.h"

struct Asset {
    std::string name;      // what it is, for listings
    std::string fileName;  // its name when extracted: NN.bmp or NN.wav, NN from 01
    std::vector<uint8_t> bytes;
    bool picture = false;
    std::string format;    // e.g. "BMP 800x600 24-bit" or "WAVE 22050 Hz 1 ch 16-bit"
    Rgb8Image shown;       // pictures: the pixels the game shows
    // Sounds: length and levels, for the report.
    double seconds = 0.0, peakDb = 0.0, rmsDb = 0.0, loopJoin = 0.0;
    bool loops = false;
};

std::vector<Asset> MakeAssets();
