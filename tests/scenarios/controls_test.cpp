// The keys that stand in for the mouse and the pause, through scripted keys as a player's would
// come: the pointer that the game reads moves and its buttons go down, the game stands still
// while paused (its picture dimmed under "PAUSE", its sound silent) and goes on where it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/scenarios/run_game.h"
#include "tests/support/png_pixels.h"

namespace {

// The intro lasts 553 frames: from 560 the title shows and reads the pointer.
constexpr int Title = 560;
const std::string StartAGame = "560 moveto 400 245\n562 press 1\n564 release 1\n";

std::string At(int frame, const std::string& command) {
    return std::to_string(frame) + " " + command + "\n";
}

const std::string& Line(const GameRun& run, int frame) { return run.trace.at(frame - 1); }

int MouseX(const GameRun& run, int frame) { return TraceInt(Line(run, frame), "x"); }
int MouseY(const GameRun& run, int frame) { return TraceInt(Line(run, frame), "y"); }

// The trace line without its frame number: what the game held in that pass.
std::string Held(const GameRun& run, int frame) {
    std::string line = WithoutPresented(Line(run, frame));
    size_t comma = line.find(',');
    return comma == std::string::npos ? line : line.substr(comma);
}

// What the game held apart from its animation tick, which follows the clock and so the time
// that a pause took.
std::string HeldBesidesTheTick(const GameRun& run, int frame) {
    std::string line = Held(run, frame);
    for (const char* field : {"\"LastTickTime\": ", "\"AnimFrame\": ", "\"TickFlag\": "}) {
        size_t at = line.find(field);
        if (at != std::string::npos) line.erase(at, line.find(',', at) - at);
    }
    return line;
}

TEST(Steering, KeysMoveThePointerFasterTheLongerTheyAreHeld) {
    struct Case {
        const char* keys;
        int down;  // scan code
        int dx;    // the direction it moves in
        int dy;
    };
    const Case cases[] = {
        {"Right", 205, 1, 0}, {"D", 32, 1, 0},  {"Down", 208, 0, 1}, {"S", 31, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const int code = c.down;
        GameRun run = RunGame("--frames 640 --sound no",
                              At(Title, "keydown " + std::to_string(code)) +
                                  At(Title + 30, "keyup " + std::to_string(code)));
        ASSERT_EQ(run.exitCode, 0);
        ASSERT_EQ(run.trace.size(), 640u);
        auto along = [&](int frame) {
            return c.dx * MouseX(run, frame) + c.dy * MouseY(run, frame);
        };
        EXPECT_EQ(c.dy * MouseX(run, Title + 30) + c.dx * MouseY(run, Title + 30), 0);
        int firstHalf = along(Title + 15) - along(Title);
        int secondHalf = along(Title + 30) - along(Title + 15);
        EXPECT_GT(firstHalf, 40);
        EXPECT_GT(secondHalf, firstHalf + 40) << "it speeds up";
        // Half a second of a held key covers about a third of the width.
        EXPECT_GT(along(Title + 30), 200);
        EXPECT_LT(along(Title + 30), 500);
        EXPECT_EQ(along(Title + 40), along(Title + 31)) << "and stops when let go";
    }
}

TEST(Steering, LeftAndAKeysComeBackAndAHeldKeyCrossesTheScreenInAboutASecond) {
    GameRun run = RunGame("--frames 760 --sound no",
                          At(Title, "keydown 205") + At(Title + 70, "keyup 205") +
                              At(Title + 80, "keydown 203") + At(Title + 100, "keyup 203") +
                              At(Title + 110, "keydown 30") + At(Title + 190, "keyup 30"));
    ASSERT_EQ(run.trace.size(), 760u);
    EXPECT_EQ(MouseX(run, Title + 70), 799) << "at the right edge within 70 frames";
    EXPECT_LT(MouseX(run, Title + 55), 799) << "but not long before";
    EXPECT_LT(MouseX(run, Title + 100), 700);
    EXPECT_EQ(MouseX(run, Title + 190), 0);
}

TEST(Steering, CtrlAndShiftHoldTheButtonsAndTheMouseStaysFirst) {
    GameRun run = RunGame("--frames 640 --sound no",
                          At(Title, "keydown 29") + At(Title + 5, "keyup 29") +
                              At(Title + 10, "keydown 42") + At(Title + 15, "keyup 42") +
                              // The mouse's own button outlasts Ctrl's.
                              At(Title + 20, "press 2") + At(Title + 22, "keydown 42") +
                              At(Title + 24, "keyup 42") + At(Title + 28, "release 2"));
    ASSERT_EQ(run.trace.size(), 640u);
    auto button = [&](int frame, const char* name) { return TraceInt(Line(run, frame), name); };
    EXPECT_EQ(button(Title - 1, "b1"), 0);
    EXPECT_EQ(button(Title + 2, "b1"), 1);
    EXPECT_EQ(button(Title + 7, "b1"), 0);
    EXPECT_EQ(button(Title + 12, "b2"), 1);
    EXPECT_EQ(button(Title + 12, "b1"), 0);
    EXPECT_EQ(button(Title + 17, "b2"), 0);
    EXPECT_EQ(button(Title + 26, "b2"), 1) << "the mouse still holds it";
    EXPECT_EQ(button(Title + 30, "b2"), 0);
}

TEST(Steering, TheKeysChooseFromTheTitleMenuAndPlayAGame) {
    // Down to the first item, Ctrl to choose it; in play Left moves the ship.
    GameRun run = RunGame("--frames 800 --sound no",
                          At(Title, "keydown 205") + At(Title + 40, "keyup 205") +
                              At(Title + 45, "keydown 208") + At(Title + 75, "keyup 208") +
                              At(Title + 80, "keydown 29") + At(Title + 82, "keyup 29") +
                              At(700, "keydown 203") + At(720, "keyup 203"));
    ASSERT_EQ(run.trace.size(), 800u);
    EXPECT_EQ(TraceScreen(Line(run, 700)), "play");
    EXPECT_LT(TraceInt(Line(run, 720), "PlayerX"), TraceInt(Line(run, 700), "PlayerX"));
}

TEST(Pause, PStopsTheGameAndShowsPauseAndPAgainGoesOnWhereItWas) {
    const std::string script = StartAGame + At(700, "keydown 25") + At(701, "keyup 25") +
                               At(730, "keydown 197") + At(731, "keyup 197");
    GameRun paused = RunGame("--frames 760 --sound no --capture . --capture-every 701", script);
    GameRun straight =
        RunGame("--frames 740 --sound no --capture . --capture-every 700", StartAGame);
    ASSERT_EQ(paused.trace.size(), 760u);
    ASSERT_EQ(straight.trace.size(), 740u);
    EXPECT_NE(Held(straight, 705), Held(straight, 700)) << "play goes on without the pause";
    // The flip of pass 700 takes the key: the passes after it hold the pause, until the pass
    // whose key ends it runs the game's next frame. The pause is presented once, in pass 701;
    // the passes after it wait and present nothing.
    for (int frame = 701; frame < 730; ++frame) {
        EXPECT_EQ(Held(paused, frame), Held(paused, 700));
        EXPECT_EQ(TracePresented(Line(paused, frame)), frame == 701) << frame;
    }
    for (int frame = 730; frame <= 760; ++frame) {
        EXPECT_EQ(HeldBesidesTheTick(paused, frame), HeldBesidesTheTick(straight, frame - 29))
            << frame;
        EXPECT_TRUE(TracePresented(Line(paused, frame))) << frame;
    }

    // The runs are the same up to the pause: the straight run's pass 700 is the frame paused.
    std::vector<uint8_t> playing = PngPixels(straight.folder + "/frame-000700.png");
    std::vector<uint8_t> resting = PngPixels(paused.folder + "/frame-000701.png");
    ASSERT_FALSE(playing.empty());
    ASSERT_EQ(playing.size(), resting.size());
    // Dimmed to half, with the word in white in the middle.
    size_t brighter = 0, white = 0;
    for (size_t i = 0; i < playing.size(); i += 3) {
        if (resting[i] == 255 && resting[i + 1] == 255 && resting[i + 2] == 255) {
            ++white;
        } else if (resting[i] > playing[i] / 2 + 1) {
            ++brighter;
        }
    }
    EXPECT_GT(white, 1000u);
    EXPECT_EQ(brighter, 0u);
}

TEST(Pause, ASwitchAwayWhilePausedStaysPausedAndTheCloseRequestStillEnds) {
    const std::string pause = At(Title + 10, "keydown 25") + At(Title + 11, "keyup 25");
    GameRun run = RunGame("--frames 700 --sound no",
                          pause + At(Title + 20, "focus lost") + At(Title + 30, "focus gained") +
                              At(Title + 50, "keydown 25") + At(Title + 51, "keyup 25"));
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.trace.size(), 700u);
    for (int frame = Title + 11; frame < Title + 50; ++frame)
        EXPECT_EQ(Held(run, frame), Held(run, Title + 10)) << frame;
    EXPECT_NE(Held(run, Title + 60), Held(run, Title + 10)) << "the title goes on";

    GameRun closed = RunGame("--frames 700 --sound no", pause + At(Title + 20, "close"));
    EXPECT_EQ(closed.exitCode, 0);
    EXPECT_EQ(closed.trace.size(), static_cast<size_t>(Title + 19));
}

// The mix of a run's --audio: 16-bit stereo after a 44-byte header.
std::vector<int16_t> Samples(const std::string& wave) {
    std::vector<int16_t> samples(wave.size() > 44 ? (wave.size() - 44) / 2 : 0);
    if (!samples.empty()) std::memcpy(samples.data(), wave.data() + 44, samples.size() * 2);
    return samples;
}

TEST(Pause, TheTitleMusicFallsSilentWhilePaused) {
    GameRun run = RunGame("--frames 720 --sound yes --audio sound.wav",
                          At(Title + 10, "keydown 25") + At(Title + 11, "keyup 25") +
                              At(Title + 110, "keydown 25") + At(Title + 111, "keyup 25"));
    ASSERT_EQ(run.exitCode, 0);
    std::vector<int16_t> samples = Samples(ReadWhole(run.folder + "/sound.wav"));
    // The longest silence of the run: the hundred frames of the pause, about 1.6 s.
    size_t longest = 0, current = 0;
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        current = samples[i] == 0 && samples[i + 1] == 0 ? current + 1 : 0;
        longest = std::max(longest, current);
    }
    EXPECT_GT(longest, 44100u * 150 / 100);
    EXPECT_LT(longest, 44100u * 170 / 100);
}

}  // namespace
