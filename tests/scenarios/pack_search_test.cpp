// Where the runner finds the data pack, as the game does: the working folder, beside the
// program, then the installed data folder of a tree laid out as the install lays it out; none
// found and the game's box with status 1 when the pack is required. A copy of the runner in
// such a tree shows which pack it read by the damaged entry that each place's pack has.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenarios/run_game.h"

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
    Outcome Run(const std::string& options) const {
        std::string command = "cd '" + work.string() + "' && '" + program.string() +
                              "' --frames 3 --trace trace.jsonl " + options + " 2> stderr.txt";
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

// The game's own pack is whole; a block whose checksum fails and an entry cut short by the end
// of the file are named, and the game goes on with what it could load.
TEST(DamagedPack, OneLineNamesTheEntriesThatFailedTheirCheck) {
    std::string good = ReadWhole(SHOOTER_PAK);
    std::vector<size_t> offsets = EntryOffsets(good);
    ASSERT_EQ(offsets.size(), 18u);
    std::string twoBad = WithBadChecksum(2);
    size_t at = offsets[13];
    for (int i = 0; i < 4; ++i) twoBad[at + 8 + 6 + i] = char(twoBad[at + 8 + 6 + i] ^ 0x33);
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
