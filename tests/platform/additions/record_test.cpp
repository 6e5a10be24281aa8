// The record file: replaced whole through a file written aside and a rename, its folders made;
// what is not a record is left as it is and the run keeps none; each write keeps the higher
// score of what the file holds by then; the window choice is written only once the player made
// one; what a killed run left aside is never read and goes with the next write; nothing is kept
// without a file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/record.h"

namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// As another program writes the record: aside, then renamed over it.
void WriteAsAnotherProgram(const fs::path& path, const std::string& text) {
    Write(path.string() + ".other", text);
    fs::rename(path.string() + ".other", path);
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class RecordFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "record-unit-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        folder = name.data();
        ResetRecord();
    }
    void TearDown() override {
        ResetRecord();
        std::error_code ignored;
        fs::permissions(folder / "locked", fs::perms::owner_all, ignored);
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
};

TEST_F(RecordFile, IsReplacedWholeThroughARenameAndKeepsBothSettings) {
    const fs::path file = folder / "deep/er/record";
    UseRecordFile(file.string());
    EXPECT_EQ(RecordedHighScore(), 0);
    KeepHighScore(250);
    EXPECT_EQ(ReadWhole(file), "highscore 250\n") << "folders made";
    // A second name for the file sees the old text after a rename, the new one after a write
    // in place.
    const fs::path other = folder / "other";
    fs::create_hard_link(file, other);
    KeepWindowChoice(WindowChoice::Window);
    EXPECT_EQ(ReadWhole(file), "highscore 250\nwindow window\n");
    EXPECT_EQ(ReadWhole(other), "highscore 250\n");
    EXPECT_EQ(Names(file.parent_path()), (std::vector<std::string>{".record.lock", "record"}))
        << "nothing left aside but the writers' lock";

    ResetRecord();
    UseRecordFile(file.string());
    EXPECT_EQ(RecordedHighScore(), 250);
    EXPECT_EQ(RecordedWindowChoice(), WindowChoice::Window);
}

// A file named by mistake, or a record damaged: read as none, never written, said once with
// what the file holds escaped.
TEST_F(RecordFile, WhatDoesNotReadAsARecordIsLeftAsItIsAndTheRunKeepsNone) {
    const fs::path file = folder / "record";
    struct Case {
        std::string text;
        std::string why;
    };
    const Case cases[] = {
        {"highscore 99999999999\n", "is damaged (line 1: no score \"99999999999\")"},
        {"window tiny\nhighscore 5\n", "is damaged (line 1: no window choice \"tiny\")"},
        {"highscore\n", "is damaged (line 1 is not KEY VALUE)"},
        {"highscore +5\n", "is damaged (line 1: no score \"+5\")"},
        {std::string("highscore 5\0\n", 13), "is damaged (line 1: no score \"5\\x00\")"},
        {"milk 2\neggs 6\n", "is damaged (no highscore line)"},
        {"", "is damaged (no highscore line)"},
        {"Notes: buy milk\nhighscore 5\n", "is damaged (line 1 is not KEY VALUE)"},
        {"highscore \x1b]0;owned\x07\x1b[2J\n",
         "is damaged (line 1: no score \"\\x1B]0;owned\\x07\\x1B[2J\")"},
        {"highscore f\xc3\xbcnf\"\\\n", "is damaged (line 1: no score \"f\\xC3\\xBCnf\\\"\\\\\")"},
        {"highscore " + std::string(60, '9') + "\n",
         "is damaged (line 1: no score \"" + std::string(40, '9') + "...\")"},
        {std::string(5000, '\n'), "is larger than 4096 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Write(file, c.text);
        ::testing::internal::CaptureStderr();
        UseRecordFile(file.string());
        KeepHighScore(7);
        KeepWindowChoice(WindowChoice::Window);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "record: " + file.string() + " " + c.why +
                      "; it is left as it is and this run keeps no record\n");
        EXPECT_EQ(RecordedHighScore(), 0);
        EXPECT_EQ(RecordedWindowChoice(), WindowChoice::FullScreen);
        EXPECT_EQ(ReadWhole(file), c.text);
        EXPECT_EQ(Names(folder), std::vector<std::string>{"record"}) << "nothing written aside";
    }
}

TEST_F(RecordFile, AnUnknownLineIsPassedOverAndOnlyTheKnownLinesAreWrittenBack) {
    const fs::path file = folder / "record";
    Write(file, "later 1\nhighscore 12\n\nwindow window\n");
    ::testing::internal::CaptureStderr();
    UseRecordFile(file.string());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(RecordedHighScore(), 12);
    EXPECT_EQ(RecordedWindowChoice(), WindowChoice::Window);
    KeepHighScore(20);
    EXPECT_EQ(ReadWhole(file), "highscore 20\nwindow window\n");
}

