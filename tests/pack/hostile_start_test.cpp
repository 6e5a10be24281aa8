// The game started through shooter-headless with a hostile shooter.pak: whatever it holds, the
// start goes on at once and runs exactly as without a pack (exit status, message boxes, trace,
// the picture of frame 2 and the sound), as the game runs with a damaged pack; an entry over
// the bound among good ones is lost alone. (What is no pack at all, a folder or a FIFO, the
// search passes over: tests/scenarios/pack_search_test.cpp.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "pack/pack_reader.h"
#include "tests/display/bmp_builder.h"
#include "tests/pack/hostile_pack.h"

namespace {

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// What a run showed.
struct Shown {
    int exitCode = -1;
    std::string messageBoxes;
    std::string trace;
    std::string picture;
    std::string sound;
};

// Runs the game for two frames in a fresh folder that place() fills, with further options. A start still held after
// five minutes has hung; the run is then ended and shows exit status 124.
Shown Start(const std::function<void(const std::string&)>& place,
            const std::string& options = "") {
    std::string pattern = ::testing::TempDir() + "hostile-start-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    Shown shown;
    if (!mkdtemp(name.data())) {
        ADD_FAILURE() << "no folder for the run";
        return shown;
    }
    const std::string folder = name.data();
    place(folder + "/shooter.pak");
    const std::string command = "cd '" + folder + "' && timeout 300 '" SHOOTER_HEADLESS
                                "' --frames 2 --trace trace.jsonl --capture . --capture-every 2"
                                " --audio sound.wav " + options + " 2> stderr.txt";
    const int status = std::system(command.c_str());
    shown.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream errors(ReadWhole(folder + "/stderr.txt"));
    for (std::string line; std::getline(errors, line);)
        if (line.rfind("message box: ", 0) == 0) shown.messageBoxes += line + "\n";
    shown.trace = ReadWhole(folder + "/trace.jsonl");
    shown.picture = ReadWhole(folder + "/frame-000002.png");
    shown.sound = ReadWhole(folder + "/sound.wav");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return shown;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The entries of the game's own pack, each with its header.
std::vector<std::vector<uint8_t>> GameEntries() {
    const std::string pack = ReadWhole(SHOOTER_PAK);
    std::vector<std::vector<uint8_t>> entries;
    for (size_t at = 0; at + 8 <= pack.size();) {
        uint32_t stored = 0;
        for (int i = 0; i < 4; ++i) stored |= uint32_t(uint8_t(pack[at + 4 + i])) << (8 * i);
        const size_t end = at + 8 + stored;
        entries.emplace_back(pack.begin() + std::ptrdiff_t(at), pack.begin() + std::ptrdiff_t(end));
        at = end;
    }
    return entries;
}

std::vector<uint8_t> Joined(const std::vector<std::vector<uint8_t>>& entries, size_t from = 0) {
    std::vector<uint8_t> pack;
    for (size_t i = from; i < entries.size(); ++i)
        pack.insert(pack.end(), entries[i].begin(), entries[i].end());
    return pack;
}

TEST(HostileStart, RunsAsWithoutAPack) {
    const std::vector<std::vector<uint8_t>> game = GameEntries();
    ASSERT_EQ(game.size(), 18u);
    const std::vector<uint8_t> picture = MakeBmp({4096, 4096, 24}, std::vector<uint8_t>{});

    // A pack that the loaders refuse whole: eight run-length pictures of a few bytes whose
    // surfaces would be one row over the bound, then the intro tune as 8-bit samples that the
    // device would hold at 16 bits, one byte over the bound; the other sounds are missing.
    std::vector<uint8_t> beyondTheLoaders;
    const std::vector<uint8_t> tall = MakeBmp({4096, 4097, 8, 1, false, {0x808080}},
                                              std::vector<uint8_t>{255, 0, 0, 1});
    for (int i = 0; i < 8; ++i) {
        PutEntryHeader(beyondTheLoaders, uint32_t(tall.size()), uint32_t(tall.size()));
        beyondTheLoaders.insert(beyondTheLoaders.end(), tall.begin(), tall.end());
    }
    const uint32_t samples = MaxEntrySize / 2 + 1;
    std::vector<uint8_t> tune(44, 0);
    std::memcpy(tune.data(), "RIFF....WAVEfmt ", 16);
    PutU32(tune, 4, 36 + samples);
    PutU32(tune, 16, 16);
    PutU16(tune, 20, 1);  // PCM, mono, 22050 Hz, 8 bits
    PutU16(tune, 22, 1);
    PutU32(tune, 24, 22050);
    PutU32(tune, 28, 22050);
    PutU16(tune, 32, 1);
    PutU16(tune, 34, 8);
    std::memcpy(tune.data() + 36, "data", 4);
    PutU32(tune, 40, samples);
    const std::vector<uint8_t> tuneEntry = BombEntry(tune, MaxEntrySize);
    beyondTheLoaders.insert(beyondTheLoaders.end(), tuneEntry.begin(), tuneEntry.end());

    std::vector<uint8_t> noise(1 << 20);
    uint32_t state = 12345;
    for (uint8_t& byte : noise) {
        state = state * 1664525u + 1013904223u;
        byte = uint8_t(state >> 24);
    }

    // The build's own pack lies beside the runner, where the search would find it.
    const Shown without = Start([](const std::string&) {}, "--pack none");
    ASSERT_EQ(without.exitCode, 0);
    ASSERT_FALSE(without.trace.empty());
    ASSERT_FALSE(without.picture.empty());
    const Shown withGame = Start([&](const std::string& path) { WriteFile(path, Joined(game)); });
    EXPECT_NE(withGame.picture + withGame.sound, without.picture + without.sound)
        << "the comparison sees the pack";

    struct Case {
        const char* what;
        std::function<void(const std::string&)> place;
    };
    const Case cases[] = {
        {"an entry one byte over the bound and nothing behind it",
         [&](const std::string& path) { WriteFile(path, BombEntry(picture, MaxEntrySize + 1)); }},
        {"pictures and a sound over the bound at their loaders",
         [&](const std::string& path) { WriteFile(path, beyondTheLoaders); }},
        {"a megabyte of noise", [&](const std::string& path) { WriteFile(path, noise); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Shown shown = Start(c.place);
        EXPECT_EQ(shown.exitCode, 0);
        EXPECT_EQ(shown.messageBoxes, without.messageBoxes);
        EXPECT_EQ(shown.trace, without.trace);
        EXPECT_TRUE(shown.picture == without.picture) << "the picture of frame 2 differs";
        EXPECT_TRUE(shown.sound == without.sound) << "the sound differs";
    }
}

// An entry over the bound costs that entry alone: the game runs as with one the loader
// refuses in its place, and the entries behind it are loaded.
TEST(HostileStart, AnEntryOverTheBoundIsLostAlone) {
    const std::vector<std::vector<uint8_t>> game = GameEntries();
    ASSERT_EQ(game.size(), 18u);
    const std::vector<uint8_t> rest = Joined(game, 1);
    const std::vector<uint8_t> picture = MakeBmp({4096, 4096, 24}, std::vector<uint8_t>{});
    auto packWith = [&](std::vector<uint8_t> first) {
        return [first, &rest](const std::string& path) {
            std::vector<uint8_t> pack = first;
            pack.insert(pack.end(), rest.begin(), rest.end());
            WriteFile(path, pack);
        };
    };
    std::vector<uint8_t> refused;
    PutEntryHeader(refused, 1, 1);
    refused.push_back('x');

    const Shown without = Start([](const std::string&) {}, "--pack none");
    const Shown lost = Start(packWith(refused));
    ASSERT_EQ(lost.exitCode, 0);
    ASSERT_FALSE(lost.trace.empty());
    EXPECT_NE(lost.picture + lost.sound, without.picture + without.sound)
        << "the entries behind the first are loaded";
    const Shown over = Start(packWith(BombEntry(picture, MaxEntrySize + 1)));
    EXPECT_EQ(over.exitCode, 0);
    EXPECT_EQ(over.messageBoxes, lost.messageBoxes);
    EXPECT_EQ(over.trace, lost.trace);
    EXPECT_TRUE(over.picture == lost.picture) << "the picture of frame 2 differs";
    EXPECT_TRUE(over.sound == lost.sound) << "the sound differs";
}

}  // namespace
