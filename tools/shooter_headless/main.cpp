// shooter-headless: the game exactly as shooter runs it, on the headless backend, with the
// runner's options for reproducible, scripted runs (see README.md).
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/random.h"
#include "game/startup.h"
#include "platform/headless/headless.h"
#include "platform/system.h"
#include "tools/shooter_headless/trace.h"

namespace {

constexpr char Usage[] =
    "usage: shooter-headless [--frames N] [--script FILE] [--seed S] [--start-ms T]\n"
    "                        [--answer yes|no] [--fail SERVICE]... [--trace FILE] [--trace-lists]\n"
    "                        [--capture DIR] [--capture-every K] [--audio FILE]\n"
    "services: display, 3d, input, mouse, sound, screen\n";

struct Options {
    long long frames = 0;  // 0: no limit
    const char* script = nullptr;
    bool seeded = false;
    uint32_t seed = 0;
    uint32_t startMs = HeadlessDefaultStartMs;
    bool answerYes = true;
    const char* trace = nullptr;
    bool traceLists = false;
    const char* capture = nullptr;
    int32_t captureEvery = 1;
    const char* audio = nullptr;
};

Options Run;
std::FILE* TraceFile = nullptr;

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

void ParseOptions(int argc, char** argv) {
    static const char* const Services[] = {"display", "3d", "input", "mouse", "sound", "screen"};
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::fputs(Usage, stdout);
            std::exit(0);
        }
        if (option == "--trace-lists") {
            Run.traceLists = true;
            continue;
        }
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
            if (std::strcmp(value, "yes") && std::strcmp(value, "no"))
                WrongUsage("--answer takes yes or no");
            Run.answerYes = std::strcmp(value, "yes") == 0;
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
        } else {
            WrongUsage("unknown option " + option);
        }
    }
}

void FramePresented(int32_t frame) {
    WriteTraceLine(TraceFile, frame, Run.traceLists);
    if (Run.frames != 0 && frame >= Run.frames) ExitProcess(0);
}

}  // namespace

int main(int argc, char** argv) {
    ParseOptions(argc, argv);
    HeadlessSetStartMs(Run.startMs);
    HeadlessSetMessageBoxAnswer(Run.answerYes);
    if (Run.script) {
        std::string error;
        if (!HeadlessLoadInputScript(Run.script, &error)) {
            std::fprintf(stderr, "shooter-headless: %s: %s\n", Run.script, error.c_str());
            return 2;
        }
    }
    if (Run.trace) {
        TraceFile = std::fopen(Run.trace, "w");
        if (!TraceFile) {
            std::fprintf(stderr, "shooter-headless: cannot write %s\n", Run.trace);
            return 1;
        }
    }
    if (Run.capture) HeadlessSetCapture(Run.capture, Run.captureEvery);
    if (Run.audio) HeadlessSetAudioCapture(Run.audio);
    HeadlessSetPresentHook(FramePresented);
    if (Run.seeded) SeedRandom(Run.seed);
    GameMain();
}
