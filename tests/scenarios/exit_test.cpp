// The ways a run ends and their exit statuses: the desktop's close request wherever it comes,
// "Beenden", a failed start (also when the close comes while its box is up); and --sound, which
// answers the sound question without asking it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/scenarios/run_game.h"

namespace {

const std::string SoundQuestion = "\"Soundkarte gefunden\" \"Sound aktivieren ?\"";

// The intro lasts 553 frames; item 1 chosen at frame 562 starts the game in frame 563.
const std::string StartAGame = "560 moveto 400 245\n562 press 1\n564 release 1\n";

struct Ending {
    const char* what;
    std::string options;
    std::string script;
    int status;
    size_t frames;        // trace lines: the close of pass F ends it in F's message loop
    const char* screen;   // of the last line, when there is one
};

// Without the close request's way out each run would go on to the frame limit of 1000.
TEST(Ending, TheCloseRequestEndsTheRunWithStatusZeroWhereverItComes) {
    const Ending endings[] = {
        {"in the intro", "", "10 close\n", 0, 9, "intro"},
        {"at the title", "", "600 close\n", 0, 599, "title"},
        {"in the enemy screen", "", "560 moveto 400 315\n562 press 1\n566 release 1\n580 close\n",
         0, 579, "enemies"},
        {"in play", "", StartAGame + "700 close\n", 0, 699, "play"},
        {"while switched away", "", "20 focus lost\n30 close\n", 0, 29, "intro"},
        {"while the sound question is up", "--answer close", "", 0, 0, ""},
        {"Beenden, for comparison", "", "560 moveto 400 455\n562 press 1\n", 0, 561, "title"},
        {"while a failed start's box is up", "--fail mouse --answer close", "", 1, 0, ""},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.what);
        GameRun run = RunGame("--frames 1000 " + e.options, e.script);
        EXPECT_EQ(run.exitCode, e.status);
        ASSERT_EQ(run.trace.size(), e.frames);
        if (!run.trace.empty()) {
            EXPECT_EQ(TraceScreen(run.trace.back()), e.screen);
        }
    }
}

TEST(Ending, AQuestionClosedByTheDesktopIsShownAndThenEndsTheProgram) {
    GameRun run = RunGame("--frames 1000 --answer close");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.messageBoxes, std::vector<std::string>{SoundQuestion + " -> 7"});
    EXPECT_TRUE(run.errors.empty());
}

TEST(Sound, TheOptionAnswersTheQuestionWithoutAskingIt) {
    struct Case {
        const char* options;
        int soundOff;
        int answer;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"--sound yes", 0, 6, {}},
        {"--sound no", 1, 7, {}},
        {"--sound no --answer yes", 1, 7, {}},
        // Without a device there is no question to answer: the notice stays.
        {"--sound yes --fail sound", 1, 1,
         {"\"Keine Soundkarte gefunden\" \"Spiel startet ohne Sound\" -> 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        GameRun run = RunGame(std::string("--frames 5 ") + c.options, "", false);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.messageBoxes, c.boxes);
        ASSERT_EQ(run.trace.size(), 5u);
        EXPECT_EQ(TraceInt(run.trace[0], "SoundOff"), c.soundOff);
        EXPECT_EQ(TraceInt(run.trace[0], "SoundAnswer"), c.answer);
    }
}

}  // namespace
