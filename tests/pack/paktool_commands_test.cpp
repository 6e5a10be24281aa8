// paktool's commands over hostile packs and hostile folders: what each reports, with which exit
// status, what lands on the disk, and that nothing outside the given folder is ever written or
// lost. The end-to-end run of the program itself is paktool_test.sh.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "pack/pack_reader.h"
#include "pack/pack_writer.h"
#include "tests/pack/block_bits.h"
#include "tests/pack/file_size_limit.h"
#include "tools/paktool/pack_walk.h"
#include "tools/paktool/verbs.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }

// Appends the value low byte first, whatever the machine's order: 0x01020304 becomes 04 03 02 01.
void PutWord(Bytes& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
}

Bytes Join(const std::vector<Bytes>& parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The 8 bytes before each entry, unpacked size first. The two numbers are taken as given, so a
// case can claim sizes that its bytes do not bear out.
Bytes Header(uint32_t unpacked, uint32_t stored) {
    Bytes header;
    PutWord(header, unpacked);
    PutWord(header, stored);
    return header;
}

// Two equal sizes are what marks an entry as stored.
Bytes Stored(const Bytes& content) { return Join({Header(uint32_t(content.size()), uint32_t(content.size())), content}); }

// The unpacked size comes from the caller and may be a lie. It must differ from the block's
// length, or the entry would count as stored.
Bytes Compressed(uint32_t unpacked, const Bytes& block) {
    return Join({Header(unpacked, uint32_t(block.size())), block});
}

// An entry of a few bytes that unpacks to size bytes 'a': one literal and one repeat match.
Bytes Bomb(uint32_t size) {
    // The literal gives the first byte and the match the other size - 1. For 8388608 bytes the
    // match is 8388607 long, so size must be at least 2.
    const std::string bits = Width8 + Literal8('a') + " 01 " + GammaCode(2) + GammaCode(size - 1) + EndMarker;
    return Compressed(size, BlockOfBits(size, 0, bits));
}

// A stored BMP header of a picture width × height, 24-bit.
Bytes Bitmap(int32_t width, int32_t height) {
    // The 54 bytes are the file header of 14 and the info header of 40; no pixels follow. Width
    // lies at offset 18, height at 22 and the bits per pixel at 28, low byte first. Shifting as
    // uint32_t keeps a negative height's bit pattern: INT_MIN becomes 00 00 00 80.
    Bytes b = Text("BM");
    b.resize(54, 0);
    for (int i = 0; i < 4; ++i) {
        b[18 + i] = uint8_t(uint32_t(width) >> (8 * i));
        b[22 + i] = uint8_t(uint32_t(height) >> (8 * i));
    }
    b[28] = 24;
    return b;
}

// Its 63 bytes hold a repeated phrase and a run, so PackBlock has something to shorten. The cases
// below need a block that is not 63 bytes long, since equal sizes would turn the compressed entry
// into a stored one.
const Bytes Sample = Text("Punkte 000120 Leben 3 Schild ############ Punkte 000120 Leben 3");

// What a command left behind: its exit status, its listing and its messages, the last two kept
// apart so that each can be checked alone.
struct Outcome {
    int status;
    std::string out;
    std::string messages;
};

// Runs a command with its listing and messages caught.
Outcome Capture(const std::function<int(FILE*, FILE*)>& command) {
    char* outText = nullptr;
    char* messageText = nullptr;
    size_t outSize = 0, messageSize = 0;
    FILE* out = open_memstream(&outText, &outSize);
    FILE* messages = open_memstream(&messageText, &messageSize);
    Outcome run{command(out, messages), "", ""};
    // A memory stream's text and size are sure to be up to date only after a flush or a close, so
    // both are closed before their buffers are read.
    std::fclose(out);
    std::fclose(messages);
    run.out.assign(outText, outSize);
    run.messages.assign(messageText, messageSize);
    // open_memstream allocates the buffers with malloc and leaves it to the caller to free them,
    // after the streams are closed.
    std::free(outText);
    std::free(messageText);
    return run;
}

// A missing file reads as empty, so a comparison with content that is not empty also shows that
// the file exists.
Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed ASSERT returns from this helper alone. The test is marked as failed, but the caller
    // goes on.
    ASSERT_TRUE(out.good()) << path;
}

