// The record that lasts between runs, through the runner's --record: read at the start, written
// when the title raises it or the program ends with a score above it; what is not a record is
// passed over with a line and left as it is; programs that keep the same record keep the higher
// score; without --record the user's own record is neither read nor written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <thread>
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

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

const std::string KeepsNone = "; it is left as it is and this run keeps no record";

// As another program writes the record: aside, then renamed over it.
void WriteAsAnotherProgram(const fs::path& path, const std::string& text) {
    Write(path.string() + ".other", text);
    fs::rename(path.string() + ".other", path);
}

// What is at a name, to tell whether anything changed it: kind, file, link text and bytes.
std::string Look(const fs::path& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return "nothing";
    std::string seen = std::to_string(info.st_mode) + " " + std::to_string(info.st_ino) + " " +
                       std::to_string(info.st_rdev);
    if (S_ISLNK(info.st_mode)) seen += " -> " + fs::read_symlink(path).string();
    if (S_ISREG(info.st_mode)) seen += " " + ReadWhole(path.string());
    return seen;
}

// The aimed kills of tests/scenarios/clear_waves.script (--seed 5) up to frame, then the
// desktop's close request there, in play: 20 points by frame 900, 150 by 1000, 265 by 1200.
std::string ScoreThenClose(int frame) {
    std::istringstream lines(ReadWhole(SCENARIO_DIR "/clear_waves.script"));
    std::string script;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#' && std::stoi(line) < frame) script += line + "\n";
    return script + std::to_string(frame) + " close\n";
}

// Flock waiters on the file of inode, from /proc/locks; -1 when it cannot be read.
int LockWaiters(ino_t inode) {
    std::ifstream locks("/proc/locks");
    if (!locks) return -1;
    int waiters = 0;
    const std::string file = ":" + std::to_string(inode) + " ";
    for (std::string line; std::getline(locks, line);)
        waiters += line.find("-> FLOCK") != std::string::npos &&
                   line.find(file) != std::string::npos;
    return waiters;
}

// Waits, with a bound far beyond any run, until count programs wait for the lock of inode.
bool AwaitLockWaiters(ino_t inode, int count) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (LockWaiters(inode) < count) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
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
    const Case cases[] = {
        {"highscore 4321\nwindow window\n", 4321, {}},
        {"window fullscreen\nhighscore 12\nlater 1\n", 12, {}},
        {"highscore lots\n", 0,
         {"record: " + file + " is damaged (line 1: no score \"lots\")" + KeepsNone}},
        {"highscore 5 6\n", 0,
         {"record: " + file + " is damaged (line 1 is not KEY VALUE)" + KeepsNone}},
        {"highscore -1\n", 0,
         {"record: " + file + " is damaged (line 1: no score \"-1\")" + KeepsNone}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Write(file, c.text);
        GameRun run = RunGame("--frames 3 --record '" + file + "'", "", false);
        EXPECT_EQ(run.exitCode, 0);
        ASSERT_EQ(run.trace.size(), 3u);
        EXPECT_EQ(TraceInt(run.trace[0], "HighScore"), c.highScore);
        EXPECT_EQ(run.errors, c.errors);
        EXPECT_EQ(ReadWhole(file), c.text) << "nothing raised, nothing written";
    }

    fs::remove(file);
    fs::create_directory(file);
    GameRun folder = RunGame("--frames 3 --record '" + file + "'", "", false);
    EXPECT_EQ(folder.exitCode, 0);
    EXPECT_EQ(folder.errors,
              std::vector<std::string>{"record: " + file + " is a folder" + KeepsNone});

    GameRun missing = RunGame("--frames 3 --record '" + file + "/none'", "", false);
    EXPECT_TRUE(missing.errors.empty()) << "a first run has no record yet";
}

// A game to its end: kills, game over, Escape to the title, which raises the record.
TEST(Record, IsWrittenWhenTheTitleRaisesItAndOnlyWhereTheRunnerIsTold) {
    Place place;
    ASSERT_FALSE(place.path.empty());
    const fs::path home = place.path / "home", data = place.path / "data";
    Write(data / "sternensturm/record", "highscore 3\n");
    std::string script = "560 moveto 400 245\n562 press 1\n564 release 1\n"
                         "600 moveto 384 500\n700 keydown 1\n";
    for (int frame = 900; frame < 4000; frame += 60)
        script += std::to_string(frame) + " press 1\n" + std::to_string(frame + 3) + " release 1\n";
    const fs::path file = place.path / "kept/sternensturm/record";
    GameRun run = RunGame("--frames 4000 --seed 7 --record '" + file.string() + "'", script, true,
                          "HOME='" + home.string() + "' XDG_DATA_HOME='" + data.string() + "'");
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.trace.size(), 4000u);
    EXPECT_EQ(TraceInt(run.trace[0], "HighScore"), 0) << "the user's record is not read";
    int raised = TraceInt(run.trace.back(), "HighScore");
    ASSERT_GT(raised, 0) << "the game ended and the title raised the record";
    EXPECT_EQ(ReadWhole(file.string()), "highscore " + std::to_string(raised) + "\n");
    EXPECT_EQ(ReadWhole((data / "sternensturm/record").string()), "highscore 3\n");
    EXPECT_FALSE(fs::exists(home));
    EXPECT_EQ(Names(file.parent_path()), (std::vector<std::string>{".record.lock", "record"}))
        << "no file written aside is left";

    // The next run starts from it.
    GameRun next = RunGame("--frames 2 --record '" + file.string() + "'", "", false);
    ASSERT_EQ(next.trace.size(), 2u);
    EXPECT_EQ(TraceInt(next.trace[0], "HighScore"), raised);
}

