// shooter-headless: the game exactly as shooter runs it, on the headless backend, with the
// runner's options for reproducible, scripted runs, the autopilot and memory figures (see
// docs/headless-runner.md). Frames here are passes of the game's loops
// (platform/headless/headless.h), so a pass made while the program is switched away counts too.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "core/random.h"
#include "game/game_state.h"
#include "game/startup.h"
#include "platform/headless/headless.h"
#include "platform/record.h"
#include "platform/additions/pack_search.h"
#include "platform/soft/kernel/shown_text.h"
#include "platform/system.h"
#include "platform/window.h"
#include "tools/shooter_headless/autopilot.h"
#include "tools/shooter_headless/named_files.h"
#include "tools/shooter_headless/trace.h"

namespace {

constexpr char Usage[] =
    "usage: shooter-headless [--frames N] [--script FILE] [--seed S] [--start-ms T]\n"
    "                        [--answer yes|no|close] [--sound yes|no] [--fail SERVICE]...\n"
    "                        [--pack PATH|none] [--pack-required] [--record FILE]\n"
    "                        [--trace FILE] [--trace-lists] [--capture DIR] [--capture-every K]\n"
    "                        [--audio FILE] [--autopilot SEED [--write-script FILE]\n"
    "                        [--quit-after F]] [--memory-at F,F...]\n"
    "services: display, 3d, input, mouse, sound, screen\n"
    "--answer close: every message box is met by the desktop's close request\n"
    "--sound: answers the sound question without asking it (no box)\n"
    "the pack: shooter.pak in the working folder, beside the program or in the installed data\n"
    "  folder, as the game finds it; none found runs without one (--pack-required: the game's\n"
    "  box and status 1); --pack none runs without one, --pack PATH reads that file\n"
    "  (one that cannot be read as a pack: status 2, with --pack-required the box and 1)\n"
    "--record FILE: the high score is read from and kept in FILE (by default nothing is)\n"
    "exit status: 0 the run ended (at the frame limit, through the game's own exit or the\n"
    "               desktop's close request) and every output was written\n"
    "             1 the game could not start (standard error says what was missing), or an\n"
    "               output could not be written: standard error names the file and the\n"
    "               reason; what could be written is kept\n"
    "             2 wrong usage, a script that cannot be read or holds a malformed line, or\n"
    "               a pack named by --pack that cannot be read; an output that is an input\n"
    "               or another output is wrong usage\n";

struct Options {
    long long frames = 0;  // 0: no limit
    const char* script = nullptr;
    bool seeded = false;
    uint32_t seed = 0;
    uint32_t startMs = HeadlessDefaultStartMs;
    bool answerYes = true;
    bool answerClose = false;
    int32_t soundAnswer = 0;  // IDYES, IDNO, or 0 to ask
    bool packGiven = false;
    const char* pack = nullptr;  // with packGiven; null for none
    bool packRequired = false;
    const char* record = nullptr;
    const char* trace = nullptr;
    bool traceLists = false;
    const char* capture = nullptr;
    int32_t captureEvery = 1;
    const char* audio = nullptr;
    bool autopilot = false;
    uint32_t autopilotSeed = 0;
    const char* writeScript = nullptr;
    int32_t quitAfter = 0;
    std::vector<long long> memoryAt;  // ascending passes
};

Options Run;

// A file that the runner writes as the run goes: the trace or the written script. The first
// write that fails is reported and ends the file, so that what stays of it is whole up to there.
struct Output {
    const char* what;
    const char* path = nullptr;
    std::FILE* file = nullptr;
};
Output Trace = {"trace"};
Output WrittenScript = {"written script"};
size_t NextMemoryFigure = 0;
int32_t LastFrame = 0;
// The trace line of the pass whose message loop has drained, until the pass ends.
std::string PendingFields;
int32_t PendingPass = 0;

[[noreturn]] void WrongUsage(const std::string& what) {
    std::fprintf(stderr, "shooter-headless: %s\n%s", what.c_str(), Usage);
    std::exit(2);
}

bool ParseNumber(const char* text, long long low, long long high, long long* value) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    long long parsed = std::strtoll(text, &end, 10);
    if (errno || *end || parsed < low || parsed > high) return false;
    *value = parsed;
    return true;
}