// A file of size bytes that takes no room: its length alone must refuse it.
void WriteSparse(const std::string& path, uint64_t size) {
    WriteFile(path, {});
    // Lengthening an empty file with truncate leaves a hole that reads as zeros, which the pack
    // tests use as a long row of empty entries.
    ASSERT_EQ(truncate(path.c_str(), off_t(size)), 0);
}

// Every name in a folder, hidden ones too, sorted.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With an error code, a folder that is missing or cannot be opened gives an empty list instead
    // of an exception. An empty result therefore does not prove that the folder exists.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class PaktoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/shooter-paktool-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    // remove_all deletes a symbolic link itself and does not follow it, so links planted by a test
    // do not lead the cleanup out of root_.
    void TearDown() override { fs::remove_all(root_); }

    std::string At(const std::string& name) const { return root_ + "/" + name; }

    Outcome List(const std::string& pack) {
        return Capture([&](FILE* out, FILE* messages) { return ListPack(pack, out, messages); });
    }
    Outcome Verify(const std::string& pack) {
        return Capture([&](FILE* out, FILE* messages) { return VerifyPack(pack, out, messages); });
    }
    Outcome Extract(const std::string& pack, const std::string& folder) {
        // Extract and create have no listing, so the first stream goes unused and out stays empty.
        return Capture([&](FILE*, FILE* messages) { return ExtractPack(pack, folder, messages); });
    }
    Outcome Create(const std::string& out, const std::vector<std::string>& files, bool store = false) {
        return Capture([&](FILE*, FILE* messages) { return CreatePack(out, files, store, messages); });
    }

    std::string root_;
};

// One pack and what all three commands must make of it. An empty listed matches every listing,
// because an empty string is found anywhere; an empty message, by contrast, demands that nothing
// was reported. Entries of files and sizes belong together by index.
struct PackCase {
    const char* name;
    Bytes pack;
    int status;                       // of list, verify and extract alike
    std::string message;              // part of what each of them reports; empty: no message
    std::string listed;               // part of the listing
    std::vector<std::string> files;   // what extract writes, with their sizes
    std::vector<uint64_t> sizes;
};

std::vector<std::string> Numbered(uint32_t count, const char* extension) {
    std::vector<std::string> names;
    for (uint32_t i = 1; i <= count; ++i) {
        char name[32];
        // At least two digits: 1 gives 01.bin and 1024 gives 1024.bin. From 100 on the order by
        // number is no longer the order by name, since 100.bin sorts before 11.bin, so the test
        // sorts these names before it compares them.
        std::snprintf(name, sizeof name, "%02u.%s", i, extension);
        names.push_back(name);
    }
    return names;
}

Bytes Repeated(const Bytes& entry, uint32_t count) {
    Bytes all;
    for (uint32_t i = 0; i < count; ++i) all.insert(all.end(), entry.begin(), entry.end());
    return all;
}

