// Where the runner finds the data pack, as the game does: the working folder, beside the
// program, then the installed data folder of a tree laid out as the install lays it out; what
// stands under the name but cannot be read as a pack is passed over with a line; none found
// and the game's box with status 1 when the pack is required. A copy of the runner in such a
// tree shows which pack it read by the damaged entry that each place's pack has.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/entry_size.h"
#include "tests/display/bmp_builder.h"
#include "tests/scenarios/run_game.h"
#include "tests/support/held_to_modes.h"

namespace {

namespace fs = std::filesystem;

uint32_t U32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
    return value;
}

// The offsets of the entries of a pack.
std::vector<size_t> EntryOffsets(const std::string& pack) {
    std::vector<size_t> offsets;
    for (size_t at = 0; at + 8 <= pack.size(); at += 8 + U32(pack, at + 4)) offsets.push_back(at);
    return offsets;
}

// The game's pack with the checksum of compressed entry n (1 = the first) made wrong.
std::string WithBadChecksum(int n) {
    std::string pack = ReadWhole(SHOOTER_PAK);
    size_t at = EntryOffsets(pack).at(size_t(n - 1));
    EXPECT_NE(U32(pack, at), U32(pack, at + 4)) << "entry " << n << " is compressed";
    for (int i = 0; i < 4; ++i) pack[at + 8 + 6 + i] = char(pack[at + 8 + 6 + i] ^ 0x5A);
    return pack;
}

void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// An installed tree: PREFIX/libexec/sternensturm/shooter-headless and PREFIX/share/sternensturm,
// and a working folder beside them.
struct Tree {
    fs::path root, program, beside, installed, work;
    Tree() {
        std::string pattern = ::testing::TempDir() + "pack-search-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) return;
        root = name.data();
        beside = root / "libexec/sternensturm";
        installed = root / "share/sternensturm";
        work = root / "work";
        program = beside / "shooter-headless";
        fs::create_directories(beside);
        fs::create_directories(installed);
        fs::create_directories(work);
        fs::copy_file(SHOOTER_HEADLESS, program);
        fs::permissions(program, fs::perms::owner_all);
    }
    ~Tree() {
        std::error_code ignored;
        if (!root.empty()) fs::remove_all(root, ignored);
    }

    struct Outcome {
        int status = -1;
        std::vector<std::string> errors;  // standard error without the boxes
        std::vector<std::string> boxes;
        size_t frames = 0;
    };
    // A run still held after five minutes has hung (on a FIFO, say); it is then ended.
    Outcome Run(const std::string& options, const std::string& prefix = "") const {
        fs::remove(work / "trace.jsonl");
        std::string command = "cd '" + work.string() + "' && " + prefix + " timeout 300 '" +
                              program.string() + "' --frames 3 --trace trace.jsonl " + options +
                              " 2> stderr.txt";
        Outcome out;
        int status = std::system(command.c_str());
        out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::istringstream errors(ReadWhole((work / "stderr.txt").string()));
        for (std::string line; std::getline(errors, line);)
            (line.rfind("message box: ", 0) == 0 ? out.boxes : out.errors).push_back(line);
        std::istringstream trace(ReadWhole((work / "trace.jsonl").string()));
        for (std::string line; std::getline(trace, line);) ++out.frames;
        return out;
    }
};

std::string DamageLine(const fs::path& pack, int entry) {
    return pack.string() + ": damaged entries (the game goes on without what they hold): " +
           std::to_string(entry);
}

TEST(PackSearch, TheWorkingFolderThenBesideTheProgramThenTheInstalledFolder) {
    Tree tree;
    ASSERT_FALSE(tree.root.empty());
    Write(tree.work / "shooter.pak", WithBadChecksum(3));
    Write(tree.beside / "shooter.pak", WithBadChecksum(5));
    Write(tree.installed / "shooter.pak", WithBadChecksum(7));

    Tree::Outcome all = tree.Run("");
    EXPECT_EQ(all.status, 0);
    EXPECT_EQ(all.errors, std::vector<std::string>{DamageLine("shooter.pak", 3)});

    fs::remove(tree.work / "shooter.pak");
    Tree::Outcome beside = tree.Run("");
    EXPECT_EQ(beside.status, 0);
    EXPECT_EQ(beside.errors, std::vector<std::string>{DamageLine(tree.beside / "shooter.pak", 5)});

    fs::remove(tree.beside / "shooter.pak");
    Tree::Outcome installed = tree.Run("");
    EXPECT_EQ(installed.status, 0);
    EXPECT_EQ(installed.errors,
              std::vector<std::string>{DamageLine(tree.installed / "shooter.pak", 7)});
    EXPECT_EQ(installed.frames, 3u);

    // Named, the pack is read from where it is named, and --pack none reads none.
    Tree::Outcome named = tree.Run("--pack ../libexec/../share/sternensturm/shooter.pak");
    EXPECT_EQ(named.errors, std::vector<std::string>{DamageLine(
                                "../libexec/../share/sternensturm/shooter.pak", 7)});
    Tree::Outcome none = tree.Run("--pack none");
    EXPECT_TRUE(none.errors.empty());
    EXPECT_EQ(none.frames, 3u);
}

