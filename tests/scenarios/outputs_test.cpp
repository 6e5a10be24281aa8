// The runner's command line against outputs that cannot be written, wrong usage and runs that
// never come back from a switch away: what it says, its exit status, and that it ends.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenarios/run_game.h"
#include "tests/support/held_to_modes.h"

namespace {

// Far beyond what any of these runs takes (a few seconds), so that only a run that would never
// end reaches it; timeout(1) then ends it with status 124.
constexpr int BoundSeconds = 300;

// A run folder with what the cases aim at: a folder the run cannot write, a file where a folder
// is wanted, a capture folder with a folder in the place of its second frame, another with a
// link to a file outside it in the place of its tenth, and links to the pack and to nothing.
struct RunFolder {
    std::string path;
    RunFolder() {
        std::string pattern = ::testing::TempDir() + "outputs-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) return;
        path = name.data();
        std::filesystem::copy_file(SHOOTER_PAK, path + "/shooter.pak");
        std::filesystem::create_directory(path + "/readonly");
        chmod((path + "/readonly").c_str(), 0555);
        std::ofstream(path + "/afile") << "in the way\n";
        std::filesystem::create_directories(path + "/shots/frame-000020.png");
        std::ofstream(path + "/outside.txt") << "not a frame\n";
        std::filesystem::create_directory(path + "/linked");
        std::filesystem::create_symlink("../outside.txt", path + "/linked/frame-000010.png");
        std::filesystem::create_symlink("shooter.pak", path + "/pack-link");
        std::filesystem::create_symlink("not-yet", path + "/to-nothing");
    }
    ~RunFolder() {
        if (path.empty()) return;
        chmod((path + "/readonly").c_str(), 0755);
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

struct Outcome {
    int status = -1;
    std::vector<std::string> errors;  // standard error, message boxes left out
    std::vector<std::string> trace;   // trace.jsonl, when the case writes it
    std::string wave;                 // kept.wav, when the case writes it
};

// Runs shooter-headless with the arguments (shell words) and, when not empty, the script as
// script.txt, in a RunFolder.
Outcome RunHeadless(const std::string& arguments, const std::string& script = "",
            const std::string& prefix = "") {
    RunFolder folder;
    Outcome out;
    if (folder.path.empty()) {
        ADD_FAILURE() << "no folder for the run";
        return out;
    }
    if (!script.empty()) std::ofstream(folder.path + "/script.txt", std::ios::binary) << script;
    std::string command = "cd '" + folder.path + "' && " + prefix + "timeout -k 10 " +
                          std::to_string(BoundSeconds) + " '" SHOOTER_HEADLESS "' " + arguments +
                          " 2> stderr.txt";
    int status = std::system(command.c_str());
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream errors(ReadWhole(folder.path + "/stderr.txt"));
    for (std::string line; std::getline(errors, line);)
        if (line.rfind("message box: ", 0) != 0) out.errors.push_back(line);
    std::istringstream trace(ReadWhole(folder.path + "/trace.jsonl"));
    for (std::string line; std::getline(trace, line);) out.trace.push_back(line);
    out.wave = ReadWhole(folder.path + "/kept.wav");
    return out;
}

struct HostileOutput {
    const char* name;
    const char* options;  // the trace goes to trace.jsonl, or the sound to kept.wav when the
                          // trace is what the case is about
    bool readOnly;        // needs a run that is held to readonly/'s mode
    const char* error;    // the one line on standard error
    int traceLines;       // lines of trace.jsonl; -1: some (the game ends the run on its own).
                          // For the cases about the trace: 0 when the run ended before it
                          // began, so that no sound was kept either, else the sound is whole
    const char* before = nullptr;  // a line that comes first: what a failed start missed
};

void PrintTo(const HostileOutput& c, std::ostream* out) { *out << c.name; }

class HostileOutputs : public ::testing::TestWithParam<HostileOutput> {};

// Each output that cannot be written is named with the reason and ends the run with status 1,
// whether it shows at the start, during the run or only at the close, and whichever way the run
// ends; the other outputs are written whole all the same.
TEST_P(HostileOutputs, AreNamedWithTheReasonAndEndTheRunWithStatus1) {
    const HostileOutput& c = GetParam();
    std::string prefix;
    if (c.readOnly) {
        prefix = HeldToModes();
        if (prefix.empty()) GTEST_SKIP() << "no run here is held to a folder's mode";
    }
    bool aboutTheTrace = std::string(c.options).find("--trace") != std::string::npos;
    std::string options = std::string("--frames 50 --seed 1 ") + c.options +
                          (aboutTheTrace ? " --audio kept.wav" : " --trace trace.jsonl");
    Outcome out = RunHeadless(options, "", prefix);
    EXPECT_EQ(out.status, 1);
    std::vector<std::string> expected = {c.error};
    if (c.before) expected.insert(expected.begin(), c.before);
    EXPECT_EQ(out.errors, expected);
    if (aboutTheTrace && c.traceLines == 0)
        EXPECT_TRUE(out.wave.empty());
    else if (aboutTheTrace)
        EXPECT_GT(out.wave.size(), 44u + 4 * 44100 / 2) << "the sound of the whole run";
    else if (c.traceLines >= 0)
        EXPECT_EQ(out.trace.size(), size_t(c.traceLines));
    else
        EXPECT_GT(out.trace.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileOutputs,
    ::testing::Values(
        HostileOutput{"AudioIntoAMissingFolder", "--audio missing/out.wav", false,
                      "audio: cannot write missing/out.wav: No such file or directory", 0},
        HostileOutput{"AudioIntoAReadOnlyFolder", "--audio readonly/out.wav", true,
                      "audio: cannot write readonly/out.wav: Permission denied", 0},
        HostileOutput{"AudioIntoAFolder", "--audio /tmp", false,
                      "audio: cannot write /tmp: Is a directory", 0},
        HostileOutput{"AudioIntoAFullDevice", "--audio /dev/full", false,
                      "audio: cannot write /dev/full: No space left on device", 50},
        HostileOutput{"AudioAtTheGamesOwnExit",
                      "--frames 5000 --autopilot 1 --quit-after 1 --audio /dev/full", false,
                      "audio: cannot write /dev/full: No space left on device", -1},
        HostileOutput{"AudioAfterAStartUpFailure", "--fail mouse --audio /dev/full", false,
                      "audio: cannot write /dev/full: No space left on device", 0,
                      "headless: no mouse (made to fail)"},
        HostileOutput{"AudioAfterACloseRequestWhileABoxIsUp", "--answer close --audio /dev/full",
                      false, "audio: cannot write /dev/full: No space left on device", 0},
        HostileOutput{"TraceIntoAFullDevice", "--trace /dev/full", false,
                      "trace: cannot write /dev/full: No space left on device", -1},
        HostileOutput{"TraceIntoAMissingFolder", "--trace missing/trace.jsonl", false,
                      "trace: cannot write missing/trace.jsonl: No such file or directory", 0},
        HostileOutput{"WrittenScriptIntoAFullDeviceFoundAtTheClose",
                      "--autopilot 1 --write-script /dev/full", false,
                      "written script: cannot write /dev/full: No space left on device", 50},
        HostileOutput{"WrittenScriptIntoAFullDeviceFoundDuringTheRun",
                      "--frames 1500 --autopilot 1 --write-script /dev/full", false,
                      "written script: cannot write /dev/full: No space left on device", 1500},
        HostileOutput{"CaptureIntoAFile", "--capture afile", false,
                      "capture: cannot make the folder afile: Not a directory", 0},
        HostileOutput{"CaptureIntoAReadOnlyFolder", "--capture readonly", true,
                      "capture: cannot write readonly/frame-000001.png: Permission denied", 50},
        HostileOutput{"CaptureOfAFrameWithAFolderInItsPlace", "--capture shots --capture-every 10",
                      false,
                      "capture: cannot write shots/frame-000020.png: a folder, left as it is and "
                      "not written",
                      50},
        HostileOutput{"CaptureOfAFrameWithALinkInItsPlace", "--capture linked --capture-every 5",
                      false,
                      "capture: cannot write linked/frame-000010.png: a symbolic link, left as it "
                      "is and not written",
                      50}),
    [](const ::testing::TestParamInfo<HostileOutput>& param) { return param.param.name; });

// A link already in the capture folder is neither written through nor replaced: the file it
// leads to keeps what it held, and the capture keeps the frames before it.
TEST(FailedOutput, ALinkInTheCaptureFolderIsNotWrittenThrough) {
    RunFolder folder;
    std::string command = "cd '" + folder.path + "' && '" SHOOTER_HEADLESS
                          "' --frames 20 --capture linked --capture-every 5 2> /dev/null";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(ReadWhole(folder.path + "/outside.txt") == "not a frame\n") << "written through";
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path + "/linked/frame-000010.png"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.path + "/linked/frame-000005.png"));
    EXPECT_FALSE(std::filesystem::exists(folder.path + "/linked/frame-000015.png"));
}

// The trace and the captured frames are kept up to the first that failed: every line before it
// is whole, and the capture goes on to no later frame.
TEST(FailedOutput, WhatWasWrittenBeforeTheFailureIsKept) {
    RunFolder folder;
    std::string command = "cd '" + folder.path + "' && '" SHOOTER_HEADLESS
                          "' --frames 50 --trace trace.jsonl --capture shots --capture-every 10 "
                          "2> /dev/null";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.path + "/shots/frame-000010.png"));
    EXPECT_FALSE(std::filesystem::exists(folder.path + "/shots/frame-000030.png"));
    std::istringstream trace(ReadWhole(folder.path + "/trace.jsonl"));
    int lines = 0;
    for (std::string line; std::getline(trace, line); ++lines)
        EXPECT_EQ(TraceInt(line, "frame"), lines + 1);
    EXPECT_EQ(lines, 50);
}