std::vector<PackCase> PackCases() {
    const Bytes block = PackBlock(Sample.data(), uint32_t(Sample.size()));
    Bytes badChecksum = block;
    // One flipped bit in the first checksum byte; the size and the packed data stay sound, so the
    // checksum alone can give the damage away.
    badChecksum[6] ^= 1;
    Bytes noChecksum = block;
    // Bytes 6 to 9 are the checksum. This copy serves as the base of the cut block, which must be
    // reported as damaged and not as a checksum that fails.
    std::fill(noChecksum.begin() + 6, noChecksum.begin() + 10, 0);
    // A block without its last word runs past its stored bytes.
    const Bytes cutStream(noChecksum.begin(), noChecksum.end() - 4);
    // 16 bytes that do not start with QZ. The entries built on it claim 20 bytes or MaxEntrySize,
    // never 16, so they count as compressed and the block is looked at.
    const Bytes notABlock = Text("XX and then some");
    // Extracted files are numbered by their place in the pack, so a refused first entry leaves
    // 02.bin as the first file. A refused entry with a known stored size can be stepped over; a
    // header or content cut short ends the pack. In the last case 32 entries of 8 MiB reach
    // exactly 256 MiB, and the 33rd goes past it.
    return {
        {"no entries at all", {}, 0, "", "entry", {}, {}},
        {"an empty stored entry", Header(0, 0), 0, "", "data", {"01.bin"}, {0}},
        {"a top-down picture of the tallest height", Stored(Bitmap(4, INT_MIN)), 0, "",
         "BMP 4\u00d72147483648 24-bit", {"01.bmp"}, {54}},
        {"a sound compressed entry", Compressed(uint32_t(Sample.size()), block), 0, "", "holds",
         {"01.bin"}, {Sample.size()}},
        {"an entry as big as an entry may be", Bomb(MaxEntrySize), 0, "", "8388608",
         {"01.bin"}, {MaxEntrySize}},
        {"26 bytes that claim four gigabytes", Join({Header(0xFFFFFFF0, 18), Bytes(18, 0)}), 1,
         "entry 1: 4294967280 bytes (18 stored), more than the 8 MiB that an entry may hold", "?",
         {}, {}},
        {"one byte over the bound, then a sound entry", Join({Bomb(MaxEntrySize + 1), Stored(Sample)}),
         1, "entry 1: 8388609 bytes", "?", {"02.bin"}, {Sample.size()}},
        {"a header cut short", Bytes(5, 1), 1, "entry 1: header cut short by the end of the file", "",
         {}, {}},
        {"a sound entry, then stored bytes cut short",
         Join({Stored(Sample), Header(10, 10), Text("abc")}), 1,
         "entry 2: stored bytes cut short by the end of the file (3 of 10)", "", {"01.bin"},
         {Sample.size()}},
        {"a stored size that runs far past the end", Join({Header(20, 0x7FFFFFFF), Text("abc")}), 1,
         "entry 1: stored bytes cut short by the end of the file (3 of 2147483647)", "", {}, {}},
        {"a compressed entry that is no block", Compressed(20, notABlock), 1,
         "entry 1: not a compressed block", "?", {}, {}},
        {"a block of another size than its entry", Compressed(uint32_t(Sample.size()) + 1, block), 1,
         "differs from entry size", "?", {}, {}},
        {"a checksum that does not hold", Compressed(uint32_t(Sample.size()), badChecksum), 1,
         "entry 1: checksum does not hold", "checksum does not hold", {}, {}},
        {"a block that runs past its stored bytes", Compressed(uint32_t(Sample.size()), cutStream), 1,
         "entry 1: damaged block", "damaged block", {}, {}},
        {"as many entries as a pack may hold", Repeated(Header(0, 0), MaxPackEntries), 0, "",
         " 1024 ", Numbered(MaxPackEntries, "bin"), std::vector<uint64_t>(MaxPackEntries, 0)},
        {"one entry more than a pack may hold", Repeated(Header(0, 0), MaxPackEntries + 1), 1,
         "entry 1025: more than 1024 entries", " 1024 ", Numbered(MaxPackEntries, "bin"),
         std::vector<uint64_t>(MaxPackEntries, 0)},
        // Each claims the most an entry may hold and is found damaged at once; the 33rd would
        // take the pack over its bound and is not read.
        {"entries that unpack to more than a pack may hold",
         Repeated(Compressed(MaxEntrySize, notABlock), 33), 1,
         "entry 33: the entries unpack to more than 256 MiB", "not a compressed block", {}, {}},
    };
}

