/*
 * Checks CreateFileA, ReadFile and CloseHandle against a real temporary file. The fixture writes
 * 10000 patterned bytes before each test and removes the file afterwards, so byte values show the
 * position a read started from. One test walks a single handle from front to end; the others pass
 * paths, flags and handles that must be refused.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/file.h"

namespace {

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkstemp fills in the X's in place, so this must be a writable array, copied to path_
        // only after the call.
        char pattern[] = "/tmp/shooter-file-XXXXXX";
        int descriptor = mkstemp(pattern);
        ASSERT_GE(descriptor, 0);
        path_ = pattern;
        std::string content(10000, '\0');
        // Byte i holds i * 7 modulo 256. As 7 is odd, values repeat only every 256 bytes, and a
        // smaller offset error changes them.
        for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
        ASSERT_EQ(write(descriptor, content.data(), content.size()),
                  static_cast<ssize_t>(content.size()));
        close(descriptor);
    }
    void TearDown() override { std::remove(path_.c_str()); }

    HANDLE Open(const char* name, DWORD access = GENERIC_READ, DWORD disposition = OPEN_EXISTING) {
        return CreateFileA(name, access, FILE_SHARE_READ, nullptr, disposition,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    }

    std::string path_;
};

TEST_F(FileTest, ReadsFrontToBackAndReportsCounts) {
    HANDLE file = Open(path_.c_str());
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    unsigned char buffer[6000];
    DWORD got = 1;
    ASSERT_TRUE(ReadFile(file, buffer, 8, &got, nullptr));
    EXPECT_EQ(got, 8u);
    EXPECT_EQ(buffer[7], static_cast<unsigned char>(7 * 7));
    ASSERT_TRUE(ReadFile(file, buffer, 6000, &got, nullptr));
    EXPECT_EQ(got, 6000u);
    EXPECT_EQ(buffer[0], static_cast<unsigned char>(8 * 7));
    // Only 3992 bytes are left: the count says so, then 0 at the end, and the read succeeds.
    ASSERT_TRUE(ReadFile(file, buffer, 6000, &got, nullptr));
    EXPECT_EQ(got, 3992u);
    ASSERT_TRUE(ReadFile(file, buffer, 6000, &got, nullptr));
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(FileTest, RefusesWhatItCannotOpenForReading) {
    EXPECT_EQ(Open("/nonexistent/shooter.pak"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open("/tmp"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open(nullptr), INVALID_HANDLE_VALUE);
    // The first test opens this same path, so these two refusals come from the access bits and the
    // disposition.
    EXPECT_EQ(Open(path_.c_str(), GENERIC_READ | 0x40000000), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open(path_.c_str(), GENERIC_READ, 2), INVALID_HANDLE_VALUE);
}

TEST_F(FileTest, InvalidHandlesAreRefused) {
    unsigned char buffer[4];
    // Starts nonzero, so the 0 expected below shows that the failed read itself cleared the count.
    DWORD got = 99;
    EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, buffer, 4, &got, nullptr));
    EXPECT_EQ(got, 0u);
    EXPECT_FALSE(ReadFile(nullptr, buffer, 4, &got, nullptr));
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(CloseHandle(nullptr));
}

}  // namespace