// Frames F,F,... (each 1 .. 2^31-1), in ascending order.
bool ParseFrameList(const char* text, std::vector<long long>* frames) {
    std::string list = text;
    size_t at = 0;
    for (;;) {
        size_t comma = list.find(',', at);
        std::string item = list.substr(at, comma == std::string::npos ? comma : comma - at);
        long long frame = 0;
        if (!ParseNumber(item.c_str(), 1, INT32_MAX, &frame)) return false;
        if (!frames->empty() && frame <= frames->back()) return false;
        frames->push_back(frame);
        if (comma == std::string::npos) return true;
        at = comma + 1;
    }
}

// The resident size and its peak, in kB, from /proc/self/status; -1 where not found.
void ResidentSize(long long* resident, long long* peak) {
    *resident = *peak = -1;
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) *resident = std::atoll(line + 6);
        if (std::strncmp(line, "VmHWM:", 6) == 0) *peak = std::atoll(line + 6);
    }
    std::fclose(status);
}

void ReportMemory(int32_t frame) {
    long long resident, peak;
    ResidentSize(&resident, &peak);
    std::fprintf(stderr, "memory at frame %d: resident %lld kB, peak %lld kB\n", frame, resident,
                 peak);
}

void ReportWriteFailure(const Output& out, int reason) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", out.what, out.path, std::strerror(reason));
}

bool Open(Output& out, const char* path) {
    out.path = path;
    out.file = std::fopen(path, "w");
    if (!out.file) ReportWriteFailure(out, errno);
    return out.file != nullptr;
}

// Ends the output after a write that failed with reason; the run goes on.
void Fail(Output& out, int reason) {
    ReportWriteFailure(out, reason);
    std::fclose(out.file);
    out.file = nullptr;
    HeadlessOutputFailed();
}

void Close(Output& out) {
    if (!out.file) return;
    bool closed = std::fclose(out.file) == 0;
    int reason = errno;
    out.file = nullptr;
    if (closed) return;
    ReportWriteFailure(out, reason);
    HeadlessOutputFailed();
}

void WriteTrace(int32_t pass, bool presented) {
    if (Trace.file && !WriteTraceLine(Trace.file, pass, presented, PendingFields))
        Fail(Trace, errno);
}

void WriteScriptLines(const std::string& lines) {
    if (WrittenScript.file && std::fputs(lines.c_str(), WrittenScript.file) == EOF)
        Fail(WrittenScript, errno);
}

// At process exit, however the run ends: the backend's close-down calls it, and a failure here
// still changes the exit status.
void CloseOutputs() {
    // A pass that drained and then ended with the program.
    if (PendingPass) WriteTrace(PendingPass, false);
    PendingPass = 0;
    Close(Trace);
    Close(WrittenScript);
}

// At exit, however the run ends.
void ReportPeak() {
    long long resident, peak;
    ResidentSize(&resident, &peak);
    std::fprintf(stderr, "memory at the end (frame %d): peak %lld kB\n", LastFrame, peak);
}

