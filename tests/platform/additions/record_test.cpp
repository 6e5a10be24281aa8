// The record file: replaced whole through a file written aside and a rename, its folders made;
// a damaged file gives the defaults; nothing is kept without a file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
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
    EXPECT_EQ(ReadWhole(file), "highscore 250\nwindow fullscreen\n") << "folders made";
    // A second name for the file sees the old text after a rename, the new one after a write
    // in place.
    const fs::path other = folder / "other";
    fs::create_hard_link(file, other);
    KeepWindowChoice(WindowChoice::Window);
    EXPECT_EQ(ReadWhole(file), "highscore 250\nwindow window\n");
    EXPECT_EQ(ReadWhole(other), "highscore 250\nwindow fullscreen\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()),
              1)
        << "nothing left aside";

    ResetRecord();
    UseRecordFile(file.string());
    EXPECT_EQ(RecordedHighScore(), 250);
    EXPECT_EQ(RecordedWindowChoice(), WindowChoice::Window);
}

TEST_F(RecordFile, ADamagedOneGivesTheDefaultsAndIsReplacedByTheNextRecord) {
    const fs::path file = folder / "record";
    const std::vector<std::string> texts = {"highscore 99999999999\n", "window tiny\nhighscore 5\n",
                                            "highscore\n", std::string(5000, '\n')};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        std::ofstream(file) << text;
        UseRecordFile(file.string());
        EXPECT_EQ(RecordedHighScore(), 0);
        EXPECT_EQ(RecordedWindowChoice(), WindowChoice::FullScreen);
    }
    KeepHighScore(7);
    EXPECT_EQ(ReadWhole(file), "highscore 7\nwindow fullscreen\n");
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
