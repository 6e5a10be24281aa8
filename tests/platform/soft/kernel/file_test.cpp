#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/file.h"

namespace {

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/shooter-file-XXXXXX";
        int descriptor = mkstemp(pattern);
        ASSERT_GE(descriptor, 0);
        path_ = pattern;
        std::string content(10000, '\0');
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
    EXPECT_EQ(Open(path_.c_str(), GENERIC_READ | 0x40000000), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open(path_.c_str(), GENERIC_READ, 2), INVALID_HANDLE_VALUE);
}

// Opens name on a thread of its own. An open that is still waiting after a minute has hung:
// a writer then lets it go, and the hang is reported as the failure it is.
HANDLE OpenOrReportHang(const std::string& name) {
    std::promise<HANDLE> opened;
    std::future<HANDLE> result = opened.get_future();
    std::thread opener([&] {
        opened.set_value(CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    });
    if (result.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << name << ": the open waits for a writer";
        const int writer = open(name.c_str(), O_WRONLY);
        if (writer >= 0) close(writer);
    }
    opener.join();
    return result.get();
}

// What is not a regular file is refused at once: a FIFO without a writer would hold the open
// for ever, and a device or a directory is no file to read front to back.
TEST_F(FileTest, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
    const std::string fifo = path_ + ".fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = path_ + ".link";
    ASSERT_EQ(symlink(fifo.c_str(), link.c_str()), 0);
    struct Case {
        const char* what;
        std::string name;
    };
    const Case cases[] = {
        {"a FIFO without a writer", fifo},
        {"a link to a FIFO", link},
        {"a directory", "/tmp"},
        {"an endless device", "/dev/zero"},
        {"a device that reads empty", "/dev/null"},
    };
    for (const Case& c : cases) {
        HANDLE file = OpenOrReportHang(c.name);
        EXPECT_EQ(file, INVALID_HANDLE_VALUE) << c.what;
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
    std::remove(link.c_str());
    std::remove(fifo.c_str());

    // A link to a regular file is that file, read whole as before.
    ASSERT_EQ(symlink(path_.c_str(), link.c_str()), 0);
    HANDLE file = Open(link.c_str());
    std::remove(link.c_str());
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    unsigned char buffer[10001];
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(got, 10000u);
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(FileTest, InvalidHandlesAreRefused) {
    unsigned char buffer[4];
    DWORD got = 99;
    EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, buffer, 4, &got, nullptr));
    EXPECT_EQ(got, 0u);
    EXPECT_FALSE(ReadFile(nullptr, buffer, 4, &got, nullptr));
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(CloseHandle(nullptr));
}

}  // namespace
