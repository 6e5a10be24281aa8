// Whole games through shooter-headless, checked from the trace, the message boxes and the exit
// code. The expected values come from the game's rules, worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <string>
#include <vector>

#include "tests/scenarios/run_game.h"
#include "tests/support/png_pixels.h"

namespace {

const std::string SoundQuestion = "\"Soundkarte gefunden\" \"Sound aktivieren ?\"";
const std::string NoDirectX = "\"Fehler\" \"DirectX 7 oder höher nicht installiert\" -> 1";

// The intro lasts 553 frames; choosing item 1 at frame 562 starts the game.
const std::string StartAGame =
    "560 moveto 400 245\n"
    "562 press 1\n"
    "564 release 1\n";

struct FailureCase {
    const char* service;
    std::vector<std::string> boxes;
    const char* missing;  // the line on standard error, in plain words
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.service; }

class StartUpFailure : public ::testing::TestWithParam<FailureCase> {};

// A failed start is no success: status 1, and standard error says what was missing.
TEST_P(StartUpFailure, ShowsItsMessageSaysWhatWasMissingAndEndsWithStatusOne) {
    const FailureCase& c = GetParam();
    GameRun run = RunGame(std::string("--frames 50 --fail ") + c.service);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.messageBoxes, c.boxes);
    EXPECT_EQ(run.errors, std::vector<std::string>{c.missing});
    EXPECT_TRUE(run.trace.empty()) << "no frame is presented";
}

INSTANTIATE_TEST_SUITE_P(
    Services, StartUpFailure,
    ::testing::Values(
        FailureCase{"display", {NoDirectX}, "headless: no display library (made to fail)"},
        FailureCase{"3d", {NoDirectX}, "headless: no 3D device (made to fail)"},
        FailureCase{"input", {NoDirectX}, "headless: no input library (made to fail)"},
        FailureCase{"mouse", {"\"Fehler\" \"Keine Maus gefunden\" -> 1"},
                    "headless: no mouse (made to fail)"},
        FailureCase{"screen",
                    {SoundQuestion + " -> 6",
                     "\"Fehler\" \"Kann Grafikbildschirm nicht öffnen\" -> 1"},
                    "headless: no display mode of 800 x 600 at 32 bits (made to fail)"}),
    [](const ::testing::TestParamInfo<FailureCase>& param) {
        return std::string(param.param.service == std::string("3d") ? "ThreeD"
                                                                   : param.param.service);
    });

// True when no sample of the WAV file is other than zero (without a device there are none).
bool Silent(const std::string& wav) {
    if (wav.size() < 44) return false;
    for (size_t i = 44; i < wav.size(); ++i)
        if (wav[i] != 0) return false;
    return true;
}

// The intro's music starts with the first frame, so a short run tells sound from silence.
TEST(Sound, NoSoundCallAtAllWithoutADeviceOrWhenTheAnswerIsNo) {
    GameRun yes = RunGame("--frames 30 --audio out.wav");
    EXPECT_EQ(yes.messageBoxes, std::vector<std::string>{SoundQuestion + " -> 6"});
    ASSERT_EQ(yes.trace.size(), 30u);
    EXPECT_EQ(TraceInt(yes.trace[0], "SoundOff"), 0);
    EXPECT_FALSE(Silent(ReadWhole(yes.folder + "/out.wav")));

    GameRun no = RunGame("--frames 30 --answer no --audio out.wav");
    EXPECT_EQ(no.messageBoxes, std::vector<std::string>{SoundQuestion + " -> 7"});
    ASSERT_EQ(no.trace.size(), 30u);
    EXPECT_EQ(TraceInt(no.trace[0], "SoundOff"), 1);
    EXPECT_EQ(TraceInt(no.trace[0], "SoundAnswer"), 7);
    EXPECT_TRUE(Silent(ReadWhole(no.folder + "/out.wav")));

    GameRun none = RunGame("--frames 30 --fail sound --audio out.wav");
    EXPECT_EQ(none.messageBoxes, std::vector<std::string>{
                                     "\"Keine Soundkarte gefunden\" \"Spiel startet ohne Sound\" -> 1"});
    ASSERT_EQ(none.trace.size(), 30u);
    EXPECT_EQ(TraceInt(none.trace[0], "SoundOff"), 1);
    EXPECT_TRUE(Silent(ReadWhole(none.folder + "/out.wav")));
}

