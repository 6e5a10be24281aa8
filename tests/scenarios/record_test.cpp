// The record that lasts between runs, through the runner's --record: read at the start, written
// when the title raises it, a damaged file passed over with a line; without --record the user's
// own record is neither read nor written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/scenarios/run_game.h"

namespace {

namespace fs = std::filesystem;

// A folder for the record files of a case, removed at the end.
struct Place {
    fs::path path;
    Place() {
        std::string pattern = ::testing::TempDir() + "record-XXXXXX";
        // mkdtemp writes the chosen name over the six X's, so it needs a writable copy that ends
        // in a null.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data())) path = name.data();
    }
    ~Place() {
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }
};

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

TEST(Record, IsReadAtTheStartAndADamagedOneIsPassedOverWithALine) {
    Place place;
    ASSERT_FALSE(place.path.empty());
    struct Case {
        const char* text;
        int highScore;
        std::vector<std::string> errors;
    };
    const std::string file = (place.path / "record").string();
    // The line "later 1" costs neither the score nor an error, while one malformed highscore line
    // leaves HighScore at 0 and gives a single error that names the file and the line.
    const Case cases[] = {
        {"highscore 4321\nwindow window\n", 4321, {}},
        {"window fullscreen\nhighscore 12\nlater 1\n", 12, {}},
        {"highscore lots\n", 0,
         {"record: " + file + " is damaged (line 1: no score \"lots\"); starting without a record"}},
        {"highscore 5 6\n", 0,
         {"record: " + file + " is damaged (line 1 is not KEY VALUE); starting without a record"}},
        {"highscore -1\n", 0,
         {"record: " + file + " is damaged (line 1: no score \"-1\"); starting without a record"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Write(file, c.text);
        // RunGame changes into a folder of its own before the runner starts, so a relative record
        // path would be looked up there; the quotes keep the path one word for the shell.
        GameRun run = RunGame("--frames 3 --record '" + file + "'", "", false);
        EXPECT_EQ(run.exitCode, 0);
        ASSERT_EQ(run.trace.size(), 3u);
        EXPECT_EQ(TraceInt(run.trace[0], "HighScore"), c.highScore);
        EXPECT_EQ(run.errors, c.errors);
        EXPECT_EQ(ReadWhole(file), c.text) << "nothing raised, nothing written";
    }

    fs::remove(file);
    // A folder in the file's place fails to read even for a user whom file permissions do not
    // stop, so the case does not depend on who runs the tests.
    fs::create_directory(file);
    GameRun folder = RunGame("--frames 3 --record '" + file + "'", "", false);
    EXPECT_EQ(folder.exitCode, 0);
    EXPECT_EQ(folder.errors, std::vector<std::string>{"record: cannot read " + file +
                                                      ": Is a directory; starting without a record"});

    // The path in file is now a folder, so this names a missing file in an existing folder, which
    // must stay quiet, unlike the unreadable record above.
    GameRun missing = RunGame("--frames 3 --record '" + file + "/none'", "", false);
    EXPECT_TRUE(missing.errors.empty()) << "a first run has no record yet";
}

// A game to its end: kills, game over, Escape to the title, which raises the record.
TEST(Record, IsWrittenWhenTheTitleRaisesItAndOnlyWhereTheRunnerIsTold) {
    Place place;
    ASSERT_FALSE(place.path.empty());
    const fs::path home = place.path / "home", data = place.path / "data";
    // A decoy where XDG_DATA_HOME will point: if the run read it, the first trace line would show
    // 3, and if the run wrote it, the comparison near the end would fail.
    Write(data / "sternensturm/record", "highscore 3\n");
    // Item 1 is chosen in frame 562. Key 1, Escape, goes down in frame 700 and is never released,
    // so it is already held when the game is over.
    std::string script = "560 moveto 400 245\n562 press 1\n564 release 1\n"
                         "600 moveto 384 500\n700 keydown 1\n";
    // One press of three frames every 60 frames, from 900 to 3960, keeps the ship firing, since
    // without kills there is no score to raise the record.
    for (int frame = 900; frame < 4000; frame += 60)
        script += std::to_string(frame) + " press 1\n" + std::to_string(frame + 3) + " release 1\n";
    // Nothing here makes the folders above this file, so reading it back also shows that the run
    // created them.
    const fs::path file = place.path / "kept/sternensturm/record";
    GameRun run = RunGame("--frames 4000 --seed 7 --record '" + file.string() + "'", script, true,
                          "HOME='" + home.string() + "' XDG_DATA_HOME='" + data.string() + "'");
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.trace.size(), 4000u);
    EXPECT_EQ(TraceInt(run.trace[0], "HighScore"), 0) << "the user's record is not read";
    int raised = TraceInt(run.trace.back(), "HighScore");
    ASSERT_GT(raised, 0) << "the game ended and the title raised the record";
    EXPECT_EQ(ReadWhole(file.string()), "highscore " + std::to_string(raised) +
                                            "\nwindow fullscreen\n");
    EXPECT_EQ(ReadWhole((data / "sternensturm/record").string()), "highscore 3\n");
    // The test names this folder but never makes it, so finding it would mean that the run wrote
    // below HOME.
    EXPECT_FALSE(fs::exists(home));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"record"}) << "no file written aside is left";

    // The next run starts from it.
    GameRun next = RunGame("--frames 2 --record '" + file.string() + "'", "", false);
    ASSERT_EQ(next.trace.size(), 2u);
    EXPECT_EQ(TraceInt(next.trace[0], "HighScore"), raised);
}

}  // namespace