TEST_F(PaktoolTest, HostilePacks) {
    for (const PackCase& c : PackCases()) {
        SCOPED_TRACE(c.name);
        // The pack and the folder have the same names in each case: WriteFile overwrites the old
        // pack, and the folder is removed at the end of the loop.
        const std::string pack = At("case.pak");
        const std::string folder = At("case");
        WriteFile(pack, c.pack);
        const Outcome list = List(pack);
        const Outcome verify = Verify(pack);
        const Outcome extract = Extract(pack, folder);
        // The three commands must agree on status and message, so a pack that verifies also lists
        // and extracts without complaint.
        for (const Outcome* run : {&list, &verify, &extract}) {
            EXPECT_EQ(run->status, c.status) << run->messages;
            if (c.message.empty())
                EXPECT_EQ(run->messages, "");
            else
                EXPECT_NE(run->messages.find(c.message), std::string::npos) << run->messages;
        }
        EXPECT_NE(list.out.find(c.listed), std::string::npos) << list.out;
        std::vector<std::string> files = c.files;
        std::sort(files.begin(), files.end());
        // Names gives an empty list for a missing folder too. The check of root_ below settles it:
        // the folder is made even when no entry can be written.
        EXPECT_EQ(Names(folder), files);
        for (size_t i = 0; i < c.files.size() && i < c.sizes.size(); ++i)
            EXPECT_EQ(fs::file_size(folder + "/" + c.files[i]), c.sizes[i]) << c.files[i];
        // Nothing written beside the folder.
        EXPECT_EQ(Names(root_), (std::vector<std::string>{"case", "case.pak"}));
        // Files left from this case would be counted as output of the next one.
        fs::remove_all(folder);
    }
}

TEST_F(PaktoolTest, PacksThatAreNoFileOfTheirBound) {
    WriteSparse(At("long.pak"), MaxPackBytes + 1);
    // All zeros, so each 8 bytes are the header of an empty entry. 1024 of them take up 8192
    // bytes, and the next header is refused although the file's length is within the bound.
    // /dev/zero ends the same way.
    WriteSparse(At("longest.pak"), MaxPackBytes);
    fs::create_directory(At("folder.pak"));
    const struct {
        std::string pack;
        std::string message;
    } cases[] = {
        // Refused from its length, before a byte is read.
        {At("long.pak"), "long.pak: 268435457 bytes, more than 256 MiB, the most that a pack may hold"},
        // Read, and found to hold more than 1024 empty entries.
        {At("longest.pak"), "longest.pak: entry 1025: more than 1024 entries"},
        {At("folder.pak"), "folder.pak: Is a directory"},
        {At("missing.pak"), "missing.pak: No such file or directory"},
        // Not a regular file: read only as far as a bound lets it.
        {"/dev/zero", "/dev/zero: entry 1025: more than 1024 entries"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pack);
        // Extract is left out here because it takes a folder; it is tried once below, on the pack
        // that is too long.
        for (const Outcome& run : {List(c.pack), Verify(c.pack)}) {
            EXPECT_EQ(run.status, ExitBadPack);
            EXPECT_NE(run.messages.find(c.message), std::string::npos) << run.messages;
        }
    }
    // A pack that cannot be read makes no folder.
    EXPECT_EQ(Extract(At("long.pak"), At("out")).status, ExitBadPack);
    // This differs from a pack that can be read but holds bad entries, for which the folder is
    // made.
    EXPECT_FALSE(fs::exists(At("out")));
}

