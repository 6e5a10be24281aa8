// The packer: what it packs comes back byte for byte through both bit readers, compressible
// data gets smaller, and whole packs choose between stored and compressed entries; a pack
// written to a file replaces the old one whole or not at all, and holds no entry that the
// reader would refuse.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "pack/pack_reader.h"
#include "pack/pack_writer.h"
#include "pack/unpack.h"
#include "tests/pack/corpus.h"
#include "tests/pack/file_size_limit.h"
#include "tests/support/unpack_sentinel.h"

namespace {

// Fills count bytes from a 32-bit xorshift generator, so the same seed gives the same bytes on
// every run and a failure can be repeated. The seed must not be 0: shifts and xors keep a zero
// state at zero, and the noise would be one long run of zeros.
std::vector<uint8_t> Noise(uint32_t count, uint32_t seed) {
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        b = uint8_t(seed >> 24);
    }
    return bytes;
}

// Groups of four bytes of 0xE0 plus seven bits, each followed by a copy of two of them: cheaper
// with 7-bit literals than with 8-bit ones or raw runs; from count bytes of noise.
std::vector<uint8_t> SevenBitGroups(uint32_t count, uint32_t seed) {
    std::vector<uint8_t> v;
    const std::vector<uint8_t> noise = Noise(count, seed);
    for (size_t i = 0; i + 4 <= noise.size(); i += 4) {
        for (size_t k = 0; k < 4; ++k) v.push_back(uint8_t(0xE0 + (noise[i + k] & 0x7F)));
        v.push_back(v[v.size() - 4]);
        v.push_back(v[v.size() - 4]);
    }
    return v;
}

// Packs data and checks that it comes back; returns the block's size.
size_t RoundTrip(const std::vector<uint8_t>& data) {
    const std::vector<uint8_t> block = PackBlock(data.data(), uint32_t(data.size()));
    // Even empty data gives the header and at least one 32-bit word after it, and what follows the
    // header is a whole number of such words. The checks are EXPECTs because ASSERTs need a
    // function that returns void.
    EXPECT_GE(block.size(), BlockHeaderSize + 4);
    EXPECT_EQ((block.size() - BlockHeaderSize) % 4, 0u);
    for (auto decode : {&UnpackBlock, &UnpackBlockSentinel}) {
        // Each reader gets a fresh buffer, so bytes left by the first cannot make the second look
        // right.
        std::vector<uint8_t> out(data.size());
        EXPECT_EQ(decode(block.data(), uint32_t(block.size()), out.data(), uint32_t(out.size())),
                  data.size());
        EXPECT_TRUE(out == data);
    }
    return block.size();
}

TEST(PackBlockTest, RoundTrips) {
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "Welle " + std::to_string(i % 9) + ": Punkte " + std::to_string(i * 37) + "\n";
    std::vector<uint8_t> mixed;  // text, runs, noise and repeats in turn
    for (int i = 0; i < 6; ++i) {
        mixed.insert(mixed.end(), text.begin(), text.begin() + 700);
        mixed.insert(mixed.end(), 3000 + i, uint8_t(i * 40));
        std::vector<uint8_t> noise = Noise(1500, 7 + i);
        mixed.insert(mixed.end(), noise.begin(), noise.end());
        mixed.insert(mixed.end(), mixed.begin() + i * 100, mixed.begin() + i * 100 + 900);
    }
    std::vector<uint8_t> structured(1 << 20);  // 1 MiB of rows that mostly repeat
    for (size_t i = 0; i < structured.size(); ++i)
        structured[i] = uint8_t((i % 1024 < 300 ? (i % 1024) / 7 : 0) + ((i / 4096) % 5 == 0 ? i % 3 : 0));
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        bool shrinks;
    };
    const Case cases[] = {
        {"empty", {}, false},
        {"one byte", {0x42}, false},
        {"two bytes", {0x00, 0xFF}, false},
        {"three bytes", {'Q', 'Z', 0}, false},
        {"a run", std::vector<uint8_t>(100000, 0xAB), true},
        {"zeros", std::vector<uint8_t>(70000, 0), true},
        {"text", {text.begin(), text.end()}, true},
        {"noise", Noise(70000, 3), false},
        {"seven-bit bytes over a base, with short repeats", [] {
             // Four literals and a copy of two: cheaper with 7-bit literals than with 8-bit
             // ones or raw runs.
             std::vector<uint8_t> v;
             const std::vector<uint8_t> noise = Noise(40000, 5);
             for (size_t i = 0; i + 4 <= noise.size(); i += 4) {
                 for (size_t k = 0; k < 4; ++k) v.push_back(uint8_t(0xE0 + (noise[i + k] & 0x7F)));
                 v.push_back(v[v.size() - 4]);
                 v.push_back(v[v.size() - 4]);
             }
             return v;
         }(), false},
        // Big blocks take their literal base from a quicker look than small ones.
        {"seven-bit bytes over a base, in a big block", SevenBitGroups(200000, 11), false},
        {"mixed", mixed, true},
        {"1 MiB of structured data", structured, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t size = RoundTrip(c.data);
        if (c.shrinks) {
            EXPECT_LT(size, c.data.size() * 9 / 10);
        }
        if (std::string(c.what).starts_with("seven-bit")) {
            EXPECT_LT(size, c.data.size() * 93 / 100);
        }
        if (c.data.size() > 1000) {  // incompressible data grows by little more than raw runs cost
            EXPECT_LT(size, c.data.size() + c.data.size() / 100 + 64);
        }
    }
}

