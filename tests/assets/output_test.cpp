// What make-assets does with places it cannot write: every file it could not write is named with
// the reason, a file already there is replaced whole or not at all, a device or a folder at the
// name is left as it is, and the exit status is 1 while the other outputs are written all the
// same.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/assets/asset_reader.h"
#include "tests/support/held_to_modes.h"
#include "tools/make_assets/pack_output.h"

namespace {

// A folder of the test's own with what the cases aim at: a read-only folder holding an earlier
// file, a file where a folder is wanted, and a device that is always full.
class Places : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "make-assets-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        folder = name.data();
        std::filesystem::create_directory(folder + "/readonly");
        std::ofstream(folder + "/readonly/icon.png") << "earlier";
        chmod((folder + "/readonly").c_str(), 0555);
        std::ofstream(folder + "/afile") << "in the way";
        // A full device of our own where we may make one: a careless write aside and rename
        // would put a plain file in its place, and that must not happen to the system's.
        full = folder + "/full";
        if (mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) full = "/dev/full";
    }
    void TearDown() override {
        chmod((folder + "/readonly").c_str(), 0755);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder, full;
};

TEST_F(Places, EachWriteThatFailsIsNamedWithItsReasonAndLeavesNoHalfFile) {
    struct Case {
        std::string path;
        std::string reason;
    };
    const std::vector<uint8_t> bytes(100000, 0x5A);  // more than a stdio buffer
    const Case cases[] = {
        {folder + "/missing/out.bin", "No such file or directory"},
        {folder + "/afile/out.bin", "Not a directory"},
        {folder + "/readonly", "a folder, left as it is and not written"},
        {full, "not a regular file, left as it is and not written"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(WriteFileBytes(c.path, bytes)) << c.path;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "make-assets: cannot write " + c.path + ": " + c.reason + "\n");
    }
    struct stat status;
    ASSERT_EQ(stat(full.c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode)) << "the device is still there";

    ASSERT_TRUE(WriteFileBytes(folder + "/afile", bytes));
    EXPECT_EQ(ReadFile(folder + "/afile"), bytes) << "a file there is replaced";
    // Nothing written aside is left behind anywhere.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos)
            << entry.path();
}

struct Outcome {
    int status = -1;
    std::vector<std::string> errors;
};

Outcome RunMakeAssets(const std::string& folder, const std::string& arguments,
                      const std::string& prefix = "") {
    std::string command = "cd '" + folder + "' && " + prefix + "'" MAKE_ASSETS "' " + arguments +
                          " 2> stderr.txt";
    int status = std::system(command.c_str());
    Outcome out;
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream errors(folder + "/stderr.txt");
    for (std::string line; std::getline(errors, line);) out.errors.push_back(line);
    return out;
}

// The icon is quick to make, so its picture stands for every PNG file that make-assets writes.
TEST_F(Places, APictureThatCannotBeWrittenEndsWithStatus1) {
    struct Case {
        std::string arguments;
        bool heldToModes;
        std::string error;
    };
    const Case cases[] = {
        {"--icon " + full, false,
         "make-assets: cannot write " + full + ": not a regular file, left as it is and not written"},
        {"--icon missing/icon.png", false,
         "make-assets: cannot write missing/icon.png: No such file or directory"},
        {"--icon readonly", false,
         "make-assets: cannot write readonly: a folder, left as it is and not written"},
        {"--icon readonly/icon.png", true,
         "make-assets: cannot write readonly/icon.png: Permission denied"},
        {"--help > " + full, false,
         "make-assets: cannot write to standard output: No space left on device"},
    };
    for (const Case& c : cases) {
        std::string prefix;
        if (c.heldToModes && (prefix = HeldToModes()).empty()) continue;
        Outcome out = RunMakeAssets(folder, c.arguments, prefix);
        EXPECT_EQ(out.status, 1) << c.arguments;
        EXPECT_EQ(out.errors, std::vector<std::string>{c.error}) << c.arguments;
    }
    std::vector<uint8_t> earlier = ReadFile(folder + "/readonly/icon.png");
    EXPECT_TRUE(std::string(earlier.begin(), earlier.end()) == "earlier") << "it stays whole";
    EXPECT_EQ(RunMakeAssets(folder, "--icon icon.png").status, 0);
}

// One whole run: the folder that cannot be made is told before the long part, the pack that
// cannot be written and the report that cannot reach standard output after it, and the outputs
// that can be written are.
TEST_F(Places, AWholeRunWritesWhatItCanAndNamesTheRest) {
    Outcome out = RunMakeAssets(
        folder, full + " --extract afile --contact-sheet sheet.png --report > " + full);
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.errors, (std::vector<std::string>{
                              "make-assets: cannot make the folder afile: Not a directory",
                              "make-assets: cannot write " + full +
                                  ": not a regular file, left as it is and not written",
                              "make-assets: cannot write to standard output: No space left on device"}));
    EXPECT_GT(ReadFile(folder + "/sheet.png").size(), 1000u);
}

}  // namespace
