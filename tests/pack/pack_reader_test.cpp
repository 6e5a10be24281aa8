// The pack reader over packs in temporary files: entries in order, stored entries taken as
// they are, the end of the pack, reopening, packs cut short, sizes over the bound and a lack
// of memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "pack/pack_reader.h"
#include "pack/pack_writer.h"
#include "platform/soft/kernel/system_services.h"
#include "tests/pack/hostile_pack.h"
#include "tests/support/app_heap.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class PackReaderTest : public AppHeapTest {
protected:
    void TearDown() override {
        ClosePack();
        for (const std::string& path : paths_) std::remove(path.c_str());
        AppHeapTest::TearDown();
    }

    std::string WritePackFile(const std::vector<uint8_t>& bytes) {
        char pattern[] = "/tmp/shooter-pack-XXXXXX";
        const int descriptor = mkstemp(pattern);
        EXPECT_GE(descriptor, 0);
        EXPECT_EQ(write(descriptor, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        close(descriptor);
        paths_.push_back(pattern);
        return pattern;
    }

    // Reads the next entry and checks its content.
    void ExpectEntry(const std::vector<uint8_t>& content) {
        const uint8_t* entry = ReadPackEntry();
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(PackEntrySize(), content.size());
        EXPECT_EQ(std::vector<uint8_t>(entry, entry + content.size()), content);
    }

    std::vector<std::string> paths_;
};

const std::vector<std::vector<uint8_t>> Entries = {
    Bytes("BM a sprite sheet that repeats, repeats, repeats, repeats, repeats"),
    Bytes("QZ but stored as it is"),
    std::vector<uint8_t>(3000, 0x55),
    {},
    Bytes("RIFF....WAVE"),
};

TEST_F(PackReaderTest, ReadsEveryEntryOfAWrittenPackThenTheEnd) {
    const std::string path = WritePackFile({});
    ASSERT_TRUE(WritePack(path.c_str(), Entries, false));
    ASSERT_EQ(OpenPack(path.c_str()), 1);
    const uint8_t* last = nullptr;
    for (const std::vector<uint8_t>& content : Entries) {
        last = ReadPackEntry();
        ASSERT_NE(last, nullptr);
        ASSERT_EQ(PackEntrySize(), content.size());
        EXPECT_EQ(std::vector<uint8_t>(last, last + content.size()), content);
    }
    // The end of the pack: null, and the last entry stays readable until the pack is closed.
    EXPECT_EQ(ReadPackEntry(), nullptr);
    EXPECT_EQ(ReadPackEntry(), nullptr);
    ASSERT_EQ(PackEntrySize(), Entries.back().size());
    EXPECT_EQ(std::memcmp(last, Entries.back().data(), Entries.back().size()), 0);
    // Reopening starts at the front again.
    ASSERT_EQ(OpenPack(path.c_str()), 1);
    ExpectEntry(Entries[0]);

    EXPECT_FALSE(WritePack("/nonexistent/folder/shooter.pak", Entries, false));
}

TEST_F(PackReaderTest, StoredEntryBeginningWithTheMagicIsCopied) {
    std::vector<uint8_t> pack;
    const std::vector<uint8_t> content = {'Q', 'Z', 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    PutEntryHeader(pack, uint32_t(content.size()), uint32_t(content.size()));
    pack.insert(pack.end(), content.begin(), content.end());
    ASSERT_EQ(OpenPack(WritePackFile(pack).c_str()), 1);
    ExpectEntry(content);
}

TEST_F(PackReaderTest, EmptyPackMissingPackAndClosing) {
    ClosePack();  // nothing open: harmless
    ClosePack();
    EXPECT_EQ(ReadPackEntry(), nullptr);
    ASSERT_EQ(OpenPack(WritePackFile({}).c_str()), 1);
    EXPECT_EQ(ReadPackEntry(), nullptr);
    EXPECT_EQ(PackEntrySize(), 0u);

    ASSERT_EQ(OpenPack(WritePackFile(BuildPack(Entries, false)).c_str()), 1);
    ExpectEntry(Entries[0]);
    // A missing file after a good one: the first pack is closed and its entry freed.
    EXPECT_EQ(OpenPack("/nonexistent/shooter.pak"), 0);
    EXPECT_EQ(PackEntrySize(), 0u);
    EXPECT_EQ(ReadPackEntry(), nullptr);
    EXPECT_EQ(OpenPack(nullptr), 0);
    ClosePack();
    ClosePack();
}

TEST_F(PackReaderTest, PacksCutShortAreDamaged) {
    const std::vector<uint8_t> whole = BuildPack(Entries, false);
    const size_t second = 8 + (whole[4] | (whole[5] << 8));  // behind the first entry
    struct Case {
        const char* what;
        size_t keep;
        size_t entriesBefore;
    };
    const Case cases[] = {
        {"the first header cut short", 3, 0},
        {"a header of one byte", second + 1, 1},
        {"a header of seven bytes", second + 7, 1},
        {"stored bytes cut short", second + 8 + 5, 1},
        {"the last entry cut short", whole.size() - 2, Entries.size() - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + c.keep);
        ASSERT_EQ(OpenPack(WritePackFile(cut).c_str()), 1);
        for (size_t i = 0; i < c.entriesBefore; ++i) ExpectEntry(Entries[i]);
        EXPECT_EQ(ReadPackEntry(), nullptr);
        EXPECT_EQ(ReadPackEntry(), nullptr);
    }
    // Stored bytes cut short leave no entry behind: nothing of it was read whole.
    EXPECT_EQ(PackEntrySize(), 0u);
}

TEST_F(PackReaderTest, EntriesThatCannotHaveMemoryAreSkippedOnTheirBoundaries) {
    std::vector<uint8_t> pack;
    // Entries too big for the capped heap (compressed, then stored), then a small one.
    const std::vector<uint8_t> big = BuildPack({std::vector<uint8_t>(200000, 1)}, false);
    pack.insert(pack.end(), big.begin(), big.end());
    const std::vector<uint8_t> large(100000, 2);
    const std::vector<uint8_t> stored = BuildPack({large}, true);
    pack.insert(pack.end(), stored.begin(), stored.end());
    const std::vector<uint8_t> small = BuildPack({Bytes("last")}, false);
    pack.insert(pack.end(), small.begin(), small.end());

    UseAppHeap(64 * 1024);
    ASSERT_EQ(OpenPack(WritePackFile(pack).c_str()), 1);
    EXPECT_EQ(ReadPackEntry(), nullptr);
    EXPECT_EQ(PackEntrySize(), 0u);
    EXPECT_EQ(ReadPackEntry(), nullptr);
    ExpectEntry(Bytes("last"));
    EXPECT_EQ(ReadPackEntry(), nullptr);
}

// The largest block asked of any heap since the last reset.
size_t LargestAsk = 0;
void NoteAsk(HANDLE, size_t size, const void*) {
    if (size > LargestAsk) LargestAsk = size;
}

// A few hundred bytes that decode to size bytes: 256 bytes of a pattern, then its last byte.
std::vector<uint8_t> Bomb(uint32_t size) {
    std::vector<uint8_t> start;
    for (int i = 0; i < 256; ++i) start.push_back(uint8_t(i * 7 + 1));
    return BombEntry(start, size);
}

// An entry whose unpacked or stored size is over the bound is damage, found from its header
// alone: nothing is allocated for it. When its stored bytes are all there, only that entry is
// lost and the one behind it is read; when they run past the end of the file, the pack reads
// null from there on. An entry of exactly the bound is read whole.
TEST_F(PackReaderTest, EntriesOverTheBoundArePassedOverOnTheirBoundaries) {
    enum Outcome { ReadWhole, PassedOver, RestLost };
    struct Case {
        const char* what;
        std::vector<uint8_t> entry;
        Outcome outcome;
    };
    const Case cases[] = {
        {"unpacked size at the bound", Bomb(MaxEntrySize), ReadWhole},
        {"unpacked size one over the bound", Bomb(MaxEntrySize + 1), PassedOver},
        {"the largest unpacked size", EntryWithSizes(0xFFFFFFFFu, 300, 300), PassedOver},
        // A picture of 2048 x 1536 at 24 bits as it is stored, 9.4 MB.
        {"a stored entry over the bound",
         EntryWithSizes(54 + 2048 * 1536 * 3, 54 + 2048 * 1536 * 3, 54 + 2048 * 1536 * 3),
         PassedOver},
        {"stored size one over the bound", EntryWithSizes(300, MaxEntrySize + 1, MaxEntrySize + 1),
         PassedOver},
        {"a stored entry one over the bound, cut short",
         EntryWithSizes(MaxEntrySize + 1, MaxEntrySize + 1, 300), RestLost},
        {"stored size one over the bound, cut short", EntryWithSizes(300, MaxEntrySize + 1, 300),
         RestLost},
        {"the largest stored size", EntryWithSizes(300, 0xFFFFFFFFu, 300), RestLost},
    };
    const std::vector<uint8_t> first = BuildPack({Bytes("first")}, false);
    const std::vector<uint8_t> after = BuildPack({Bytes("after")}, false);
    SetHeapObserver(NoteAsk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> pack = first;
        pack.insert(pack.end(), c.entry.begin(), c.entry.end());
        pack.insert(pack.end(), after.begin(), after.end());
        ASSERT_EQ(OpenPack(WritePackFile(pack).c_str()), 1);
        ExpectEntry(Bytes("first"));
        LargestAsk = 0;
        const uint8_t* entry = ReadPackEntry();
        if (c.outcome == ReadWhole) {
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(PackEntryDamaged(), 0);
            ASSERT_EQ(PackEntrySize(), MaxEntrySize);
            EXPECT_EQ(entry[1], 8);
            EXPECT_EQ(entry[255], uint8_t(255 * 7 + 1));
            EXPECT_EQ(entry[MaxEntrySize - 1], uint8_t(255 * 7 + 1)) << "copied to the end";
            ExpectEntry(Bytes("after"));
        } else {
            EXPECT_EQ(entry, nullptr);
            EXPECT_EQ(PackEntryDamaged(), 1);
            EXPECT_EQ(PackEntrySize(), 0u);
            EXPECT_LT(LargestAsk, 4096u) << "asked for the entry";
            if (c.outcome == PassedOver) {
                ExpectEntry(Bytes("after"));
                EXPECT_EQ(PackEntryDamaged(), 0) << "the entry behind it";
            } else {
                EXPECT_EQ(ReadPackEntry(), nullptr) << "the entry behind it";
            }
        }
        EXPECT_EQ(ReadPackEntry(), nullptr);
        EXPECT_EQ(PackEntryDamaged(), 0) << "the end of the pack";
        ClosePack();
    }
    SetHeapObserver(nullptr);
}

TEST_F(PackReaderTest, DamagedBlockStillGivesAnEntryOfItsSize) {
    std::vector<uint8_t> pack;
    PutEntryHeader(pack, 64, 6);  // a block too short to hold even its header
    pack.insert(pack.end(), {'Q', 'Z', 64, 0, 0, 0});
    const std::vector<uint8_t> next = BuildPack({Bytes("next")}, false);
    pack.insert(pack.end(), next.begin(), next.end());
    ASSERT_EQ(OpenPack(WritePackFile(pack).c_str()), 1);
    ExpectEntry(std::vector<uint8_t>(64, 0));
    ExpectEntry(Bytes("next"));
}

}  // namespace
