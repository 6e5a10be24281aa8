// The 32-bit keyed copy in each kind of vector code the processor has, against a plain
// reference: the pixels copied, the destination around the rectangle untouched, and the marks of
// the parts of rows that received a pixel; then the copy of marked parts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/soft/display/blit.h"
#include "tests/pack/corpus.h"

namespace {

constexpr int32_t RowPixels = 96, Rows = 5;
constexpr int32_t Parts = RowPixels * 4 / 64, MarksPitch = Parts + 1;
constexpr uint32_t ColorBits = 0x00FFFFFF, Key = 0x00000000;

struct Picture {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(RowPixels * Rows);
    std::vector<uint8_t> marks = std::vector<uint8_t>(MarksPitch * Rows);
    uint8_t* At(int32_t x) { return reinterpret_cast<uint8_t*>(pixels.data() + x); }
};

TEST(KeyedCopy, EveryVectorKindCopiesAndMarksLikeThePlainLoop) {
    Noise noise{0x2545F491};
    for (VectorKind kind : {VectorKind::Plain, VectorKind::Avx2, VectorKind::Avx512}) {
        if (!HasVectorKind(kind)) continue;
        for (int32_t width : {1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 40}) {
            for (int32_t x : {0, 1, 15, 16, 17, 40}) {
                SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(kind) << ", width "
                                                << width << ", at " << x);
                // A third of the source is transparent, some of it with bits beside the colour.
                std::vector<uint32_t> source(RowPixels * Rows);
                for (uint32_t& pixel : source) {
                    uint32_t value = noise.Next();
                    pixel = value % 3 == 0 ? (value & 0xFF000000) : value;
                }
                Picture got, expected;
                for (size_t i = 0; i < got.pixels.size(); ++i)
                    got.pixels[i] = expected.pixels[i] = noise.Next();
                for (int32_t y = 0; y < Rows; ++y)
                    for (int32_t i = 0; i < width; ++i) {
                        uint32_t pixel = source[y * RowPixels + i];
                        if ((pixel & ColorBits) == Key) continue;
                        expected.pixels[y * RowPixels + x + i] = pixel;
                        expected.marks[y * MarksPitch + (x + i) / 16] = 1;
                    }
                CopyKeyedPixels32(kind, got.At(x), RowPixels * 4,
                                  reinterpret_cast<const uint8_t*>(source.data()), RowPixels * 4,
                                  width, Rows, ColorBits, Key, got.marks.data(), MarksPitch, x * 4);
                EXPECT_EQ(got.pixels, expected.pixels);
                EXPECT_EQ(got.marks, expected.marks);
            }
        }
    }
}

TEST(KeyedCopy, MarkedPartsAreCopiedAndTheirMarksCleared) {
    std::vector<uint8_t> source(RowPixels * 4 * Rows), dest(source.size(), 0xEE);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i % 251);
    std::vector<uint8_t> marks(MarksPitch * Rows, 0);
    // Parts 1 and 2 of row 0 (bytes 70 .. 129 touch them), the last part of row 3.
    MarkRows(marks.data(), MarksPitch, 1, 70, 130);
    marks[3 * MarksPitch + Parts - 1] = 1;
    CopyMarkedPixels(dest.data(), RowPixels * 4, source.data(), RowPixels * 4, RowPixels * 4,
                     Rows, marks.data(), MarksPitch);
    for (int32_t y = 0; y < Rows; ++y)
        for (int32_t at = 0; at < RowPixels * 4; ++at) {
            int32_t part = at / 64;
            bool copied = (y == 0 && (part == 1 || part == 2)) || (y == 3 && part == Parts - 1);
            size_t i = static_cast<size_t>(y * RowPixels * 4 + at);
            ASSERT_EQ(dest[i], copied ? source[i] : 0xEE) << "row " << y << ", byte " << at;
        }
    EXPECT_EQ(marks, std::vector<uint8_t>(marks.size(), 0));
}

}  // namespace
