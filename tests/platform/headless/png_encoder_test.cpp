// The captures' own PNG encoder, read back by libpng: every pixel as it was, for pictures that
// compress well and badly, and sizes down to one pixel.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless/png_encoder.h"
#include "tests/support/png_pixels.h"

namespace {

TEST(PngEncoder, LibpngReadsBackEveryPixel) {
    struct Picture {
        const char* what;
        int32_t width, height;
        // A plain function pointer, so the lambdas below cannot capture; a picture depends on
        // position and channel alone.
        uint8_t (*pixel)(int32_t x, int32_t y, int32_t channel);
    };
    const Picture pictures[] = {
        {"one pixel", 1, 1, [](int32_t, int32_t, int32_t c) { return uint8_t(40 * c + 7); }},
        {"black", 800, 600, [](int32_t, int32_t, int32_t) { return uint8_t(0); }},
        {"stripes", 333, 77, [](int32_t x, int32_t y, int32_t c) {
             // The largest value is 4 * 50 + 2 = 202, so the cast loses nothing. At x = 3, y = 1,
             // channel 2 it is (1 + 1) * 50 + 2 = 102.
             return uint8_t(((x / 3 + y) % 5) * 50 + c);
         }},
        {"noise", 640, 480, [](int32_t x, int32_t y, int32_t c) {
             uint32_t h = (uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u) ^ (uint32_t(c) * 83492791u);
             h ^= h >> 13;
             h *= 0x5bd1e995u;
             return uint8_t(h >> 24);
         }},
    };
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.what);
        std::vector<uint8_t> rgb;
        // Rows from the top, pixels from the left, three bytes each: the comparison below needs
        // PngPixels to return this same order.
        for (int32_t y = 0; y < p.height; ++y)
            for (int32_t x = 0; x < p.width; ++x)
                for (int32_t c = 0; c < 3; ++c) rgb.push_back(p.pixel(x, y, c));
        std::vector<uint8_t> png = EncodePng(rgb, p.width, p.height);
        std::string path = ::testing::TempDir() + "png-encoder-test.png";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(png.data(), 1, png.size(), file), png.size());
        // Closing writes out what stdio still buffers, so it must come before the file is read
        // back.
        std::fclose(file);
        uint32_t width = 0, height = 0;
        std::vector<uint8_t> read = PngPixels(path, &width, &height);
        std::remove(path.c_str());
        EXPECT_EQ(width, uint32_t(p.width));
        EXPECT_EQ(height, uint32_t(p.height));
        EXPECT_TRUE(read == rgb);
        // The raw picture is 800 * 600 * 3 = 1440000 bytes. Deflate spends at least one bit on a
        // literal, so without matches it would still take 180000 bytes, far over the limit.
        if (std::string(p.what) == "black") {
            EXPECT_LT(png.size(), 20000u) << "runs are matched";
        }
    }
}

}  // namespace