// The intro plays 553 frames; then the title. The banner starts at 0 on the first wave of a run
// and moves 2 pixels per frame of play, so the first wave of 54 kind-0 enemies is spawned in the
// 300th frame of play.
TEST(FreshRun, IntroThenTitleThenTheFirstWaveOnThe300thFrameOfPlay) {
    GameRun run = RunGame("--frames 880 --seed 3", StartAGame);
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.trace.size(), 880u);
    for (int frame = 1; frame <= 553; ++frame)
        ASSERT_EQ(TraceScreen(run.trace[frame - 1]), "intro") << frame;
    EXPECT_EQ(TraceScreen(run.trace[553]), "title");
    EXPECT_EQ(TraceInt(run.trace[553], "IntroShown"), 1);
    int firstPlay = 0;
    for (int frame = 554; frame <= 880 && !firstPlay; ++frame)
        if (TraceScreen(run.trace[frame - 1]) == "play") firstPlay = frame;
    ASSERT_EQ(firstPlay, 563) << "item 1 was chosen in frame 562";
    const std::string& start = run.trace[firstPlay - 1];
    EXPECT_EQ(TraceInt(start, "Lives"), 3);
    EXPECT_EQ(TraceInt(start, "BannerY"), 2);
    int spawn = firstPlay + 299;
    EXPECT_EQ(TraceInt(run.trace[spawn - 2], "Enemies"), 0);
    const std::string& wave = run.trace[spawn - 1];
    EXPECT_EQ(TraceInt(wave, "Enemies"), 54);
    EXPECT_EQ(TraceInt(wave, "BannerY"), -100);
    EXPECT_EQ(TraceInt(wave, "WaveKind"), 1) << "the next wave's kind";
    EXPECT_EQ(TraceInt(wave, "FireChance"), 1);
    EXPECT_EQ(TraceInt(wave, "FormationSpeed"), 1);
}

TEST(Determinism, TheSameOptionsAndScriptGiveTheSameTraceAndCaptures) {
    const std::string script = "5 move 100 50\n7 press 1\n9 release 1\n20 keydown 57\n25 keyup 57\n";
    const std::string options = "--frames 40 --seed 11 --capture shots --capture-every 13";
    GameRun first = RunGame(options, script);
    GameRun second = RunGame(options, script);
    ASSERT_EQ(first.trace.size(), 40u);
    EXPECT_EQ(first.trace, second.trace);
    for (const char* frame : {"/shots/frame-000013.png", "/shots/frame-000026.png",
                              "/shots/frame-000039.png"}) {
        std::string a = ReadWhole(first.folder + frame);
        EXPECT_FALSE(a.empty()) << frame;
        EXPECT_EQ(a, ReadWhole(second.folder + frame)) << frame;
    }
}

// A click on "Gegner" or "Feuerwerk" opens its screen, which stays after the release and ends
// with the next press; the menu takes up button 1 again only once that press is released, so
// item 1 under the held button starts no game. Each sub-screen's run ends with a menu frame.
TEST(Menu, AClickOpensASubScreenUntilTheNextPress) {
    const std::string script =
        "560 moveto 400 315\n562 press 1\n566 release 1\n"                        // gallery
        "600 press 1\n606 moveto 400 245\n610 release 1\n"                        // back
        "620 moveto 400 385\n622 press 1\n624 release 1\n660 press 1\n663 release 1\n"  // fireworks
        "680 moveto 400 245\n682 press 1\n684 release 1\n";                       // a game
    GameRun run = RunGame("--frames 700 --seed 5", script, false);
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.trace.size(), 700u);
    auto expected = [](int frame) {
        if (frame <= 553) return "intro";
        if (frame >= 562 && frame <= 600) return "enemies";
        if (frame >= 622 && frame <= 660) return "fireworks";
        return frame >= 683 ? "play" : "title";
    };
    for (int frame = 1; frame <= 700; ++frame)
        ASSERT_EQ(TraceScreen(run.trace[frame - 1]), expected(frame)) << frame;
}