// Another program that keeps the same record wrote it after this one read it: the higher
// score stays whichever wrote last, the window is the writer's choice, or the other's when the
// writer made none; what is no longer a record by then is left as it is.
TEST_F(RecordFile, AWriteKeepsTheHigherScoreOfWhatTheFileHoldsByThen) {
    const fs::path file = folder / "record";
    UseRecordFile(file.string());
    WriteAsAnotherProgram(file, "highscore 500\nwindow window\n");
    KeepHighScore(300);
    EXPECT_EQ(ReadWhole(file), "highscore 500\nwindow window\n");

    WriteAsAnotherProgram(file, "highscore 100\nwindow window\n");
    KeepHighScore(400);
    EXPECT_EQ(ReadWhole(file), "highscore 400\nwindow window\n");

    WriteAsAnotherProgram(file, "highscore 600\nwindow window\n");
    KeepWindowChoice(WindowChoice::FullScreen);
    EXPECT_EQ(ReadWhole(file), "highscore 600\nwindow fullscreen\n");

    WriteAsAnotherProgram(file, "milk 2\n");
    ::testing::internal::CaptureStderr();
    KeepHighScore(450);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "record: cannot write " + file.string() +
                  ": it is damaged now (no highscore line), left as it is and not written\n");
    EXPECT_EQ(ReadWhole(file), "milk 2\n");
}

