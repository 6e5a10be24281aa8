// Damaged blocks: every cut of a small block and many bit flips of larger ones decode to 0 or to
// at most N bytes, the two bit readers agree, and neither touches memory outside its buffers
// (the buffers are exactly as large as given, so the sanitizer build sees any overrun).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pack/pack_writer.h"
#include "pack/unpack.h"
#include "tests/pack/corpus.h"
#include "tests/support/unpack_sentinel.h"

namespace {

// Decodes a damaged block with both readers into buffers of exactly room bytes.
void ExpectBounded(const std::vector<uint8_t>& block, uint32_t room) {
    std::vector<uint8_t> source(block);
    std::vector<uint8_t> wide(room), plain(room);
    const uint32_t a = UnpackBlock(source.data(), uint32_t(source.size()), wide.data(), room);
    const uint32_t b = UnpackBlockSentinel(source.data(), uint32_t(source.size()), plain.data(), room);
    EXPECT_LE(a, room);
    ASSERT_EQ(a, b);
    if (a != 0) {
        EXPECT_TRUE(std::equal(wide.begin(), wide.begin() + a, plain.begin()));
    }
}

std::vector<uint8_t> SmallSample() {
    std::string text = "Punkte 000120 Leben 3 Schild ############ Munition 25 ";
    std::vector<uint8_t> data(text.begin(), text.end());
    data.insert(data.end(), 300, 0);
    data.insert(data.end(), text.begin(), text.end());
    for (int i = 0; i < 300; ++i) data.push_back(uint8_t(i * i));
    return data;
}

TEST(DamagedBlockTest, EveryTruncationOfASmallBlock) {
    const std::vector<uint8_t> data = SmallSample();
    const std::vector<uint8_t> block = PackBlock(data.data(), uint32_t(data.size()));
    for (size_t size = 0; size < block.size(); ++size) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> cut(block.begin(), block.begin() + size);
        ExpectBounded(cut, uint32_t(data.size()));
        std::vector<uint8_t> out(data.size());
        EXPECT_EQ(UnpackBlock(cut.data(), uint32_t(cut.size()), out.data(), uint32_t(out.size())), 0u);
    }
}

TEST(DamagedBlockTest, RandomBitFlips) {
    const std::vector<CorpusFile> corpus = MakeCorpus();
    std::vector<std::vector<uint8_t>> samples = {SmallSample()};
    for (const CorpusFile& file : corpus)
        if (file.bytes.size() < 60000) samples.push_back(file.bytes);
    Noise flips{12345};
    for (const std::vector<uint8_t>& data : samples) {
        const std::vector<uint8_t> block = PackBlock(data.data(), uint32_t(data.size()));
        for (int trial = 0; trial < 200; ++trial) {
            std::vector<uint8_t> damaged = block;
            const int count = 1 + int(flips.Next() % 4);
            for (int i = 0; i < count; ++i) {
                // The code stream mostly; now and then the header too.
                const uint32_t bit = flips.Next() % uint32_t(damaged.size() * 8);
                damaged[bit / 8] ^= uint8_t(1u << (bit % 8));
            }
            if (trial % 2 == 0) std::fill(damaged.begin() + 6, damaged.begin() + 10, 0);
            SCOPED_TRACE(trial);
            // Exact room, and a room that the block's size field may overstate.
            ExpectBounded(damaged, uint32_t(data.size()));
            ExpectBounded(damaged, uint32_t(data.size() / 2));
        }
    }
}

}  // namespace