// Wrong usage ends with status 2 before anything is run; the first line says what was wrong.
TEST(RunnerUsage, SaysWhatIsWrongAndEndsWithStatus2) {
    struct Case {
        const char* arguments;
        std::string script;
        const char* error;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {"--bogus", "", "shooter-headless: unknown option --bogus"},
        {"--frames 5 --bogus 5", "", "shooter-headless: unknown option --bogus"},
        {"--frames", "", "shooter-headless: --frames needs a value"},
        {"--frames 5 --trace", "", "shooter-headless: --trace needs a value"},
        {"--frames 5 --script script.txt", "1 keydown 1\n2 keydown 2\0 # and on\n3 keydown 3\n"s,
         "shooter-headless: script.txt: line 2: a NUL byte in the line"},
        {"--frames 5 --script missing.txt", "",
         "shooter-headless: cannot read missing.txt: No such file or directory"},
        {"--frames 5 --script shots", "", "shooter-headless: cannot read shots: Is a directory"},
        // Bounds, so that a script without end is refused before it takes the memory.
        {"--frames 5 --script /dev/zero", "",
         "shooter-headless: /dev/zero: larger than 64 MiB, more than a script may hold"},
        {"--frames 5 --script script.txt", "1 keydown 1\n#" + std::string(4096, '-') + "\n",
         "shooter-headless: script.txt: line 2: longer than 4096 bytes"},
        // What comes from outside is shown escaped, so that it cannot steer the terminal.
        {"--frames 5 --script script.txt", "1 \x1B[2Jpress 1\n",
         "shooter-headless: script.txt: line 1: unknown command \"\\x1B[2Jpress\""},
        {"--frames 5 --script script.txt", "\x1B]0;x\x07\xC3\xA4\"\\ press 1\n",
         "shooter-headless: script.txt: line 1: the frame must be a whole number from 1 on, not "
         "\"\\x1B]0;x\\x07\\xC3\\xA4\\\"\\\\\""},
        {"--frames 5 --script 'missing\x1B[2J.txt'", "",
         "shooter-headless: cannot read missing\\x1B[2J.txt: No such file or directory"},
    };
    for (const Case& c : cases) {
        Outcome out = RunHeadless(c.arguments, c.script);
        EXPECT_EQ(out.status, 2) << c.arguments;
        ASSERT_FALSE(out.errors.empty()) << c.arguments;
        EXPECT_EQ(out.errors[0], c.error) << c.arguments;
    }
}