void ParseOptions(int argc, char** argv) {
    static const char* const Services[] = {"display", "3d", "input", "mouse", "sound", "screen"};
    // Every option below but --help, --trace-lists and --pack-required.
    static const std::string WithValue[] = {
        "--frames", "--script", "--seed", "--start-ms", "--answer", "--fail", "--sound",
        "--pack", "--record",
        "--trace", "--capture", "--capture-every", "--audio", "--autopilot", "--write-script",
        "--quit-after", "--memory-at"};
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::fputs(Usage, stdout);
            if (std::fflush(stdout) == 0) std::exit(0);
            std::fprintf(stderr, "shooter-headless: cannot write to standard output: %s\n",
                         std::strerror(errno));
            std::exit(1);
        }
        if (option == "--trace-lists") {
            Run.traceLists = true;
            continue;
        }
        if (option == "--pack-required") {
            Run.packRequired = true;
            continue;
        }
        // Known before its value is asked for, so that an unknown option is named as such.
        if (std::find(std::begin(WithValue), std::end(WithValue), option) == std::end(WithValue))
            WrongUsage("unknown option " + option);
        if (i + 1 >= argc) WrongUsage(option + " needs a value");
        const char* value = argv[++i];
        long long number = 0;
        if (option == "--frames") {
            if (!ParseNumber(value, 1, INT32_MAX, &number)) WrongUsage("--frames takes N >= 1");
            Run.frames = number;
        } else if (option == "--script") {
            Run.script = value;
        } else if (option == "--seed") {
            if (!ParseNumber(value, 0, UINT32_MAX, &number)) WrongUsage("--seed takes 0 .. 2^32-1");
            Run.seeded = true;
            Run.seed = static_cast<uint32_t>(number);
        } else if (option == "--start-ms") {
            if (!ParseNumber(value, 0, UINT32_MAX, &number))
                WrongUsage("--start-ms takes 0 .. 2^32-1");
            Run.startMs = static_cast<uint32_t>(number);
        } else if (option == "--answer") {
            if (std::strcmp(value, "yes") && std::strcmp(value, "no") &&
                std::strcmp(value, "close"))
                WrongUsage("--answer takes yes, no or close");
            Run.answerYes = std::strcmp(value, "yes") == 0;
            Run.answerClose = std::strcmp(value, "close") == 0;
        } else if (option == "--sound") {
            if (std::strcmp(value, "yes") && std::strcmp(value, "no"))
                WrongUsage("--sound takes yes or no");
            Run.soundAnswer = std::strcmp(value, "yes") == 0 ? IDYES : IDNO;
        } else if (option == "--pack") {
            Run.packGiven = true;
            Run.pack = std::strcmp(value, "none") == 0 ? nullptr : value;
        } else if (option == "--record") {
            Run.record = value;
        } else if (option == "--fail") {
            bool known = false;
            for (const char* service : Services) known = known || std::strcmp(value, service) == 0;
            if (!known) WrongUsage(std::string("unknown service ") + value);
            HeadlessSetServiceFailing(value, true);
        } else if (option == "--trace") {
            Run.trace = value;
        } else if (option == "--capture") {
            Run.capture = value;
        } else if (option == "--capture-every") {
            if (!ParseNumber(value, 1, INT32_MAX, &number)) WrongUsage("--capture-every takes K >= 1");
            Run.captureEvery = static_cast<int32_t>(number);
        } else if (option == "--audio") {
            Run.audio = value;
        } else if (option == "--autopilot") {
            if (!ParseNumber(value, 0, UINT32_MAX, &number))
                WrongUsage("--autopilot takes a seed 0 .. 2^32-1");
            Run.autopilot = true;
            Run.autopilotSeed = static_cast<uint32_t>(number);
        } else if (option == "--write-script") {
            Run.writeScript = value;
        } else if (option == "--quit-after") {
            if (!ParseNumber(value, 1, INT32_MAX, &number))
                WrongUsage("--quit-after takes F >= 1");
            Run.quitAfter = static_cast<int32_t>(number);
        } else if (option == "--memory-at") {
            Run.memoryAt.clear();
            if (!ParseFrameList(value, &Run.memoryAt))
                WrongUsage("--memory-at takes ascending frames F,F,... >= 1");
        } else {
            WrongUsage("unknown option " + option);
        }
    }
    if ((Run.writeScript || Run.quitAfter) && !Run.autopilot)
        WrongUsage("--write-script and --quit-after need --autopilot");
    if (Run.script && Run.autopilot) WrongUsage("--script and --autopilot exclude each other");
    if (Run.packRequired && Run.packGiven && !Run.pack)
        WrongUsage("--pack-required and --pack none exclude each other");
}

// The pack as the game finds it, unless the options name one or none.
void SetUpStart() {
    static std::string found;
    StartOptions options;
    if (Run.packGiven) {
        options.packPath = Run.pack;
    } else {
        std::vector<std::string> folders = PackFolders();
        found = FindPack("shooter-headless", folders);
        if (found.empty() && Run.packRequired) ReportPackNotFound("shooter-headless", folders);
        options.packPath = found.empty() ? nullptr : found.c_str();
    }
    options.packRequired = Run.packRequired;
    options.soundAnswer = Run.soundAnswer;
    options.damagedEntries = ReportDamagedEntries;
    SetStartOptions(options);
    if (Run.record) UseRecordFile(Run.record);
    KeepScoreAtExit([] { return GameState.Score; });  // as shooter does
}