// Files named by mistake and places that are no file: whatever the game scores, nothing at the
// name changes and nothing is written beside it; the run says once what it found.
TEST(Record, WhatIsNotARecordIsLeftAsItIsAndTheRunKeepsNone) {
    Place place;
    ASSERT_FALSE(place.path.empty());
    const fs::path& at = place.path;
    Write(at / "notes.txt", "milk 2\neggs 6\n");
    fs::copy_file(SHOOTER_PAK, at / "shooter.pak");
    ASSERT_EQ(mkfifo((at / "fifo").c_str(), 0600), 0);
    fs::create_directory(at / "folder");
    std::string large;
    while (large.size() <= 4096) large += "highscore 1\n";
    Write(at / "large", large);
    const bool device = mknod((at / "device").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    struct Row {
        std::string name;
        std::string why;
    };
    std::vector<Row> rows = {
        {"notes.txt", " is damaged (no highscore line)"},
        {"shooter.pak", " is larger than 4096 bytes"},
        {"fifo", " is not a regular file"},
        {"folder", " is a folder"},
        {"large", " is larger than 4096 bytes"},
    };
    if (device) rows.push_back({"device", " is not a regular file"});
    for (size_t i = 0, targets = rows.size(); i < targets; ++i) {
        fs::create_symlink(rows[i].name, at / ("link-to-" + rows[i].name));
        rows.push_back({"link-to-" + rows[i].name, rows[i].why});
    }
    fs::create_symlink("nothing", at / "dangling");
    rows.push_back({"dangling", " is a symbolic link to nothing"});
    if (!device) std::cerr << "no device made (mknod needs root): that row is left out\n";

    std::map<std::string, std::string> before;
    for (const auto& entry : fs::directory_iterator(at))
        before[entry.path().filename().string()] = Look(entry.path());
    std::vector<std::future<GameRun>> runs;
    for (const Row& row : rows)
        runs.push_back(std::async(std::launch::async, [&at, &row] {
            return RunGame("--seed 5 --frames 2000 --record '" + (at / row.name).string() + "'",
                           ScoreThenClose(1000));
        }));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        GameRun run = runs[i].get();
        EXPECT_EQ(run.exitCode, 0);
        ASSERT_FALSE(run.trace.empty());
        EXPECT_EQ(TraceInt(run.trace.back(), "Score"), 150) << "a score that would be kept";
        EXPECT_EQ(run.errors, std::vector<std::string>{"record: " + (at / rows[i].name).string() +
                                                       rows[i].why + KeepsNone});
    }
    std::map<std::string, std::string> after;
    for (const auto& entry : fs::directory_iterator(at))
        after[entry.path().filename().string()] = Look(entry.path());
    EXPECT_TRUE(before == after) << "something at the names changed, or was written beside them";
}