TEST_F(PaktoolTest, ExtractWritesOnlyInsideItsFolderAndNeverThroughALink) {
    const std::string pack = At("four.pak");
    // The content chooses the extension: BM gives bmp, RIFF with WAVE at offset 8 gives wav, and
    // the rest bin. The names planted below must match these and the entries' order.
    WriteFile(pack, Join({Stored(Bitmap(2, 2)), Stored(Join({Text("RIFF"), Bytes(4, 0), Text("WAVE")})), Stored(Sample),
                          Stored(Sample)}));
    const std::string folder = At("out");
    fs::create_directory(folder);
    WriteFile(At("victim"), Text("precious"));
    // A link's target counts from the folder that holds the link, so this one leads to the victim
    // file beside out.
    fs::create_symlink("../victim", folder + "/01.bmp");
    // A write through this link would create a file called nowhere in root_, which the last check
    // of this test would show.
    fs::create_symlink("../nowhere", folder + "/02.wav");
    // The folder is empty on purpose: a plain remove would delete an empty folder, so this shows
    // that the entry does not take its place.
    fs::create_directory(folder + "/03.bin");

    const Outcome run = Extract(pack, folder);
    // Three refused names make the whole run fail, though the fourth entry is written.
    EXPECT_EQ(run.status, ExitBadPack);
    for (const char* said : {"out/01.bmp: a symbolic link, left as it is and not written",
                             "out/02.wav: a symbolic link, left as it is and not written",
                             "out/03.bin: a folder, left as it is and not written"})
        EXPECT_NE(run.messages.find(said), std::string::npos) << run.messages;
    EXPECT_EQ(ReadFile(At("victim")), Text("precious"));
    EXPECT_TRUE(fs::is_symlink(folder + "/01.bmp"));
    EXPECT_TRUE(fs::is_symlink(folder + "/02.wav"));
    EXPECT_TRUE(fs::is_directory(folder + "/03.bin"));
    EXPECT_TRUE(fs::is_empty(folder + "/03.bin"));
    // The entry behind them is still written, and nothing else anywhere.
    EXPECT_EQ(ReadFile(folder + "/04.bin"), Sample);
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"01.bmp", "02.wav", "03.bin", "04.bin"}));
    EXPECT_EQ(Names(root_), (std::vector<std::string>{"four.pak", "out", "victim"}));
}

TEST_F(PaktoolTest, ExtractingAgainReplacesTheFilesOfAnEarlierExtract) {
    const std::string folder = At("out");
    // The first text is longer than the second, 9 bytes against 6, so writing over the old file
    // without shortening it would leave a tail that the comparison finds.
    WriteFile(At("first.pak"), Join({Stored(Text("first one")), Stored(Bitmap(1, 1))}));
    WriteFile(At("second.pak"), Join({Stored(Text("second")), Stored(Bitmap(3, 3))}));
    ASSERT_EQ(Extract(At("first.pak"), folder).status, ExitOk);
    // Sets a mode that the second extract has to carry over to the file that replaces this one.
    chmod((folder + "/01.bin").c_str(), 0600);
    const Outcome again = Extract(At("second.pak"), folder);
    EXPECT_EQ(again.status, ExitOk) << again.messages;
    EXPECT_EQ(again.messages, "");
    EXPECT_EQ(ReadFile(folder + "/01.bin"), Text("second"));
    EXPECT_EQ(ReadFile(folder + "/02.bmp"), Bitmap(3, 3));
    EXPECT_EQ(fs::status(folder + "/01.bin").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // No helper file may stay behind in the folder.
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"01.bin", "02.bmp"}));
}

TEST_F(PaktoolTest, ExtractIntoAFileIsRefused) {
    WriteFile(At("one.pak"), Stored(Sample));
    WriteFile(At("file"), Text("keep"));
    // The target of the extract is an existing plain file, so no folder can be made there. It must
    // be neither replaced nor emptied.
    const Outcome run = Extract(At("one.pak"), At("file"));
    EXPECT_EQ(run.status, ExitBadPack);
    EXPECT_NE(run.messages.find("file: Not a directory"), std::string::npos) << run.messages;
    EXPECT_EQ(ReadFile(At("file")), Text("keep"));
}

// What a failed create finds at OUT, and how it must find it afterwards.
struct OutCase {
    const char* name;
    // Puts something at out before the command runs. Whatever it creates elsewhere in root_ has to
    // be removed again by check, because the names in root_ are compared after that.
    std::function<void(const std::string& out)> make;
    std::vector<std::string> files;  // the inputs
    std::string message;
    // Runs after the command and looks at what is now at out.
    std::function<void(const std::string& out)> check;
};