// The trace line is taken as the pass's message loop ends: what the program holds then is what
// it holds at the pass's end, which may come only with the next look for messages.
void PassDrained(int32_t pass) {
    if (!Trace.file) return;
    PendingFields = TraceFields(Run.traceLists);
    PendingPass = pass;
}

void PassEnded(int32_t pass, bool presented) {
    LastFrame = pass;
    if (PendingPass != pass) PassDrained(pass);  // a frame presented without a message loop
    WriteTrace(pass, presented);
    PendingPass = 0;
    if (NextMemoryFigure < Run.memoryAt.size() && pass == Run.memoryAt[NextMemoryFigure]) {
        ReportMemory(pass);
        ++NextMemoryFigure;
    }
    AutopilotPassEnded(pass);
    if (Run.frames != 0 && pass >= Run.frames) ExitProcess(0);
}

// An output that is an input or another output is refused before anything is read or made.
void RefuseSharedFiles() {
    std::vector<NamedFile> files;
    auto add = [&files](const char* what, const char* path, bool written) {
        if (path) files.push_back({what, path, written});
    };
    add("--script", Run.script, false);
    add("--pack", Run.pack, false);
    if (!Run.packGiven)
        for (const std::string& folder : PackFolders())
            files.push_back({"the pack", folder == "." ? PackFileName : folder + "/" + PackFileName,
                             false});
    add("--record", Run.record, true);  // read, and written when a score is kept
    add("--trace", Run.trace, true);
    add("--write-script", Run.writeScript, true);
    add("--capture", Run.capture, true);
    add("--audio", Run.audio, true);
    std::string clash = SameFileClash(files);
    if (clash.empty()) return;
    std::fprintf(stderr, "shooter-headless: %s\n", clash.c_str());
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    ParseOptions(argc, argv);
    RefuseSharedFiles();
    HeadlessSetStartMs(Run.startMs);
    HeadlessSetMessageBoxAnswer(Run.answerYes);
    HeadlessSetMessageBoxClosed(Run.answerClose);
    if (Run.script) {
        std::string error;
        if (!HeadlessLoadInputScript(Run.script, &error)) {
            // A file that cannot be read is named in the error already; a line is not.
            if (error.rfind("cannot read ", 0) == 0)
                std::fprintf(stderr, "shooter-headless: %s\n", error.c_str());
            else
                std::fprintf(stderr, "shooter-headless: %s: %s\n", ShownText(Run.script).c_str(),
                             error.c_str());
            return 2;
        }
    }
    // A pack named that cannot be read is a wrong argument, as a script is; with --pack-required
    // the game says so with its box and status 1.
    if (Run.pack && !NamedPackUsable("shooter-headless", Run.pack)) {
        if (!Run.packRequired) return 2;
        Run.pack = nullptr;
    }
    if (Run.trace && !Open(Trace, Run.trace)) return 1;
    if (Run.writeScript) {
        if (!Open(WrittenScript, Run.writeScript)) return 1;
        std::string header = "# The input of shooter-headless";
        for (int i = 1; i < argc; ++i) header += std::string(" ") + argv[i];
        WriteScriptLines(header + "\n# Replays with the same options but --script FILE in place of "
                                  "--autopilot, --write-script and --quit-after.\n");
    }
    HeadlessSetCloseHook(CloseOutputs);
    if (Run.autopilot) {
        AutopilotSettings settings;
        settings.seed = Run.autopilotSeed;
        if (Run.writeScript) settings.written = WriteScriptLines;
        settings.quitAfter = Run.quitAfter;
        StartAutopilot(settings);
    }
    if (!Run.memoryAt.empty()) std::atexit(ReportPeak);
    // Places that cannot be written end the run before it starts, like the trace's (reported).
    if (Run.capture && !HeadlessSetCapture(Run.capture, Run.captureEvery)) return 1;
    HeadlessHoldCapturedAudio(false);  // the WAV file alone keeps the sound
    if (Run.audio && !HeadlessSetAudioCapture(Run.audio)) return 1;
    HeadlessSetPassHooks({PassDrained, PassEnded});
    AimFromGamePointer();
    SetUpStart();
    if (Run.seeded) SeedRandom(Run.seed);
    GameMain();
}
