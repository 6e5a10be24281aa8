/*
 * Pins down the random generator's exact output, its scaling to a range and its seeding, and then
 * the packing of colour components. The generator keeps one global state, so each test that
 * expects certain values seeds it first. Tests of the automatic seed need a process in which
 * nothing has been drawn yet.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "core/random.h"
#include "platform/headless/headless.h"

namespace {

// A 64-bit word times a factor of up to 2^31 needs more than 64 bits. The __extension__ keeps
// pedantic builds from warning about the type.
__extension__ using Product = unsigned __int128;

std::vector<int32_t> Draw(int count, int32_t max) {
    std::vector<int32_t> values;
    for (int i = 0; i < count; ++i) values.push_back(Random(max));
    return values;
}

TEST(Random, KnownSequences) {
    SeedRandom(1);
    EXPECT_EQ(Draw(5, 999), (std::vector<int32_t>{721, 181, 607, 913, 0}));
    SeedRandom(0);
    EXPECT_EQ(Draw(5, 999), (std::vector<int32_t>{545, 783, 660, 378, 236}));
    SeedRandom(1);
    EXPECT_EQ(Draw(5, 999), (std::vector<int32_t>{721, 181, 607, 913, 0}));
}

TEST(Random, ZeroAndNegativeMaxStillAdvance) {
    struct Case {
        int32_t max;
        int32_t expected;
    };
    for (Case c : {Case{0, 0}, Case{-1, INT32_MIN}, Case{INT32_MIN, INT32_MIN}}) {
        SeedRandom(1);
        EXPECT_EQ(Random(c.max), c.expected) << c.max;
        // 181 is the second value of seed 1's sequence 721, 181, ..., so the draw before it used
        // up exactly one word.
        EXPECT_EQ(Random(999), 181) << "the first step was taken for max " << c.max;
    }
}

// The result is floor(X * (max + 1) / 2^64) of the generator's 64-bit word X.
TEST(Random, IsTheHighPartOfTheProduct) {
    for (int32_t max : {1, 2, 999, 65535, 1 << 30, INT32_MAX}) {
        for (uint32_t seed : {0u, 1u, 12345u, 0xFFFFFFFFu}) {
            SeedRandom(seed);
            std::vector<uint64_t> words;
            for (int i = 0; i < 50; ++i) words.push_back(NextRandomWord());
            // Seeding again replays the same words, so each Random call must match the word at its
            // place. For max 1 the factor is 2 and the result is the top bit of the word.
            SeedRandom(seed);
            for (uint64_t x : words) {
                Product expected = (Product{x} * (uint64_t{uint32_t(max)} + 1)) >> 64;
                ASSERT_EQ(Random(max), static_cast<int32_t>(expected)) << max << " " << seed;
            }
        }
    }
    SeedRandom(7);
    std::set<int32_t> values;
    for (int i = 0; i < 1000; ++i) {
        int32_t v = Random(INT32_MAX);
        ASSERT_GE(v, 0);
        values.insert(v);
    }
    // A few repeats among 1000 draws are allowed, but a range cut short would show here or in the
    // largest value below.
    EXPECT_GT(values.size(), 990u);
    EXPECT_GT(*values.rbegin(), 1 << 30);
}

// The seeded flag of a test process may already be set, so these run in a fresh process each.
TEST(RandomDeathTest, SeedsItselfFromTheTickCountOnTheFirstDraw) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code: 0 if the draws seeded by the clock equal those
    // after SeedRandom(4242).
    EXPECT_EXIT(
        {
            HeadlessSetStartMs(4242);
            std::vector<int32_t> automatic = Draw(5, 100000);
            SeedRandom(4242);
            std::exit(automatic == Draw(5, 100000) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(RandomDeathTest, AnExplicitSeedFirstMeansTheTickCountIsNeverUsed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            HeadlessSetStartMs(1);
            SeedRandom(99);
            std::vector<int32_t> first = Draw(5, 100000);
            SeedRandom(99);
            std::exit(first == Draw(5, 100000) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(MakeRGB, AddsTheComponents) {
    EXPECT_EQ(MakeRGB(0, 0, 255), 0xFF0000u);
    EXPECT_EQ(MakeRGB(255, 0, 0), 0xFFu);
    EXPECT_EQ(MakeRGB(1, 2, 3), 0x030201u);
    EXPECT_EQ(MakeRGB(255, 255, 255), 0xFFFFFFu);
    // Out of range the components are added: OR or masking would give 0x1FFFF or 0xFFFF.
    EXPECT_EQ(MakeRGB(0x1FF, 0x1FF, 0), 0x200FFu);
    EXPECT_EQ(MakeRGB(256, 0, 0), 0x100u);
    EXPECT_EQ(MakeRGB(256, 255, 0), 0x10000u);
    EXPECT_EQ(MakeRGB(0, 0, 256), 0x1000000u);
    // The sum wraps to 32 unsigned bits, so -1 sets them all.
    EXPECT_EQ(MakeRGB(-1, 0, 0), 0xFFFFFFFFu);
}

}  // namespace
