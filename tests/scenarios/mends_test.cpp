// Buttons across a switch away, into the title and in taps shorter than a frame: a button acts
// when the player pressed it, and only then.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/scenarios/run_game.h"

namespace {

std::string At(int frame, const std::string& command) {
    return std::to_string(frame) + " " + command + "\n";
}

// The aimed script of the wave tests up to the third wave's start (seed 5): the shield is full,
// the ship in play, and the next formation comes in by frame 2460.
std::string ToTheThirdWave() {
    std::istringstream lines(ReadWhole(SCENARIO_DIR "/clear_waves.script"));
    std::string script;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#' && std::stoi(line) < 2200) script += line + "\n";
    return script;
}
constexpr int Formed = 2500;

// Seed 7: the ship sits under the formation and fires now and then until its lives are gone;
// the game-over letters have landed by frame 2455.
std::string ToGameOver() {
    std::string script = "560 moveto 400 245\n562 press 1\n564 release 1\n600 moveto 384 500\n";
    for (int frame = 900; frame < 2400; frame += 60)
        script += At(frame, "press 1") + At(frame + 3, "release 1");
    return script;
}
constexpr int Landed = 2455;

struct Trace {
    const GameRun& run;
    int operator()(int frame, const char* name) const {
        return TraceInt(run.trace.at(frame - 1), name);
    }
};

// The shield raised with button 3, which goes up while the program is away: the return lets it
// go, the shield falls and drains no more, and the next click fires.
TEST(ButtonsAcrossASwitch, AButtonReleasedWhileAwayIsUpAfterTheReturn) {
    const int back = Formed + 30;
    GameRun run = RunGame("--frames 2700 --seed 5 --sound no",
                          ToTheThirdWave() + At(Formed, "press 3") +
                              At(Formed + 10, "focus lost") + At(Formed + 20, "release 3") +
                              At(back, "focus gained") + At(back + 30, "press 1") +
                              At(back + 33, "release 1"));
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.trace.size(), 2700u);
    Trace at{run};
    ASSERT_GT(at(Formed - 1, "Enemies"), 0);
    ASSERT_EQ(at(Formed, "ShieldUp"), 1);
    ASSERT_EQ(at(back - 1, "b3"), 1) << "the game heard nothing while away";
    int dropped = 0;
    for (int frame = back; frame <= back + 5 && !dropped; ++frame)
        if (at(frame, "b3") == 0 && at(frame, "ShieldUp") == 0) dropped = frame;
    ASSERT_NE(dropped, 0) << "the shield stayed up after the return";
    for (int frame = dropped; frame < 2700; ++frame) {
        ASSERT_EQ(at(frame, "b3"), 0) << frame;
        ASSERT_EQ(at(frame, "ShieldUp"), 0) << frame;
        ASSERT_GE(at(frame + 1, "ShieldEnergy"), at(frame, "ShieldEnergy")) << frame;
    }
    EXPECT_EQ(at(back + 29, "SingleFired"), 0);
    EXPECT_EQ(at(back + 30, "SingleFired"), 1) << "the first click after the return fires";
    EXPECT_GT(at(back + 30, "PlayerShots"), at(back + 29, "PlayerShots"));
}

// Button 1 or Left Ctrl held from the game over into the title, with the pointer over
// "Beenden": the menu waits for the release, and a click after it ends the program.
TEST(ButtonsIntoTheTitle, AHeldButtonDoesNotChooseUntilReleased) {
    struct Case {
        const char* what;
        const char* down;
        const char* up;
    };
    const Case cases[] = {
        {"button 1", "press 1", "release 1"},
        {"Left Ctrl", "keydown 29", "keyup 29"},
    };
    const int title = Landed + 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRun run = RunGame("--frames 2700 --seed 7 --sound no",
                              ToGameOver() + At(Landed, "moveto 400 455") +
                                  At(Landed + 5, c.down) + At(title, "keydown 1") +
                                  At(title + 5, "keyup 1") + At(title + 20, c.up) +
                                  At(title + 30, "press 1"));
        EXPECT_EQ(run.exitCode, 0);
        if (run.trace.size() != static_cast<size_t>(title + 29)) {
            ADD_FAILURE() << "the program ended after " << run.trace.size()
                          << " frames, not at the click in frame " << title + 30;
            continue;
        }
        Trace at{run};
        ASSERT_EQ(at(title - 1, "GameOverY"), 300);
        EXPECT_EQ(TraceScreen(run.trace.at(title - 1)), "title") << "Escape ran the title";
        EXPECT_EQ(at(title + 19, "b1"), 1) << "held into the title all along";
        EXPECT_EQ(at(title + 19, "x"), 400);
        EXPECT_EQ(at(title + 19, "y"), 455);
    }
}

// A tap of Left Ctrl that begins and ends between two reads of the mouse is still a click: the
// game sees the button down for one pass and fires once.
TEST(TapsShorterThanAFrame, LeftCtrlDownAndUpInOnePassFiresOneShot) {
    GameRun run = RunGame("--frames 2540 --seed 5 --sound no",
                          ToTheThirdWave() + At(Formed, "keydown 29") + At(Formed, "keyup 29"));
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.trace.size(), 2540u);
    Trace at{run};
    ASSERT_GT(at(Formed - 1, "Enemies"), 0);
    EXPECT_EQ(at(Formed - 1, "SingleFired"), 0);
    EXPECT_EQ(at(Formed - 1, "PlayerShots"), 0);
    EXPECT_EQ(at(Formed, "b1"), 1);
    EXPECT_EQ(at(Formed, "SingleFired"), 1);
    EXPECT_EQ(at(Formed, "PlayerShots"), 1);
    EXPECT_EQ(at(Formed + 1, "b1"), 0) << "let go at the next read";
    for (int frame = Formed + 1; frame <= 2540; ++frame)
        EXPECT_LE(at(frame, "PlayerShots"), 1) << frame;
}

}  // namespace