// The animation tick compares tick counts by their signed difference, so it goes on evenly across
// the change of sign of the tick count at 2^31; above it the first difference from LastTickTime 0
// is negative, so ticking starts only once the count has wrapped at 2^32, and then goes on. The
// intro (553 frames, about 9.2 s, without ticks) is passed without the pack, so that it costs
// nothing. At 60 frames a second a tick (more than 62 ms) comes every fourth frame.
TEST(TickCount, TheAnimationGoesOnAcrossTheSignChangeAndTheWrap) {
    struct Case {
        const char* start;  // about 1 s into the title: 2^31, 2^32
        int firstTick;
    };
    for (Case c : {Case{"2147473400", 555}, Case{"4294957000", 623}}) {
        GameRun run = RunGame(std::string("--frames 700 --start-ms ") + c.start, "", false);
        ASSERT_EQ(run.exitCode, 0) << c.start;
        ASSERT_EQ(run.trace.size(), 700u) << c.start;
        std::vector<int> ticks;
        for (int frame = 1; frame <= 700; ++frame)
            if (TraceInt(run.trace[frame - 1], "TickFlag") == 1) ticks.push_back(frame);
        ASSERT_GE(ticks.size(), 15u) << c.start;
        EXPECT_EQ(ticks.front(), c.firstTick) << c.start;
        for (size_t i = 1; i < ticks.size(); ++i) EXPECT_EQ(ticks[i] - ticks[i - 1], 4) << c.start;
    }
}

// Without the pack every picture is missing, but the menu still reacts to the pointer: the
// invisible item 4 ends the program.
TEST(NoPack, TheInvisibleItemFourStillEndsTheProgram) {
    GameRun run = RunGame("--frames 2000", "560 moveto 400 455\n562 press 1\n", false);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.messageBoxes, std::vector<std::string>{SoundQuestion + " -> 6"});
    ASSERT_EQ(run.trace.size(), 561u) << "frame 562's menu pass ends the program before its flip";
    EXPECT_EQ(TraceScreen(run.trace.back()), "title");
}

// A game left to the enemies: the ship sits under the formation and fires every 60 frames (so
// that the enemies fire too), and Escape is held from early on. Every ship loss sets off 108
// particles; the letters of game over land 300 frames after the last life went, and only then
// does the held Escape lead to the title, which raises the high score and starts a new game.
TEST(GameOver, ShipLossesLettersEscapeAndTheNewGame) {
    std::string script = StartAGame + "600 moveto 384 500\n700 keydown 1\n";
    for (int frame = 900; frame < 5000; frame += 60)
        script += std::to_string(frame) + " press 1\n" + std::to_string(frame + 3) + " release 1\n";
    // Later on, item 1 is chosen again and again: in play these are shots, on the title they
    // start the next game.
    for (int frame = 2000; frame < 5000; frame += 60)
        script += std::to_string(frame + 30) + " moveto 400 245\n" + std::to_string(frame + 32) +
                  " press 1\n" + std::to_string(frame + 34) + " release 1\n";
    GameRun run = RunGame("--frames 5000 --seed 7", script);
    ASSERT_EQ(run.exitCode, 0);
    int over = 0;
    for (size_t i = 1; i < run.trace.size() && !over; ++i) {
        int lives = TraceInt(run.trace[i], "Lives");
        if (lives < TraceInt(run.trace[i - 1], "Lives")) {
            EXPECT_EQ(TraceInt(run.trace[i], "PlayerDebris"), 108) << "frame " << i + 1;
            if (lives == 0) over = static_cast<int>(i) + 1;
        }
    }
    ASSERT_NE(over, 0) << "the game did not end within the run";
    // Wave 1 is of kind 0: every kill pays 5 points and one point of shield energy.
    for (int frame = 2; frame < over; ++frame) {
        const std::string& now = run.trace[frame - 1];
        const std::string& before = run.trace[frame - 2];
        ASSERT_EQ(TraceInt(now, "Score") - TraceInt(before, "Score"),
                  5 * (TraceInt(now, "ShieldEnergy") - TraceInt(before, "ShieldEnergy")))
            << frame;
    }
    ASSERT_GE(run.trace.size(), static_cast<size_t>(over + 301));
    for (int frame = over; frame < over + 300; ++frame) {
        const std::string& line = run.trace[frame - 1];
        ASSERT_EQ(TraceScreen(line), "play") << frame;
        ASSERT_EQ(TraceInt(line, "GameOverY"), frame - over + 1) << frame;
        ASSERT_EQ(TraceInt(line, "Lives"), 0) << frame;
    }
    int finalScore = TraceInt(run.trace[over + 298], "Score");
    const std::string& title = run.trace[over + 299];
    EXPECT_EQ(TraceScreen(title), "title");
    EXPECT_EQ(TraceInt(title, "HighScore"), finalScore);
    EXPECT_EQ(TraceInt(title, "Lives"), 3);
    EXPECT_EQ(TraceInt(title, "Score"), 0);
    EXPECT_EQ(TraceInt(title, "GameOverY"), 0);
    EXPECT_EQ(TraceInt(title, "Enemies"), 0);

    // The next game: the banner was parked at -100, so its first wave comes 350 frames after
    // the first frame of play (which the title left in the middle of a frame, before the banner
    // could move).
    int play = 0;
    for (size_t i = static_cast<size_t>(over + 300); i < run.trace.size() && !play; ++i)
        if (TraceScreen(run.trace[i]) == "play") play = static_cast<int>(i) + 1;
    ASSERT_NE(play, 0) << "no new game was started";
    ASSERT_GE(run.trace.size(), static_cast<size_t>(play + 350));
    EXPECT_EQ(TraceInt(run.trace[play - 1], "BannerY"), -100);
    EXPECT_EQ(TraceInt(run.trace[play + 348], "Enemies"), 0);
    EXPECT_EQ(TraceInt(run.trace[play + 349], "Enemies"), 54);
    EXPECT_EQ(TraceInt(run.trace[play + 349], "FireChance"), 1);
    EXPECT_EQ(TraceInt(run.trace[play + 349], "HighScore"), finalScore);
}

