// Synthetic pack contents; deterministic (xorshift, no clock, no rand()).
#include "tests/pack/corpus.h"

#include <cmath>
#include <cstring>

namespace {

// Builds BMP and WAVE files byte by byte from arithmetic and a seeded xorshift generator, so that
// packing code has repeatable input. Each generator first computes its pixels or samples in
// memory, then writes headers whose size fields depend on that data, and appends the data last.
// The two byte writers fix little-endian order for all multi-byte header fields. Each generator
// owns its random state, so no file depends on which others were made before it.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// Writes only the 54 header bytes; the caller must append exactly paletteEntries four-byte entries
// and then imageSize bytes of pixels, or the offsets written here are false. With 256 entries the
// pixels start at 54 + 1024 = 1078.
std::vector<uint8_t> BmpHeaders(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                                uint32_t imageSize, uint32_t paletteEntries) {
    std::vector<uint8_t> b = {'B', 'M'};
    const uint32_t offset = 14 + 40 + paletteEntries * 4;
    Put32(b, offset + imageSize);
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, 40);
    Put32(b, uint32_t(width));
    Put32(b, uint32_t(height));
    Put16(b, 1);
    Put16(b, bits);
    Put32(b, compression);
    Put32(b, imageSize);
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, paletteEntries);
    Put32(b, 0);
    return b;
}

}  // namespace

std::vector<uint8_t> MakeSpriteSheet(int32_t width, int32_t height, bool rle, uint32_t seed) {
    // Xorshift never leaves state 0, so the low bit is forced on. An even seed therefore gives the
    // same numbers as the next odd one: 6 and 7 both start from 7.
    Noise noise{seed | 1};
    std::vector<uint8_t> pixels(size_t(width) * height, 0);
    // Only whole cells are drawn. A 300 x 200 sheet gets 9 x 6 of them, and the 12 columns and 8
    // rows left over stay 0.
    for (int32_t cy = 0; cy + 32 <= height; cy += 32)
        for (int32_t cx = 0; cx + 32 <= width; cx += 32) {
            const uint32_t roll = noise.Next();
            if (roll % 4 == 0) continue;  // an empty cell
            // Separate bits of the one roll choose radius (6 to 15) and colour (1 to 200). The
            // later additions reach 221 at most, so a drawn pixel never wraps round to the
            // background value 0.
            const int32_t radius = 6 + int32_t(roll >> 8) % 10;
            const uint8_t colour = uint8_t(1 + (roll >> 16) % 200);
            for (int32_t y = 0; y < 32; ++y)
                for (int32_t x = 0; x < 32; ++x) {
                    const int32_t dx = x - 16, dy = y - 16;
                    const int32_t d2 = dx * dx + dy * dy;
                    uint8_t p = 0;
                    if (d2 < radius * radius) p = uint8_t(colour + (d2 * 4) / (radius * radius));
                    if ((roll >> 24) % 3 == 0 && std::abs(dx) < radius / 2 && dy > 0 && dy < radius)
                        p = uint8_t(colour + 20);  // a ship's body
                    // Diagonal stripes break up runs inside the shapes, while the background keeps
                    // its long runs.
                    if (p && (x + y) % 7 == 0) p = uint8_t(p + 1);
                    pixels[size_t(cy + y) * width + cx + x] = p;
                }
        }
    const uint32_t stride = (uint32_t(width) + 3) & ~3u;
    std::vector<uint8_t> image;
    for (int32_t row = height - 1; row >= 0; --row) {  // bottom-up
        const uint8_t* line = &pixels[size_t(row) * width];
        if (!rle) {
            image.insert(image.end(), line, line + width);
            image.resize(image.size() + (stride - width), 0);
            continue;
        }
        // A run is 1 to 255 pixels because its count is one byte, and a count of 0 would start an
        // RLE8 escape. A row of 640 equal pixels becomes runs of 255, 255 and 130.
        for (int32_t x = 0; x < width;) {
            int32_t run = 1;
            while (x + run < width && run < 255 && line[x + run] == line[x]) ++run;
            image.push_back(uint8_t(run));
            image.push_back(line[x]);
            x += run;
        }
        image.push_back(0);
        image.push_back(0);  // end of line
    }
    if (rle) {
        image.push_back(0);
        image.push_back(1);  // end of bitmap
    }
    // The headers come after the encoding because the RLE8 size is known only then.
    std::vector<uint8_t> b = BmpHeaders(width, height, 8, rle ? 1 : 0, uint32_t(image.size()), 256);
    for (uint32_t i = 0; i < 256; ++i) {
        b.push_back(uint8_t(i * 3));
        b.push_back(uint8_t(255 - i));
        b.push_back(uint8_t((i * 7) & 0xFF));
        b.push_back(0);
    }
    b.insert(b.end(), image.begin(), image.end());
    return b;
}