// The default window choice is not the player's: a record holds a choice only once the player
// made one, so that a later start asks for full screen only where the player chose it. A
// record of an earlier version always holds the line, and it is kept as the player's.
TEST_F(RecordFile, TheWindowChoiceIsWrittenOnlyOnceThePlayerMadeOne) {
    const fs::path file = folder / "record";
    struct Case {
        const char* what;
        const char* stored;  // null: no record yet
        void (*keep)();
        const char* written;
        bool chosen;
        WindowChoice window;
    };
    const Case cases[] = {
        {"a first high score", nullptr, [] { KeepHighScore(10); }, "highscore 10\n", false,
         WindowChoice::FullScreen},
        {"a high score over one without a choice", "highscore 5\n", [] { KeepHighScore(10); },
         "highscore 10\n", false, WindowChoice::FullScreen},
        {"a first choice", nullptr, [] { KeepWindowChoice(WindowChoice::Window); },
         "highscore 0\nwindow window\n", true, WindowChoice::Window},
        {"full screen chosen", "highscore 5\n",
         [] { KeepWindowChoice(WindowChoice::FullScreen); }, "highscore 5\nwindow fullscreen\n",
         true, WindowChoice::FullScreen},
        {"a high score over an earlier version's record", "highscore 5\nwindow fullscreen\n",
         [] { KeepHighScore(10); }, "highscore 10\nwindow fullscreen\n", true,
         WindowChoice::FullScreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(file);
        if (c.stored) Write(file, c.stored);
        ResetRecord();
        UseRecordFile(file.string());
        c.keep();
        EXPECT_EQ(ReadWhole(file), c.written);
        ResetRecord();
        UseRecordFile(file.string());
        EXPECT_EQ(WindowChoiceRecorded(), c.chosen) << "read back";
        EXPECT_EQ(RecordedWindowChoice(), c.window) << "read back";
    }
}

// What the store writes over what it finds: the higher high score; the writer's window choice,
// or the stored one when the writer made none.
TEST(MergeRecordTexts, KeepsTheHigherScoreAndTheWritersChoiceElseTheStoredOne) {
    struct Case {
        const char* stored;
        const char* ours;
        const char* merged;
    };
    const Case cases[] = {
        {"highscore 500\nwindow window\n", "highscore 300\n", "highscore 500\nwindow window\n"},
        {"highscore 500\nwindow window\n", "highscore 300\nwindow fullscreen\n",
         "highscore 500\nwindow fullscreen\n"},
        {"highscore 100\n", "highscore 400\nwindow window\n", "highscore 400\nwindow window\n"},
        {"highscore 100\n", "highscore 50\n", "highscore 100\n"},
        {"later 1\nhighscore 100\n", "highscore 50\n", "highscore 100\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " + " + c.ours);
        std::string merged, problem;
        ASSERT_TRUE(MergeRecordTexts(c.stored, c.ours, &merged, &problem)) << problem;
        EXPECT_EQ(merged, c.merged);
    }
    std::string merged = "untouched", problem;
    EXPECT_FALSE(MergeRecordTexts("milk 2\n", "highscore 50\n", &merged, &problem));
    EXPECT_EQ(problem, "no highscore line");
    EXPECT_EQ(merged, "untouched");
}

// The web page keeps the game's score when it is hidden or closed, as the exit does: only a
// score above the record, read from where KeepScoreAtExit names.
TEST_F(RecordFile, KeepScoreNowKeepsOnlyAScoreAboveTheRecord) {
    const fs::path file = folder / "record";
    Write(file, "highscore 50\n");
    UseRecordFile(file.string());
    KeepScoreNow();
    EXPECT_EQ(ReadWhole(file), "highscore 50\n") << "no score named";
    static int32_t score = 0;
    KeepScoreAtExit([] { return score; });
    for (int32_t now : {30, 50}) {
        score = now;
        KeepScoreNow();
        EXPECT_EQ(ReadWhole(file), "highscore 50\n") << now;
    }
    score = 70;
    KeepScoreNow();
    EXPECT_EQ(ReadWhole(file), "highscore 70\n");
    EXPECT_EQ(RecordedHighScore(), 70);
    ResetRecord();  // so that the exit keeps nothing
}

// A run killed while it wrote leaves its file aside (".record.part-PID-N"): it is never taken
// for the record, and the next write removes it, and only what was left of this record.
TEST_F(RecordFile, WhatAKilledRunLeftAsideIsNeverReadAndGoesWithTheNextWrite) {
    const fs::path file = folder / "record";
    Write(folder / ".record.part-999999-0", "highscore 999\nwindow window\n");
    Write(folder / ".record.part-1-7", "highscore 9");
    Write(folder / ".notes.part-1-0", "not the record's");
    fs::create_directory(folder / ".record.part-2-0");
    UseRecordFile(file.string());
    EXPECT_EQ(RecordedHighScore(), 0) << "a first run: no record yet";
    KeepHighScore(30);
    EXPECT_EQ(ReadWhole(file), "highscore 30\n");
    EXPECT_EQ(Names(folder), (std::vector<std::string>{".notes.part-1-0", ".record.lock",
                                                       ".record.part-2-0", "record"}))
        << "a folder of that name is no file written aside";

    Write(folder / ".record.part-999999-1", "highscore 999\n");
    ResetRecord();
    UseRecordFile(file.string());
    EXPECT_EQ(RecordedHighScore(), 30);
}

// A link to a record: the record it names is written, through a file beside it; the link stays.
TEST_F(RecordFile, ALinkToARecordIsWrittenAtTheRecordItNames) {
    fs::create_directories(folder / "kept");
    fs::create_directories(folder / "linked");
    Write(folder / "kept/record", "highscore 40\nwindow window\n");
    const fs::path link = folder / "linked/record";
    fs::create_symlink("../kept/record", link);
    UseRecordFile(link.string());
    EXPECT_EQ(RecordedHighScore(), 40);
    KeepHighScore(41);
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "../kept/record");
    EXPECT_EQ(ReadWhole(folder / "kept/record"), "highscore 41\nwindow window\n");
    EXPECT_EQ(Names(folder / "kept"), (std::vector<std::string>{".record.lock", "record"}));
    EXPECT_EQ(Names(folder / "linked"), std::vector<std::string>{"record"});
}

TEST_F(RecordFile, WithoutAFileNothingIsKeptAndAPlaceThatCannotBeWrittenIsSurvived) {
    KeepHighScore(40);
    EXPECT_EQ(RecordedHighScore(), 0);

    fs::create_directory(folder / "locked");
    fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    if (access((folder / "locked").c_str(), W_OK) == 0) GTEST_SKIP() << "root writes anywhere";
    UseRecordFile((folder / "locked/record").string());
    KeepHighScore(40);
    EXPECT_EQ(RecordedHighScore(), 40) << "kept for the run";
    EXPECT_FALSE(fs::exists(folder / "locked/record"));
}

TEST(RecordPath, FollowsXdgDataHomeThenHome) {
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string keptData = data ? data : "", keptHome = home ? home : "";
    setenv("XDG_DATA_HOME", "/d", 1);
    setenv("HOME", "/h", 1);
    EXPECT_EQ(DefaultRecordPath(), "/d/sternensturm/record");
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(DefaultRecordPath(), "/h/.local/share/sternensturm/record");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DefaultRecordPath(), "/h/.local/share/sternensturm/record");
    unsetenv("HOME");
    EXPECT_EQ(DefaultRecordPath(), "");
    if (data) setenv("XDG_DATA_HOME", keptData.c_str(), 1);
    if (home) setenv("HOME", keptHome.c_str(), 1);
}

}  // namespace