// The shield held with a little energy: it drains by 25 in the first frame after a stretch of
// frames with the shield up at animation frame 0, never below 0, and drops in the frame after
// it ran out; while it is up, neither weapon fires.
TEST(Shield, DrainsBy25ToZeroAndThenDrops) {
    std::string script = StartAGame + "600 moveto 384 500\n1400 keydown 57\n";
    for (int frame = 900; frame < 2400; frame += 60)
        script += std::to_string(frame) + " press 1\n" + std::to_string(frame + 3) + " release 1\n";
    GameRun run = RunGame("--frames 2400 --seed 7", script);
    ASSERT_EQ(run.trace.size(), 2400u);
    auto at = [&](int frame, const char* name) { return TraceInt(run.trace[frame - 1], name); };
    int raised = 0;
    for (int frame = 1400; frame <= 2400 && !raised; ++frame)
        if (at(frame, "ShieldUp") == 1) raised = frame;
    ASSERT_NE(raised, 0) << "the shield never rose";
    int drains = 0;
    int dropped = 0;
    for (int frame = raised + 1; frame <= 2400 && !dropped; ++frame) {
        int energy = at(frame, "ShieldEnergy");
        int before = at(frame - 1, "ShieldEnergy");
        if (at(frame, "ShieldUp") == 0) {
            dropped = frame;
            EXPECT_EQ(before, 0) << "the shield drops only without energy, frame " << frame;
            break;
        }
        EXPECT_LE(at(frame, "PlayerShots"), at(frame - 1, "PlayerShots")) << frame;
        if (energy < before) {
            ++drains;
            EXPECT_EQ(energy, before > 25 ? before - 25 : 0) << frame;
            EXPECT_EQ(at(frame - 1, "AnimFrame"), 0) << frame;
            EXPECT_EQ(at(frame - 1, "DrainPending"), 1) << frame;
            EXPECT_NE(at(frame, "AnimFrame"), 0) << frame;
        }
    }
    EXPECT_GE(drains, 1);
    ASSERT_NE(dropped, 0) << "the shield never ran out";
    EXPECT_EQ(at(dropped - 1, "ShieldEnergy"), 0);
}