std::vector<uint8_t> MakePicture(int32_t width, int32_t height, uint32_t seed) {
    Noise noise{seed | 1};
    const uint32_t stride = (uint32_t(width) * 3 + 3) & ~3u;
    std::vector<uint8_t> image(size_t(stride) * height, 0);
    struct Planet { int32_t x, y, r; uint8_t red, green, blue; };
    Planet planets[4];
    for (Planet& p : planets) {
        // Braces evaluate their items from left to right, which fixes which random number goes to
        // which field.
        p = {int32_t(noise.Next() % uint32_t(width)), int32_t(noise.Next() % uint32_t(height)),
             20 + int32_t(noise.Next() % 60), uint8_t(noise.Next()), uint8_t(noise.Next()),
             uint8_t(noise.Next())};
    }
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* line = &image[size_t(height - 1 - y) * stride];
        for (int32_t x = 0; x < width; ++x) {
            int32_t red = 10 + y * 40 / height, green = 5 + y * 20 / height, blue = 40 + y * 120 / height;
            const double haze = std::sin(x * 0.013 + y * 0.007) * std::cos(y * 0.011 - x * 0.003);
            if (haze > 0.4) {  // soft clouds, dithered
                // This draws a number only for hazy pixels, so changing the threshold changes the
                // random numbers of every later pixel too.
                const int32_t lift = int32_t((haze - 0.4) * 80) + int32_t(noise.Next() % 6);
                red += lift;
                green += lift / 2;
                blue += lift;
            }
            for (const Planet& p : planets) {
                const int32_t dx = x - p.x, dy = y - p.y;
                const int32_t d2 = dx * dx + dy * dy;
                if (d2 < p.r * p.r) {
                    // Shade falls from 255 at the centre to 96 at the rim. With radius 40 and d2 =
                    // 800 it is 255 - 80 = 175, so a red of 200 becomes 137.
                    const int32_t shade = 255 - d2 * 160 / (p.r * p.r);
                    red = p.red * shade / 255;
                    green = p.green * shade / 255;
                    blue = p.blue * shade / 255;
                }
            }
            if (noise.Next() % 500 == 0) red = green = blue = 200 + int32_t(noise.Next() % 56);
            line[x * 3] = uint8_t(std::min(blue, 255));
            line[x * 3 + 1] = uint8_t(std::min(green, 255));
            line[x * 3 + 2] = uint8_t(std::min(red, 255));
        }
    }
    std::vector<uint8_t> b = BmpHeaders(width, height, 24, 0, uint32_t(image.size()), 0);
    b.insert(b.end(), image.begin(), image.end());
    return b;
}

std::vector<uint8_t> MakeSound(int32_t kind, uint32_t rate, double seconds, uint32_t seed) {
    Noise noise{seed | 1};
    const uint32_t count = uint32_t(rate * seconds);
    std::vector<int16_t> samples(count);
    double phase = 0, low = 0;
    const double pi = 3.14159265358979;
    for (uint32_t i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        const double fade = 1.0 - double(i) / count;
        double v = 0;
        if (kind == 0) {
            // The phase is summed step by step because the pitch slides from 1800 Hz towards 300
            // Hz; each sample adds only its own share, so the wave has no jumps.
            phase += 2 * pi * (1800 - 1500 * t / seconds) / rate;
            v = (std::sin(phase) > 0 ? 0.5 : -0.5) * fade * fade;
        } else if (kind == 1) {
            const double white = (int32_t(noise.Next() % 65536) - 32768) / 32768.0;
            // A simple low-pass filter: low moves 8% of the way to each new noise value, which
            // leaves a rumble.
            low += (white - low) * 0.08;
            v = low * 2.5 * fade * fade * fade;
        } else {
            static const double notes[] = {220, 277.18, 329.63, 440, 329.63, 277.18};
            // Six notes a second, repeating each second: t = 0.5 gives index 3, 440 Hz.
            const double f = notes[uint32_t(t * 6) % 6];
            phase += 2 * pi * f / rate;
            v = 0.3 * std::sin(phase) + 0.1 * std::sin(2 * phase);
        }
        // The clamp must precede the conversion, since the explosion's gain of 2.5 could pass the
        // 16-bit range.
        samples[i] = int16_t(std::lround(std::max(-1.0, std::min(1.0, v)) * 32767));
    }
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    // Counts everything behind this field: 36 header bytes plus two bytes per sample.
    Put32(b, 36 + count * 2);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, 1);
    Put32(b, rate);
    Put32(b, rate * 2);
    Put16(b, 2);
    Put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, count * 2);
    for (int16_t s : samples) Put16(b, uint16_t(s));
    return b;
}

// The damage test takes only files under 60000 bytes; explosion.wav, at about 53000, is near that
// limit, so lengthening it can drop it from that test.
std::vector<CorpusFile> MakeCorpus() {
    return {
        {"sheet.bmp", MakeSpriteSheet(640, 640, false, 5)},
        {"buttons.bmp", MakeSpriteSheet(300, 200, true, 6)},
        {"title.bmp", MakePicture(800, 600, 7)},
        {"intro.bmp", MakePicture(256, 256, 8)},
        {"laser.wav", MakeSound(0, 22050, 0.4, 9)},
        {"explosion.wav", MakeSound(1, 22050, 1.2, 10)},
        {"tune.wav", MakeSound(2, 22050, 3.0, 11)},
    };
}
