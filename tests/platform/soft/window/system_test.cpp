/*
 * Runs the system services on the headless backend: module lookup, thread and process ids, timer
 * periods and process exit. The fixture resets the backend around its tests, so timer periods are
 * counted from zero. The exit tests go without the fixture, because ExitProcess ends the process
 * it runs in and must be called in the child that the death test starts.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/headless/headless.h"
#include "platform/system.h"

namespace {

class SystemServices : public ::testing::Test {
protected:
    void SetUp() override { HeadlessReset(); }
    void TearDown() override { HeadlessReset(); }
};

TEST_F(SystemServices, TheProgramsModuleIsTheOnlyOneFound) {
    HMODULE program = GetModuleHandleA(nullptr);
    EXPECT_NE(program, nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), program);
    EXPECT_EQ(GetModuleHandleA("KERNEL32.DLL"), nullptr);
    InitCommonControls();
}

TEST_F(SystemServices, ThreadsHaveTheirOwnIdentifierInOneProcess) {
    DWORD otherThread = 0, otherProcess = 0;
    std::thread other([&] {
        otherThread = GetCurrentThreadId();
        otherProcess = GetCurrentProcessId();
    });
    other.join();
    EXPECT_NE(otherThread, GetCurrentThreadId());
    EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
    EXPECT_EQ(otherProcess, GetCurrentProcessId());
}

// Equal periods are counted, not merged. Beginning 1, 1 and 5 leaves three outstanding; ending 2
// matches none of them and takes nothing away; ending 1 and 5 leaves a single 1, which can be
// ended just once more.
TEST_F(SystemServices, TimerPeriodsPairUp) {
    EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
    EXPECT_EQ(timeEndPeriod(1), TIMERR_NOCANDO) << "none outstanding";
    EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(timeBeginPeriod(5), TIMERR_NOERROR);
    EXPECT_EQ(HeadlessTimerPeriods(), 3);
    EXPECT_EQ(timeEndPeriod(2), TIMERR_NOCANDO) << "not a period asked for";
    EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(5), TIMERR_NOERROR);
    EXPECT_EQ(HeadlessTimerPeriods(), 1);
    EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(1), TIMERR_NOCANDO);
    EXPECT_EQ(HeadlessTimerPeriods(), 0);
}

// The count is printed from an exit handler, so reading 1 there shows that the backend was closed
// down before the handlers ran.
TEST(SystemServicesDeathTest, ProcessExitClosesTheBackendDownFirst) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit([] { std::fprintf(stderr, "closed down %d\n", HeadlessCloseDowns()); });
            ExitProcess(3);
        },
        ::testing::ExitedWithCode(3), "closed down 1");
}

// An output that could not be written, found as late as the close hook, still decides how the
// process ends: status 1 in place of 0. Another code stays, and the hook runs once, before exit.
TEST(SystemServicesDeathTest, AnOutputThatFailedEndsWithStatus1InPlaceOfZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        bool fails;
        UINT code;
        int status;
    };
    for (Case c : {Case{true, 0, 1}, Case{true, 3, 3}, Case{false, 0, 0}}) {
        EXPECT_EXIT(
            {
                HeadlessReset();
                static bool fails;
                fails = c.fails;
                HeadlessSetCloseHook([] {
                    // A lambda without captures can read the failure flag because that is static.
                    // The anchored pattern then fixes the order and a single run of the hook.
                    std::fprintf(stderr, "closing\n");
                    if (fails) HeadlessOutputFailed();
                });
                std::atexit([] { std::fprintf(stderr, "then exit\n"); });
                ExitProcess(c.code);
            },
            ::testing::ExitedWithCode(c.status), "^closing\nthen exit\n$")
            << c.fails << " " << c.code;
    }
}

}  // namespace