// Waves cleared by an aimed script (tests/scenarios/clear_waves.script, made by replaying the
// game and aiming at the formation it showed). Every kill pays 5 points times one more than its
// kind, adds a point of shield energy up to 100, and once the shield is full a triple shot up to
// 5; a cleared formation is followed by the next, of the next kind, 350 frames later.
TEST(Waves, ClearedWavesComeBackAfter350FramesAndKillsEarnEnergyAndTripleShots) {
    GameRun run = RunGame("--frames 3200 --seed 5", ReadWhole(SCENARIO_DIR "/clear_waves.script"));
    ASSERT_EQ(run.trace.size(), 3200u);
    auto at = [&](int frame, const char* name) { return TraceInt(run.trace[frame - 1], name); };
    int clears = 0;
    bool tripleShotsEarned = false;
    for (int frame = 864; frame <= 3200; ++frame) {
        if (at(frame - 1, "Enemies") > 0 && at(frame, "Enemies") == 0 && frame + 350 <= 3200) {
            ++clears;
            EXPECT_EQ(at(frame + 349, "Enemies"), 0) << "cleared in frame " << frame;
            EXPECT_EQ(at(frame + 350, "Enemies"), 54) << "cleared in frame " << frame;
            EXPECT_EQ(at(frame + 350, "WaveKind"), at(frame, "WaveKind") + 1);
            EXPECT_EQ(at(frame + 350, "FireChance"), at(frame, "FireChance") + 1);
        }
        // The wave on screen is of kind WaveKind - 1 (the wave start raised WaveKind).
        int points = 5 * at(frame, "WaveKind");
        int gained = at(frame, "Score") - at(frame - 1, "Score");
        ASSERT_EQ(gained % points, 0) << frame;
        int kills = gained / points;
        int energy = at(frame - 1, "ShieldEnergy");
        int triple = at(frame - 1, "TripleShots");
        // The kills that find the shield full once they have added their point.
        int filled = std::clamp(energy + kills - 99, 0, kills);
        ASSERT_EQ(at(frame, "ShieldEnergy"), energy + kills < 100 ? energy + kills : 100) << frame;
        ASSERT_EQ(at(frame, "TripleShots"), triple + filled < 5 ? triple + filled : 5) << frame;
        ASSERT_EQ(at(frame, "HasTripleShots"), at(frame, "TripleShots") > 0 ? 1 : 0) << frame;
        tripleShotsEarned = tripleShotsEarned || at(frame, "TripleShots") > 0;
    }
    EXPECT_GE(clears, 2);
    EXPECT_TRUE(tripleShotsEarned);
}

// Switched away on the title and back: the display memory is lost on the way back, and the
// frame after the recovery shows every sprite again, pixel-identical to the frames before.
TEST(SwitchingAway, TheFrameAfterTheRecoveryIsPixelIdentical) {
    std::string script =
        "555 moveto 600 100\n"  // the pointer away from the items, so nothing changes
        "570 focus lost\n"
        "580 focus gained\n";
    GameRun run = RunGame("--frames 600 --capture shots --capture-every 5", script);
    ASSERT_EQ(run.trace.size(), 600u);
    std::string before = ReadWhole(run.folder + "/shots/frame-000565.png");
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(TraceScreen(run.trace[564]), "title");
    for (const char* after : {"/shots/frame-000585.png", "/shots/frame-000595.png"})
        EXPECT_TRUE(ReadWhole(run.folder + after) == before) << after;
    // Away from the pass that handled the deactivation to the one whose flip found the display
    // memory lost: those passes present nothing.
    for (int frame = 1; frame <= 600; ++frame)
        EXPECT_EQ(TracePresented(run.trace[frame - 1]), frame < 570 || frame > 580) << frame;
}

// A focus flicker on the title: the loss and the return in one pass, with or without the release
// of Tab (held since before) in it too, or the return in the next pass; or Tab let go after the
// return, and then another switch. The sprites' pixels are saved before the display memory
// goes, so every frame after the recovery is the one before.
TEST(SwitchingAway, AQuickSwitchOnTheTitleLeavesThePictureAsItWas) {
    struct Case {
        const char* what;
        const char* lines;
        std::vector<int> unpresented;
    };
    const Case cases[] = {
        {"one pass", "570 focus lost\n570 focus gained\n", {570}},
        {"one pass with Tab", "560 keydown 15\n570 keyup 15\n570 focus lost\n570 focus gained\n",
         {570}},
        {"back in the next pass", "570 focus lost\n571 focus gained\n", {570, 571}},
        // Tab let go after the return, before the recovery: the next switch must save again.
        {"one pass, Tab after the return, then another switch",
         "560 keydown 15\n570 focus lost\n570 focus gained\n570 keyup 15\n"
         "580 focus lost\n582 focus gained\n",
         {570, 580, 581, 582}},
    };
    std::vector<std::future<GameRun>> runs;
    for (const Case& c : cases)
        runs.push_back(std::async(std::launch::async, [&c] {
            return RunGame("--frames 600 --capture shots --capture-every 5",
                           std::string("555 moveto 600 100\n") + c.lines);
        }));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        GameRun run = runs[i].get();
        ASSERT_EQ(run.trace.size(), 600u) << c.what;
        std::string before = ReadWhole(run.folder + "/shots/frame-000565.png");
        ASSERT_FALSE(before.empty()) << c.what;
        for (int frame = 575; frame <= 600; frame += 5) {
            if (!TracePresented(run.trace[frame - 1])) continue;  // nothing captured
            char name[32];
            std::snprintf(name, sizeof name, "/shots/frame-%06d.png", frame);
            EXPECT_TRUE(ReadWhole(run.folder + name) == before) << c.what << ", frame " << frame;
        }
        for (int frame = 1; frame <= 600; ++frame)
            EXPECT_EQ(TracePresented(run.trace[frame - 1]),
                      std::count(c.unpresented.begin(), c.unpresented.end(), frame) == 0)
                << c.what << ", frame " << frame;
    }
}

