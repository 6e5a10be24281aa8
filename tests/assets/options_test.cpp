// make-assets --icon-size: a whole number of pixels from 16 to 1024 and nothing else; anything
// more or less, or with a byte that is no digit, is wrong usage that names the range and writes
// no icon.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/assets/asset_reader.h"

namespace {

struct IconRun {
    int status = -1;
    std::string errors;
    std::vector<uint8_t> icon;
};

IconRun IconOfSize(const std::string& size) {
    IconRun run;
    std::string pattern = ::testing::TempDir() + "icon-size-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        ADD_FAILURE() << "no folder for the run";
        return run;
    }
    const std::string folder = name.data();
    const std::string command = "cd '" + folder + "' && '" MAKE_ASSETS
                                "' --icon icon.png --icon-size '" + size + "' 2> stderr.txt";
    const int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream errors(folder + "/stderr.txt");
    std::getline(errors, run.errors);  // the first line; the usage follows it
    if (std::filesystem::exists(folder + "/icon.png")) run.icon = ReadFile(folder + "/icon.png");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return run;
}

// The width and height in a PNG's header, big-endian behind the signature and the IHDR tag.
uint32_t PngWord(const std::vector<uint8_t>& png, size_t at) {
    if (png.size() < at + 4) return 0;
    return uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 |
           png[at + 3];
}

TEST(IconSize, WholeNumbersFrom16To1024Only) {
    for (uint32_t size : {16u, 64u, 1024u}) {
        SCOPED_TRACE(size);
        const IconRun run = IconOfSize(std::to_string(size));
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(PngWord(run.icon, 16), size);
        EXPECT_EQ(PngWord(run.icon, 20), size);
    }
    for (const char* size : {"64abc", "4294967360", "4294967296", "15", "1025", "0", "-64", "+64",
                             " 64", "64 ", "6.4e1", "0x40", "", "64\x1b[2J"}) {
        SCOPED_TRACE(size);
        const IconRun run = IconOfSize(size);
        EXPECT_EQ(run.status, 2);
        std::string shown = size;
        if (shown == "64\x1b[2J") shown = "64\\x1B[2J";
        EXPECT_EQ(run.errors, "make-assets: --icon-size takes a whole number of pixels from 16 "
                              "to 1024, not '" + shown + "'");
        EXPECT_TRUE(run.icon.empty()) << "an icon was written";
    }
}

}  // namespace