TEST_F(PaktoolTest, AFailedCreateLeavesWhateverWasAtItsOutput) {
    const Bytes old = Stored(Text("the old pack"));
    WriteFile(At("good.bin"), Sample);
    // One byte more than an entry may hold, 8388609 in all, which is the number that the message
    // must give.
    WriteSparse(At("huge.bin"), MaxEntrySize + 1);
    const std::string good = At("good.bin");
    // These two lambdas hold old by reference; it is declared before the table and outlives it.
    // The cases that share them differ in their inputs, where a sound file comes first, so that
    // the trouble lies in a later file or in their number.
    const auto oldPack = [&](const std::string& out) { WriteFile(out, old); };
    const auto stillOld = [&](const std::string& out) { EXPECT_EQ(ReadFile(out), old); };
    const std::vector<OutCase> cases = {
        {"an empty folder", [](const std::string& out) { fs::create_directory(out); }, {good},
         "out.pak: a folder, left as it is and not written",
         [](const std::string& out) { EXPECT_TRUE(fs::is_directory(out)); }},
        {"a link to someone's file",
         [&](const std::string& out) {
             WriteFile(At("victim"), Text("precious"));
             fs::create_symlink("victim", out);
         },
         {good}, "out.pak: a symbolic link, left as it is and not written",
         [&](const std::string& out) {
             EXPECT_TRUE(fs::is_symlink(out));
             EXPECT_EQ(ReadFile(At("victim")), Text("precious"));
             // The victim has to go before the names in root_ are compared, since that list has no
             // place for it.
             fs::remove(At("victim"));
         }},
        {"a link to nowhere", [&](const std::string& out) { fs::create_symlink("nowhere", out); },
         {good}, "out.pak: a symbolic link, left as it is and not written",
         [&](const std::string& out) {
             // is_symlink looks at the link itself. exists would follow it and answer false for a
             // link to nowhere, even with the link in place.
             EXPECT_TRUE(fs::is_symlink(out));
             EXPECT_FALSE(fs::exists(At("nowhere")));
         }},
        {"an old pack, and a file that is missing", oldPack, {good, At("missing.bin")},
         "missing.bin: No such file or directory", stillOld},
        {"an old pack, and a file too big for an entry", oldPack, {good, At("huge.bin")},
         "huge.bin: 8388609 bytes, more than 8 MiB, the most that an entry may hold", stillOld},
        {"an old pack, and a device without end", oldPack, {good, "/dev/zero"},
         "/dev/zero: more than 8 MiB, the most that an entry may hold", stillOld},
        {"an old pack, and a folder to pack", oldPack, {good, root_}, "Is a directory", stillOld},
        {"an old pack, and more files than a pack has entries", oldPack,
         std::vector<std::string>(MaxPackEntries + 1, good),
         "out.pak: 1025 files, more than the 1024 entries that a pack may hold", stillOld},
    };
    for (const OutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = At("out.pak");
        c.make(out);
        const Outcome run = Create(out, c.files);
        EXPECT_EQ(run.status, ExitBadPack);
        EXPECT_NE(run.messages.find(c.message), std::string::npos) << run.messages;
        c.check(out);
        // No new file was left beside it.
        EXPECT_EQ(Names(root_), (std::vector<std::string>{"good.bin", "huge.bin", "out.pak"}));
        // Clears out for the next case, be it a folder, a file or a link; of a link, only the link
        // goes.
        fs::remove_all(out);
    }
}