// The title raises the record only when it is entered again; a program that ends before then
// (the desktop's close request in play or at game over, the runner's frame limit) keeps the
// score of the game under way when it beats the record. A record above it is not touched.
TEST(Record, TheScoreOfTheLastGameIsKeptWhenTheProgramEndsBeforeTheTitle) {
    Place place;
    ASSERT_FALSE(place.path.empty());
    std::string gameOver = "560 moveto 400 245\n562 press 1\n564 release 1\n600 moveto 384 500\n";
    for (int frame = 900; frame < 2600; frame += 60)
        gameOver +=
            std::to_string(frame) + " press 1\n" + std::to_string(frame + 3) + " release 1\n";
    gameOver += "2600 close\n";
    struct Case {
        const char* what;
        std::string options;
        std::string script;
        std::string before;  // the record's text; empty for none
        int score;
        std::string after;
    };
    const Case cases[] = {
        {"closed in play", "--seed 5", ScoreThenClose(1000), "", 150,
         "highscore 150\n"},
        {"closed at game over", "--seed 7", gameOver, "highscore 20\nwindow window\n", 85,
         "highscore 85\nwindow window\n"},
        {"at the frame limit, in play", "--seed 5 --frames 1000", ScoreThenClose(5000), "", 150,
         "highscore 150\n"},
        {"below the record", "--seed 5", ScoreThenClose(1000), "highscore 100000\nwindow window\n",
         150, "highscore 100000\nwindow window\n"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = place.path / std::to_string(++number) / "record";
        if (!c.before.empty()) Write(file, c.before);
        const std::string seen = Look(file);
        GameRun run = RunGame(c.options + " --record '" + file.string() + "'", c.script);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.errors.empty());
        ASSERT_FALSE(run.trace.empty());
        EXPECT_EQ(TraceScreen(run.trace.back()), "play");
        EXPECT_EQ(TraceInt(run.trace.back(), "Score"), c.score);
        EXPECT_EQ(ReadWhole(file.string()), c.after);
        if (c.before == c.after) {
            EXPECT_EQ(Look(file), seen) << "not written at all";
        }
    }
    EXPECT_EQ(TraceInt(RunGame("--seed 7", gameOver).trace.back(), "GameOverY"), 300)
        << "the game-over letters had landed: the game was over";
}

// Two programs keep one record: each writes, under a lock beside the record, what it holds then
// with the higher score. Here the test holds that lock itself, so that the programs' writes wait
// for it: meanwhile it writes the record as a third program would, or lets them go together.
TEST(Record, ProgramsThatKeepOneRecordKeepTheHigherScoreWhoeverWritesLast) {
    if (LockWaiters(0) < 0) GTEST_SKIP() << "no /proc/locks to see who waits for the lock";
    Place place;
    ASSERT_FALSE(place.path.empty());
    const fs::path file = place.path / "record";
    const int lock = open((place.path / ".record.lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC,
                          0600);
    ASSERT_GE(lock, 0);
    struct stat info;
    ASSERT_EQ(fstat(lock, &info), 0);
    auto run = [&file](int closeAt) {
        return std::async(std::launch::async, [&file, closeAt] {
            return RunGame("--seed 5 --record '" + file.string() + "'", ScoreThenClose(closeAt));
        });
    };

    // The program read no record at its start; another wrote 500 since.
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    auto first = run(1000);
    bool waited = AwaitLockWaiters(info.st_ino, 1);
    if (waited) WriteAsAnotherProgram(file, "highscore 500\nwindow window\n");
    flock(lock, LOCK_UN);
    GameRun one = first.get();
    ASSERT_TRUE(waited) << "the program's write never waited for the lock";
    EXPECT_EQ(TraceInt(one.trace.front(), "HighScore"), 0);
    EXPECT_EQ(TraceInt(one.trace.back(), "Score"), 150);
    EXPECT_EQ(ReadWhole(file.string()), "highscore 500\nwindow window\n")
        << "the higher score; the other's window, as the writer chose none";

    // Two programs that both read no record, let go together: the higher score stays whichever
    // of them writes last.
    fs::remove(file);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    auto low = run(900), high = run(1200);
    waited = AwaitLockWaiters(info.st_ino, 2);
    flock(lock, LOCK_UN);
    GameRun lower = low.get(), higher = high.get();
    close(lock);
    ASSERT_TRUE(waited) << "the programs' writes never both waited for the lock";
    EXPECT_EQ(TraceInt(lower.trace.front(), "HighScore"), 0);
    EXPECT_EQ(TraceInt(higher.trace.front(), "HighScore"), 0);
    EXPECT_EQ(TraceInt(lower.trace.back(), "Score"), 20);
    EXPECT_EQ(TraceInt(higher.trace.back(), "Score"), 265);
    EXPECT_EQ(ReadWhole(file.string()), "highscore 265\n");
    EXPECT_EQ(Names(place.path), (std::vector<std::string>{".record.lock", "record"}));
}

// A link to a record is written at the record it names; the link stays.
TEST(Record, ALinkToARecordIsKeptALink) {
    Place place;
    ASSERT_FALSE(place.path.empty());
    Write(place.path / "kept/record", "highscore 7\nwindow window\n");
    fs::create_symlink("kept/record", place.path / "record");
    GameRun run = RunGame("--seed 5 --record '" + (place.path / "record").string() + "'",
                          ScoreThenClose(1000));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.errors.empty());
    EXPECT_EQ(fs::read_symlink(place.path / "record"), "kept/record");
    EXPECT_EQ(ReadWhole((place.path / "kept/record").string()), "highscore 150\nwindow window\n");
    EXPECT_EQ(Names(place.path / "kept"), (std::vector<std::string>{".record.lock", "record"}));
}

}  // namespace