// Whatever stands under the name in the working folder without being a pack is passed over
// at once with a line naming it and why, and the pack beside the program is read.
TEST(PackSearch, WhatCannotBeReadAsAPackIsPassedOver) {
    Tree tree;
    ASSERT_FALSE(tree.root.empty());
    Write(tree.beside / "shooter.pak", WithBadChecksum(5));
    const Tree::Outcome beside = tree.Run("");
    ASSERT_EQ(beside.errors, std::vector<std::string>{DamageLine(tree.beside / "shooter.pak", 5)});
    const fs::path odd = tree.work / "shooter.pak";
    struct Case {
        const char* what;
        std::function<void()> place;
        std::string reason;
        bool heldToModes = false;
    };
    const Case cases[] = {
        {"a folder", [&] { fs::create_directory(odd); }, "a folder"},
        {"a FIFO without a writer", [&] { mkfifo(odd.c_str(), 0600); }, "a FIFO"},
        {"a link to a device", [&] { fs::create_symlink("/dev/zero", odd); }, "a device"},
        {"a link to nothing", [&] { fs::create_symlink("missing.pak", odd); },
         "a symbolic link to nothing"},
        {"a loop of links", [&] { fs::create_symlink("shooter.pak", odd); },
         "a loop of symbolic links"},
        {"an empty file", [&] { Write(odd, ""); }, "empty"},
        {"a file that may not be read",
         [&] {
             Write(odd, ReadWhole(SHOOTER_PAK));
             fs::permissions(odd, fs::perms::none);
         },
         "Permission denied", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        fs::remove_all(odd, ignored);
        c.place();
        std::string prefix;
        if (c.heldToModes && (prefix = HeldToModes()).empty()) continue;
        for (const char* options : {"", "--pack-required"}) {
            SCOPED_TRACE(options);
            Tree::Outcome out = tree.Run(options, prefix);
            EXPECT_EQ(out.status, 0);
            EXPECT_EQ(out.frames, 3u);
            EXPECT_EQ(out.boxes, beside.boxes);
            EXPECT_EQ(out.errors, (std::vector<std::string>{
                                      "shooter-headless: passing over shooter.pak: " + c.reason,
                                      DamageLine(tree.beside / "shooter.pak", 5)}));
        }
    }
}

// Nothing usable anywhere is as nothing at all; a pack named that cannot be read is a wrong
// argument, or with --pack-required a start that fails as without a pack.
TEST(PackSearch, NoUsablePackIsNone) {
    Tree tree;
    ASSERT_FALSE(tree.root.empty());
    if (fs::exists(fs::path(SHOOTER_DATA_DIR) / "shooter.pak"))
        GTEST_SKIP() << "this machine has the game installed";
    mkfifo((tree.work / "shooter.pak").c_str(), 0600);
    Write(tree.beside / "shooter.pak", "");
    fs::create_directory(tree.installed / "shooter.pak");
    const std::string notFound = "message box: \"Fehler\" \"Die Datei shooter.pak wurde nicht "
                                 "gefunden\" -> 1";
    const std::vector<std::string> passedOver = {
        "shooter-headless: passing over shooter.pak: a FIFO",
        "shooter-headless: passing over " + (tree.beside / "shooter.pak").string() + ": empty",
        "shooter-headless: passing over " + (tree.installed / "shooter.pak").string() +
            ": a folder"};

    Tree::Outcome without = tree.Run("");
    EXPECT_EQ(without.status, 0);
    EXPECT_EQ(without.frames, 3u);
    EXPECT_EQ(without.errors, passedOver);

    Tree::Outcome required = tree.Run("--pack-required");
    EXPECT_EQ(required.status, 1);
    EXPECT_EQ(required.frames, 0u);
    EXPECT_EQ(required.boxes, std::vector<std::string>{notFound});
    std::vector<std::string> errors = passedOver;
    errors.push_back("shooter-headless: shooter.pak not found in ., " + tree.beside.string() +
                     ", " + tree.installed.string() + ", " SHOOTER_DATA_DIR);
    EXPECT_EQ(required.errors, errors);

    struct Named {
        const char* path;
        std::string reason;
    };
    const Named named[] = {
        {"missing.pak", "No such file or directory"},
        {"shooter.pak", "a FIFO"},
        {"../libexec/sternensturm/shooter.pak", "empty"},
        {"'bad\tname'", "No such file or directory"},
    };
    for (const Named& n : named) {
        SCOPED_TRACE(n.path);
        std::string shown = n.path;
        if (shown == "'bad\tname'") shown = "bad\\x09name";
        const std::string line = "shooter-headless: cannot use the pack " + shown + ": " + n.reason;
        Tree::Outcome wrong = tree.Run(std::string("--pack ") + n.path);
        EXPECT_EQ(wrong.status, 2);
        EXPECT_EQ(wrong.frames, 0u);
        EXPECT_TRUE(wrong.boxes.empty());
        EXPECT_EQ(wrong.errors, std::vector<std::string>{line});
        Tree::Outcome failed = tree.Run(std::string("--pack-required --pack ") + n.path);
        EXPECT_EQ(failed.status, 1);
        EXPECT_EQ(failed.frames, 0u);
        EXPECT_EQ(failed.boxes, std::vector<std::string>{notFound});
        EXPECT_EQ(failed.errors, std::vector<std::string>{line});
    }
}

TEST(PackSearch, NoneFoundRunsWithoutOneUnlessThePackIsRequired) {
    Tree tree;
    ASSERT_FALSE(tree.root.empty());
    if (fs::exists(fs::path(SHOOTER_DATA_DIR) / "shooter.pak"))
        GTEST_SKIP() << "this machine has the game installed";
    Tree::Outcome without = tree.Run("");
    EXPECT_EQ(without.status, 0);
    EXPECT_EQ(without.frames, 3u);
    EXPECT_TRUE(without.errors.empty());

    Tree::Outcome required = tree.Run("--pack-required");
    EXPECT_EQ(required.status, 1);
    EXPECT_EQ(required.frames, 0u);
    EXPECT_EQ(required.boxes, std::vector<std::string>{
                                  "message box: \"Fehler\" \"Die Datei shooter.pak wurde nicht "
                                  "gefunden\" -> 1"});
    ASSERT_EQ(required.errors.size(), 1u);
    EXPECT_EQ(required.errors[0], "shooter-headless: shooter.pak not found in ., " +
                                      tree.beside.string() + ", " + tree.installed.string() +
                                      ", " SHOOTER_DATA_DIR);
}

// The game's pack with entry n (1 = the first) in place of the game's as given, header and all.
std::string WithEntry(const std::string& pack, int n, const std::string& entry) {
    std::vector<size_t> offsets = EntryOffsets(pack);
    offsets.push_back(pack.size());
    const size_t at = offsets.at(size_t(n - 1)), end = offsets.at(size_t(n));
    return pack.substr(0, at) + entry + pack.substr(end);
}

// A stored entry: its header, then its bytes.
std::string StoredEntry(const std::vector<uint8_t>& bytes) {
    std::string entry;
    for (int word = 0; word < 2; ++word)
        for (int i = 0; i < 4; ++i) entry += char(uint32_t(bytes.size()) >> (8 * i));
    return entry + std::string(bytes.begin(), bytes.end());
}

// The game's own pack is whole; a block whose checksum fails and an entry over the bound are
// named, each of them, and the game goes on with what it could load; the end of the file
// coming first (the stored bytes cut short, or a stored size that runs past the end) loses the
// rest of the pack, and only the entry where it came is named.
TEST(DamagedPack, OneLineNamesTheEntriesThatFailedTheirCheck) {
    std::string good = ReadWhole(SHOOTER_PAK);
    std::vector<size_t> offsets = EntryOffsets(good);
    ASSERT_EQ(offsets.size(), 18u);
    std::string twoBad = WithBadChecksum(2);
    size_t at = offsets[13];
    for (int i = 0; i < 4; ++i) twoBad[at + 8 + 6 + i] = char(twoBad[at + 8 + 6 + i] ^ 0x33);
    // A whole picture of 2048 x 1536 at 24 bits, 9.4 MB: more than any entry may hold.
    const std::string tooLarge =
        StoredEntry(MakeBmp({2048, 1536, 24}, std::vector<uint8_t>(2048 * 1536 * 3, 0x40)));
    ASSERT_GT(tooLarge.size(), 8 + size_t(MaxEntrySize));
    // Entry 12's header claims more stored bytes than the rest of the file holds.
    std::string runsPast = twoBad;
    for (int i = 0; i < 4; ++i) runsPast[offsets[11] + 4 + i] = char(0xF0);
    struct Case {
        const char* what;
        std::string pack;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"the game's own", good, {}},
        {"two checksums wrong", twoBad, {DamageLine("shooter.pak", 2) + ", 14"}},
        {"cut short in entry 12", good.substr(0, offsets[11] + 100),
         {DamageLine("shooter.pak", 12)}},
        {"entries 5 and 9 over the bound among checksums wrong in 2 and 14",
         WithEntry(WithEntry(twoBad, 9, tooLarge), 5, tooLarge),
         {DamageLine("shooter.pak", 2) + ", 5, 9, 14"}},
        {"entry 12 running past the end, a checksum wrong in 14", runsPast,
         {DamageLine("shooter.pak", 2) + ", 12"}},
    };
    Tree tree;
    ASSERT_FALSE(tree.root.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(tree.work / "shooter.pak", c.pack);
        Tree::Outcome out = tree.Run("");
        EXPECT_EQ(out.status, 0);
        EXPECT_EQ(out.frames, 3u);
        EXPECT_EQ(out.errors, c.errors);
    }
}

}  // namespace
