// The picture encoders on small fixtures: RLE8 rows, the palette's transparent black and the
// 16-bit pixels, decoded by the test's own reader.
#include <gtest/gtest.h>

#include <array>

#include "tests/assets/asset_reader.h"
#include "tools/make_assets/bmp_writer.h"
#include "tools/make_assets/palette.h"

namespace {

IndexedImage Grey(std::vector<std::vector<uint8_t>> rows) {
    IndexedImage image;
    image.height = static_cast<int>(rows.size());
    image.width = static_cast<int>(rows[0].size());
    for (int i = 0; i < 256; ++i) image.palette.insert(image.palette.end(), {static_cast<uint8_t>(i), 0, static_cast<uint8_t>(255 - i)});
    for (const auto& row : rows) image.index.insert(image.index.end(), row.begin(), row.end());
    return image;
}

std::vector<uint8_t> Repeat(uint8_t value, int count) { return std::vector<uint8_t>(static_cast<size_t>(count), value); }

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(Rle8, RowsDecodeToTheirIndices) {
    struct Case {
        const char* what;
        std::vector<uint8_t> row;
    };
    const Case cases[] = {
        {"one pixel", {7}},
        {"two different", {1, 2}},
        {"odd literal run", {1, 2, 3, 4, 5}},
        {"even literal run", {1, 2, 3, 4}},
        {"run of two inside literals", {1, 2, 2, 3, 4}},
        {"runs and leftovers", Join({Repeat(9, 3), {1}, Repeat(4, 5), {1, 2}})},
        {"run longer than 255", Repeat(3, 300)},
        {"literals longer than 255", [] {
             std::vector<uint8_t> v;
             for (int i = 0; i < 300; ++i) v.push_back(static_cast<uint8_t>(i % 200));
             return v;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> reversed(c.row.rbegin(), c.row.rend());
        IndexedImage image = Grey({c.row, reversed});
        Picture picture;
        std::string error;
        ASSERT_TRUE(DecodeBmp(EncodeBmpIndexed(image, 8, true), &picture, &error)) << error;
        ASSERT_EQ(picture.width, image.width);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                ASSERT_EQ(picture.At(x, y)[0], image.index[static_cast<size_t>(y) * image.width + x]) << x << ", " << y;
    }
}

Rgb8Image Pixels(std::initializer_list<std::array<uint8_t, 3>> colours) {
    Rgb8Image image(static_cast<int>(colours.size()), 1);
    int x = 0;
    for (const auto& c : colours) {
        uint8_t* p = image.At(x++, 0);
        p[0] = c[0];
        p[1] = c[1];
        p[2] = c[2];
    }
    return image;
}

// Keyed pictures reduced to a palette: only pure black may become the transparent entry 0, even
// when there are more colours than entries and a near-black would round to it.
TEST(Quantise, OnlyPureBlackBecomesTransparent) {
    Rgb8Image image = Pixels({{0, 0, 0}, {1, 1, 1}, {0, 0, 3}, {200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {0, 0, 0}});
    for (int colours : {4, 16, 256}) {
        IndexedImage indexed = Quantise(image, colours, true, 0.0);
        SCOPED_TRACE(colours);
        EXPECT_EQ(indexed.index[0], 0);
        EXPECT_EQ(indexed.index[6], 0);
        for (int x = 1; x <= 5; ++x) EXPECT_NE(indexed.index[static_cast<size_t>(x)], 0) << x;
        for (size_t e = 1; e < indexed.palette.size() / 3; ++e)
            EXPECT_GT(indexed.palette[e * 3] + indexed.palette[e * 3 + 1] + indexed.palette[e * 3 + 2], 0) << e;
    }
}

// 16-bit pixels keep 5 bits a channel: a dark colour below one step must not turn into the
// transparent black, and black must stay black.
TEST(Bmp16, DarkStaysVisibleAndBlackTransparent) {
    Rgb8Image image = Pixels({{0, 0, 0}, {1, 1, 1}, {3, 2, 6}, {255, 255, 255}, {255, 128, 8}});
    Rgb8Image shown;
    Picture picture;
    std::string error;
    ASSERT_TRUE(DecodeBmp(EncodeBmp16(image, &shown), &picture, &error)) << error;
    EXPECT_TRUE(picture.Black(0, 0));
    EXPECT_FALSE(picture.Black(1, 0));
    EXPECT_FALSE(picture.Black(2, 0));
    EXPECT_EQ(picture.At(3, 0)[0], 248);
    EXPECT_EQ(picture.At(4, 0)[1], 128);
    EXPECT_TRUE(picture.rgb == shown.rgb);
}

}  // namespace