// An output that is an input or another output is refused before anything is read or written,
// whether the names differ, lead there through a link or name a file not made yet; devices
// such as /dev/null take any number of outputs.
TEST(RunnerUsage, AnOutputThatIsAnInputOrAnotherOutputIsRefused) {
    struct Case {
        const char* arguments;
        const char* error;  // null: the run goes ahead
    };
    const Case cases[] = {
        {"--audio shooter.pak",
         "the pack shooter.pak and --audio shooter.pak name the same file; an output needs a file "
         "of its own"},
        {"--pack shooter.pak --audio ./shooter.pak",
         "--pack shooter.pak and --audio ./shooter.pak name the same file; an output needs a file "
         "of its own"},
        {"--pack shooter.pak --trace pack-link",
         "--pack shooter.pak and --trace pack-link name the same file; an output needs a file of "
         "its own"},
        {"--script script.txt --trace script.txt",
         "--script script.txt and --trace script.txt name the same file; an output needs a file "
         "of its own"},
        {"--script script.txt --record script.txt",
         "--script script.txt and --record script.txt name the same file; an output needs a file "
         "of its own"},
        {"--record afile --audio afile",
         "--record afile and --audio afile name the same file; an output needs a file of its own"},
        {"--trace t --audio t",
         "--trace t and --audio t name the same file; an output needs a file of its own"},
        {"--trace t --capture readonly/../t",
         "--trace t and --capture readonly/../t name the same file; an output needs a file of its "
         "own"},
        {"--trace to-nothing --audio not-yet",
         "--trace to-nothing and --audio not-yet name the same file; an output needs a file of its "
         "own"},
        {"--autopilot 1 --write-script t --audio t",
         "--write-script t and --audio t name the same file; an output needs a file of its own"},
        {"--trace /dev/null --audio /dev/null --write-script /dev/null --autopilot 1", nullptr},
    };
    const std::string pack = ReadWhole(SHOOTER_PAK);
    const std::string script = "1 keydown 1\n";
    for (const Case& c : cases) {
        RunFolder folder;
        std::ofstream(folder.path + "/script.txt") << script;
        std::string command = "cd '" + folder.path + "' && '" SHOOTER_HEADLESS "' --frames 5 " +
                              c.arguments + " 2> stderr.txt";
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.arguments;
        EXPECT_EQ(WEXITSTATUS(status), c.error ? 2 : 0) << c.arguments;
        std::string errors = ReadWhole(folder.path + "/stderr.txt");
        if (c.error) {
            EXPECT_EQ(errors, "shooter-headless: " + std::string(c.error) + "\n") << c.arguments;
        }
        EXPECT_TRUE(ReadWhole(folder.path + "/shooter.pak") == pack) << c.arguments;
        EXPECT_EQ(ReadWhole(folder.path + "/script.txt"), script) << c.arguments;
        EXPECT_EQ(ReadWhole(folder.path + "/afile"), "in the way\n") << c.arguments;
        EXPECT_FALSE(std::filesystem::exists(folder.path + "/t")) << c.arguments;
    }
}

