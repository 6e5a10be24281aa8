// The runner's autopilot and memory figures, through shooter-headless.
#include <gtest/gtest.h>

#include <future>
#include <regex>
#include <string>

#include "tests/scenarios/run_game.h"

namespace {

// A short whole game (seed 1 loses its three lives quickly): the first title shows the gallery
// and the fireworks, the game is played to its end, Escape once the letters have landed leads
// back to the title, and there the autopilot ends the program with "Beenden" (--quit-after).
// Two runs side by side with the same seed give the same frames, trace and written script.
TEST(Autopilot, PlaysAGameBackToTheTitleTheSameWayEveryTime) {
    const std::string options =
        "--frames 20000 --autopilot 1 --quit-after 1000 --write-script written.txt";
    std::future<GameRun> second = std::async(std::launch::async, [&] { return RunGame(options); });
    GameRun run = RunGame(options);
    GameRun again = second.get();
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_GT(run.trace.size(), 1000u);
    ASSERT_LT(run.trace.size(), 20000u) << "the program should have ended through \"Beenden\"";
    EXPECT_TRUE(run.trace == again.trace) << "the same seed gives the same game";
    std::string script = ReadWhole(run.folder + "/written.txt");
    EXPECT_NE(script.find("press 1"), std::string::npos);
    EXPECT_EQ(script, ReadWhole(again.folder + "/written.txt"));

    auto at = [&](size_t frame, const char* name) { return TraceInt(run.trace[frame - 1], name); };
    auto screen = [&](size_t frame) { return TraceScreen(run.trace[frame - 1]); };
    size_t firstPlay = 0, gallery = 0, fireworks = 0, landed = 0, backToTitle = 0;
    int livesLost = 0, kills = 0;
    for (size_t frame = 2; frame <= run.trace.size(); ++frame) {
        std::string now = screen(frame), before = screen(frame - 1);
        if (now == "enemies" && !gallery) gallery = frame;
        if (now == "fireworks" && !fireworks) fireworks = frame;
        if (now == "play" && !firstPlay) firstPlay = frame;
        if (now != "play" || before != "play") continue;
        livesLost += at(frame, "Lives") < at(frame - 1, "Lives");
        kills += at(frame, "Score") > at(frame - 1, "Score");
        if (at(frame, "GameOverY") == 300 && !landed) landed = frame;
    }
    for (size_t frame = landed + 1; landed && frame <= run.trace.size() && !backToTitle; ++frame)
        if (screen(frame) == "title") backToTitle = frame;
    ASSERT_NE(firstPlay, 0u);
    EXPECT_NE(gallery, 0u);
    EXPECT_LT(gallery, firstPlay);
    EXPECT_NE(fireworks, 0u);
    EXPECT_LT(fireworks, firstPlay);
    EXPECT_GT(kills, 20);
    EXPECT_EQ(livesLost, 3);
    ASSERT_NE(landed, 0u) << "the letters never landed";
    ASSERT_NE(backToTitle, 0u) << "Escape did not lead to the title";
    EXPECT_EQ(at(backToTitle, "Lives"), 3) << "the title starts the next game";
    EXPECT_EQ(at(backToTitle, "HighScore"), at(backToTitle - 1, "Score"));
    EXPECT_EQ(screen(run.trace.size()), "title");
}

// The memory figures go to standard error at the frames asked for and at the end.
TEST(Autopilot, MemoryFiguresAtTheFramesAskedForAndAtTheEnd) {
    GameRun run = RunGame("--frames 3 --memory-at 1,3", "", false);
    ASSERT_EQ(run.exitCode, 0);
    std::string errors = ReadWhole(run.folder + "/stderr.txt");
    EXPECT_TRUE(std::regex_search(
        errors, std::regex("memory at frame 1: resident [1-9][0-9]* kB, peak [1-9][0-9]* kB\n"
                           "memory at frame 3: resident [1-9][0-9]* kB, peak [1-9][0-9]* kB\n"
                           "memory at the end \\(frame 3\\): peak [1-9][0-9]* kB\n")))
        << errors;
}

// The new options are checked like the old ones: exit status 2 and nothing run.
TEST(Autopilot, WrongUseOfItsOptionsEndsWithStatus2) {
    for (const char* options :
         {"--write-script w.txt", "--quit-after 5", "--autopilot 1 --script s.txt",
          "--autopilot -1", "--autopilot 1 --quit-after 0", "--memory-at 10,5",
          "--memory-at 0", "--memory-at 5,"}) {
        GameRun run = RunGame(std::string("--frames 3 ") + options, "", false);
        EXPECT_EQ(run.exitCode, 2) << options;
        EXPECT_TRUE(run.trace.empty()) << options;
    }
}

}  // namespace