TEST(PackBlockTest, CorpusRoundTripsAndShrinks) {
    for (const CorpusFile& file : MakeCorpus()) {
        SCOPED_TRACE(file.name);
        EXPECT_LT(RoundTrip(file.bytes), file.bytes.size());
    }
}

TEST(PackBlockTest, HeaderCarriesSizeAndChecksum) {
    const std::vector<uint8_t> data = {'a', 'b', 'c', 'd'};
    const std::vector<uint8_t> block = PackBlock(data.data(), 4);
    uint32_t size, checksum;
    // The size lies at offset 2 and the checksum at offset 6, neither aligned for a uint32_t,
    // hence memcpy. The values are read in the machine's own byte order, so the test expects a
    // little-endian one.
    std::memcpy(&size, &block[2], 4);
    std::memcpy(&checksum, &block[6], 4);
    EXPECT_EQ(block[0], 'Q');
    EXPECT_EQ(block[1], 'Z');
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(checksum, 0xACA5A6A2u);
}

struct PackedEntry {
    uint32_t unpacked;
    uint32_t stored;
};

// Walks a pack from header to header: 8 bytes of two sizes, then the stored bytes, which are
// skipped. The stored size is believed without a check against the pack's end, so this suits packs
// that BuildPack made, not damaged ones.
std::vector<PackedEntry> EntriesOf(const std::vector<uint8_t>& pack) {
    std::vector<PackedEntry> entries;
    for (size_t at = 0; at + 8 <= pack.size();) {
        PackedEntry e;
        std::memcpy(&e.unpacked, &pack[at], 4);
        std::memcpy(&e.stored, &pack[at + 4], 4);
        entries.push_back(e);
        at += 8 + e.stored;
    }
    return entries;
}

TEST(BuildPackTest, CompressesOnlyWhatGetsSmaller) {
    const std::vector<std::vector<uint8_t>> entries = {
        std::vector<uint8_t>(5000, 7), Noise(3000, 9), {}, {'Q', 'Z', 1, 2}};
    const std::vector<uint8_t> pack = BuildPack(entries, false);
    const std::vector<PackedEntry> found = EntriesOf(pack);
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].unpacked, 5000u);
    EXPECT_LT(found[0].stored, 5000u);
    // Noise, an empty entry and four bytes that merely begin like a block must all be stored as
    // they are, which shows as two equal sizes.
    for (size_t i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(found[i].unpacked, entries[i].size());
        EXPECT_EQ(found[i].stored, entries[i].size());
    }

    const std::vector<uint8_t> stored = BuildPack(entries, true);
    size_t total = 0;
    for (const PackedEntry& e : EntriesOf(stored)) {
        EXPECT_EQ(e.unpacked, e.stored);
        total += 8 + e.stored;
    }
    // The headers and contents add up to the whole pack, so there is no gap, padding or tail.
    EXPECT_EQ(total, stored.size());
    EXPECT_EQ(BuildPack({}, false).size(), 0u);
}

std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class WritePackTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/shooter-write-pack-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        path_ = folder_ + "/shooter.pak";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    // What the folder holds besides the pack: nothing, once a write has ended either way.
    size_t Leftovers() const {
        size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            n += entry.path() != path_;
        return n;
    }
    std::string folder_, path_;
};

TEST_F(WritePackTest, TakesAnEntryAsBigAsTheReaderTakesAndNoBigger) {
    std::vector<std::vector<uint8_t>> entries = {std::vector<uint8_t>(MaxEntrySize + 1, 3)};
    EXPECT_FALSE(WritePack(path_.c_str(), entries, true));
    EXPECT_EQ(access(path_.c_str(), F_OK), -1);
    // One byte fewer brings the same entry down to exactly MaxEntrySize.
    entries[0].pop_back();
    ASSERT_TRUE(WritePack(path_.c_str(), entries, true));
    struct stat written;
    ASSERT_EQ(stat(path_.c_str(), &written), 0);
    EXPECT_EQ(uint64_t(written.st_size), 8u + MaxEntrySize);
}

TEST_F(WritePackTest, AWriteCutShortLeavesTheOldPack) {
    const std::vector<std::vector<uint8_t>> old = {{'o', 'l', 'd'}};
    ASSERT_TRUE(WritePack(path_.c_str(), old, true));
    const std::vector<uint8_t> before = FileBytes(path_);
    {
        FileSizeLimit limit(4000);
        EXPECT_FALSE(WritePack(path_.c_str(), {Noise(10000, 3)}, true));
    }
    EXPECT_EQ(FileBytes(path_), before);
    EXPECT_EQ(Leftovers(), 0u);
    // And one that is not cut replaces it.
    ASSERT_TRUE(WritePack(path_.c_str(), {Noise(10000, 3)}, true));
    EXPECT_EQ(FileBytes(path_), BuildPack({Noise(10000, 3)}, true));
}

}  // namespace