// The same flicker during play, where everything moves: the game goes on exactly as it does
// without the switch, and only the pass whose flip found the display memory lost shows nothing;
// every frame after it is the frame of the run without the switch, byte for byte.
TEST(SwitchingAway, AQuickSwitchDuringPlayChangesNothingButTheLostFrame) {
    const std::string options = "--frames 1000 --seed 2 --capture shots --capture-every 5";
    const std::string flickers[] = {
        "980 focus lost\n980 focus gained\n",
        "975 keydown 15\n980 keyup 15\n980 focus lost\n980 focus gained\n",
    };
    std::vector<std::future<GameRun>> runs;
    for (const std::string& lines : flickers)
        runs.push_back(std::async(std::launch::async,
                                  [&] { return RunGame(options, StartAGame + lines); }));
    GameRun plain = RunGame(options, StartAGame);
    ASSERT_EQ(plain.trace.size(), 1000u);
    EXPECT_EQ(TraceScreen(plain.trace[979]), "play");
    for (size_t i = 0; i < std::size(flickers); ++i) {
        GameRun run = runs[i].get();
        ASSERT_EQ(run.trace.size(), 1000u) << flickers[i];
        for (int frame = 1; frame <= 1000; ++frame) {
            const std::string& line = run.trace[frame - 1];
            ASSERT_EQ(TracePresented(line), frame != 980) << flickers[i] << ", frame " << frame;
            ASSERT_EQ(WithoutPresented(line), WithoutPresented(plain.trace[frame - 1]))
                << flickers[i] << ", frame " << frame;
        }
        for (int frame = 985; frame <= 1000; frame += 5) {
            char name[32];
            std::snprintf(name, sizeof name, "/shots/frame-%06d.png", frame);
            std::string shown = ReadWhole(run.folder + name);
            EXPECT_FALSE(shown.empty()) << flickers[i] << ", frame " << frame;
            EXPECT_TRUE(shown == ReadWhole(plain.folder + name))
                << flickers[i] << ", frame " << frame;
        }
    }
}

// Passes go on while the program is in the background, so a switch away that never ends still
// ends the run at its frame limit; the game's loop runs on there without presenting.
TEST(SwitchingAway, AwayForGoodTheRunStillEndsAtItsFrameLimit) {
    GameRun run = RunGame("--frames 600", "570 focus lost\n");
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.trace.size(), 600u);
    for (int frame = 1; frame <= 600; ++frame) {
        EXPECT_EQ(TracePresented(run.trace[frame - 1]), frame < 570) << frame;
        EXPECT_EQ(TraceInt(run.trace[frame - 1], "frame"), frame);
    }
    EXPECT_EQ(TraceScreen(run.trace.back()), "title");
}

// Switched away during play and back: the display memory is scrambled on the way back, and the
// frame after the recovery shows the sprites again. The formation and the drifting items move on,
// so the frames before and after agree in the picture's still parts, most of it; a scrambled
// picture would agree almost nowhere.
TEST(SwitchingAway, DuringPlayThePictureComesBack) {
    std::string script = StartAGame + "980 focus lost\n990 focus gained\n";
    GameRun run = RunGame("--frames 1000 --seed 2 --capture shots --capture-every 5", script);
    ASSERT_EQ(run.trace.size(), 1000u);
    EXPECT_EQ(TraceScreen(run.trace[974]), "play");
    std::vector<uint8_t> before = PngPixels(run.folder + "/shots/frame-000975.png");
    std::vector<uint8_t> after = PngPixels(run.folder + "/shots/frame-000995.png");
    ASSERT_EQ(before.size(), 800u * 600 * 3);
    ASSERT_EQ(after.size(), before.size());
    size_t same = 0;
    for (size_t i = 0; i < before.size(); ++i) same += before[i] == after[i];
    EXPECT_GT(same, before.size() * 2 / 3) << "only " << same << " of " << before.size();
}

}  // namespace