TEST_F(PaktoolTest, CreateRefusesFilesThatMakeMoreThanAPackMayHoldBeforePackingOne) {
    // 304 MiB in all, but no room on the disk; packing them would take minutes.
    std::vector<std::string> files;
    // 38 files of 8 MiB each. Each is exactly as big as an entry may be, and 38 is far below 1024
    // entries, so neither of those bounds can be the reason for the refusal; the sum is.
    for (int i = 0; i < 38; ++i) {
        files.push_back(At("part" + std::to_string(i)));
        WriteSparse(files.back(), MaxEntrySize);
    }
    const Outcome run = Create(At("out.pak"), files);
    EXPECT_EQ(run.status, ExitBadPack);
    EXPECT_NE(run.messages.find("out.pak: the files make more than 256 MiB"), std::string::npos)
        << run.messages;
    EXPECT_FALSE(fs::exists(At("out.pak")));
}

TEST_F(PaktoolTest, CreateReplacesAPackWholeAndKeepsItsPermissions) {
    WriteFile(At("a.bin"), Sample);
    WriteFile(At("b.bmp"), Bitmap(2, 2));
    const std::string out = At("out.pak");
    WriteFile(out, Stored(Text("the old pack")));
    // A mode unlike the usual one for new files, so that a pack made afresh without copying the
    // old mode would be noticed.
    chmod(out.c_str(), 0640);
    const Outcome run = Create(out, {At("a.bin"), At("b.bmp")});
    EXPECT_EQ(run.status, ExitOk) << run.messages;
    // The entries stand in the order of the arguments. The false matches Create's default of not
    // forcing entries to be stored.
    EXPECT_EQ(ReadFile(out), BuildPack({Sample, Bitmap(2, 2)}, false));
    EXPECT_EQ(fs::status(out).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Names(root_), (std::vector<std::string>{"a.bin", "b.bmp", "out.pak"}));
}

// A write cut short (here by a file size limit; a full disk goes the same way) is reported and
// leaves the old pack, not a part of the new one that would verify as sound.
TEST_F(PaktoolTest, ACreateCutShortLeavesTheOldPack) {
    const Bytes old = Stored(Text("the old pack"));
    const std::string out = At("out.pak");
    WriteFile(out, old);
    Bytes big(100000);
    // The content is a pattern that repeats and could well pack to less than the limit. The run
    // below therefore asks for stored entries, which makes the pack 100008 bytes long against a
    // limit of 40000.
    for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 7 + i / 251);
    WriteFile(At("big.bin"), big);
    // Declared outside the inner block, so that the limit ends with the block and the result can
    // still be checked after it.
    Outcome run;
    {
        FileSizeLimit limit(40000);
        run = Create(out, {At("big.bin")}, true);
    }
    EXPECT_EQ(run.status, ExitBadPack);
    // This is the system's text for EFBIG, the error of a write past the file size limit.
    EXPECT_NE(run.messages.find("out.pak: File too large"), std::string::npos) << run.messages;
    EXPECT_EQ(ReadFile(out), old);
    EXPECT_EQ(Names(root_), (std::vector<std::string>{"big.bin", "out.pak"}));
}

TEST_F(PaktoolTest, AnExtractCutShortKeepsTheEntriesItWrote) {
    Bytes big(100000, 0x11);
    // The pack itself is longer than the limit, so it must be written before the limit is set. The
    // large entry stands between two small ones to show that the extract goes on after a failure.
    WriteFile(At("three.pak"), Join({Stored(Sample), Stored(big), Stored(Bitmap(1, 1))}));
    const std::string folder = At("out");
    Outcome run;
    {
        FileSizeLimit limit(40000);
        run = Extract(At("three.pak"), folder);
    }
    EXPECT_EQ(run.status, ExitBadPack);
    EXPECT_NE(run.messages.find("out/02.bin: File too large"), std::string::npos) << run.messages;
    EXPECT_EQ(ReadFile(folder + "/01.bin"), Sample);
    EXPECT_EQ(ReadFile(folder + "/03.bmp"), Bitmap(1, 1));
    // Neither a cut 02.bin nor a helper file is left, and the third entry keeps its number.
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"01.bin", "03.bmp"}));
}

}  // namespace