// A switch away that never ends, in each of the game's loops and before its window exists:
// passes go on while the program is away, so each run still ends at its frame limit.
TEST(FrameLimit, EndsTheRunWhereverTheProgramIsSwitchedAwayForGood) {
    struct Case {
        const char* where;
        std::string script;
        int lost;
    };
    const std::string gallery = "560 moveto 400 315\n562 press 1\n566 release 1\n";
    const std::string fireworks = "560 moveto 400 385\n562 press 1\n564 release 1\n";
    const std::string play = "560 moveto 400 245\n562 press 1\n564 release 1\n";
    const Case cases[] = {
        {"before the window", "", 1},
        {"in the intro", "", 3},
        {"in the enemy gallery", gallery, 580},
        {"in the fireworks", fireworks, 580},
        {"in play", play, 600},
        {"lost twice over", "600 focus lost\n", 600},
    };
    std::vector<std::future<Outcome>> runs;
    for (const Case& c : cases) {
        std::string script = c.script + std::to_string(c.lost) + " focus lost\n";
        std::string options =
            "--frames " + std::to_string(c.lost + 50) + " --script script.txt --trace trace.jsonl";
        runs.push_back(
            std::async(std::launch::async, [=] { return RunHeadless(options, script); }));
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const Case& c = cases[i];
        Outcome out = runs[i].get();
        ASSERT_NE(out.status, 124) << c.where << ": still running after " << BoundSeconds << " s";
        EXPECT_EQ(out.status, 0) << c.where;
        ASSERT_EQ(out.trace.size(), size_t(c.lost + 50)) << c.where;
        for (int frame = 1; frame <= c.lost + 50; ++frame) {
            const std::string& line = out.trace[frame - 1];
            ASSERT_EQ(TraceInt(line, "frame"), frame) << c.where;
            ASSERT_EQ(TracePresented(line), frame < c.lost) << c.where << ", frame " << frame;
        }
    }
}

}  // namespace
