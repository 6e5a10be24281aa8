// shooter: the game on the play backend. It finds its data pack in the working folder, beside
// the program or in the installed data folder, and keeps its record in the user's data folder.
// Its options choose how the window shows the game and how it starts, and end with the first
// that ends the program; the game itself takes none. Wrong arguments end it with one line and
// status 2 before anything starts.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/startup.h"
#include "platform/record.h"
#include "platform/sdl/sdl.h"
#include "platform/additions/pack_search.h"
#include "platform/window.h"

namespace {

const char* Program = "shooter";  // as it was called, for the messages

enum class Then { Play, End, Misused };

StartOptions Start;
std::string Record;
bool RecordGiven = false;
bool WindowAsked = false;

struct Option {
    const char* name;
    const char* value;  // what follows the option, or null when nothing does
    const char* help;
    Then (*apply)(const char* value);
};

Then ShowHelp(const char*);

Then ShowVersion(const char*) {
    std::printf("Sternensturm %s\n", SHOOTER_VERSION);
    return std::fflush(stdout) == 0 ? Then::End : Then::Misused;
}

Then AnswerSound(const char* value) {
    if (std::strcmp(value, "yes") && std::strcmp(value, "no")) return Then::Misused;
    Start.soundAnswer = std::strcmp(value, "yes") == 0 ? IDYES : IDNO;
    return Then::Play;
}

// Every option, in the order --help lists them.
const Option Options[] = {
    {"--window", nullptr, "start in a window (Alt+Return or F11 switches at any time)",
     [](const char*) {
         WindowAsked = true;
         return Then::Play;
     }},
    {"--integer-scale", nullptr, "show the picture at whole factors only, with black borders",
     [](const char*) {
         SdlScaleByWholeFactors(true);
         return Then::Play;
     }},
    {"--sound", "yes|no", "answer the question \"Sound aktivieren ?\" without asking it",
     AnswerSound},
    {"--record", "FILE",
     "keep the high score and the window choice in FILE (default:\n"
     "                          $XDG_DATA_HOME/sternensturm/record, else\n"
     "                          ~/.local/share/sternensturm/record)",
     [](const char* value) {
         Record = value;
         RecordGiven = true;
         return Then::Play;
     }},
    {"--help", nullptr, "show this help and end", ShowHelp},
    {"--version", nullptr, "show the program's name and version and end", ShowVersion},
};

Then ShowHelp(const char*) {
    std::printf("Usage: %s [OPTION]...\n"
                "Sternensturm, an arcade shooter. Full screen unless asked otherwise; Alt+Return\n"
                "or F11 switches to a window and back.\n\n",
                Program);
    for (const Option& option : Options) {
        std::string name = option.name;
        if (option.value) name = name + " " + option.value;
        std::printf("  %-22s  %s\n", name.c_str(), option.help);
    }
    std::printf("\nexit status: 0 the player ended the game (\"Beenden\" or the desktop's close\n"
                "             request), 1 the game could not start (standard error says what was\n"
                "             missing), 2 wrong usage\n");
    return std::fflush(stdout) == 0 ? Then::End : Then::Misused;
}

const Option* Find(const char* argument) {
    for (const Option& option : Options)
        if (std::strcmp(argument, option.name) == 0) return &option;
    return nullptr;
}

int Misused(const char* what, const char* argument) {
    std::fprintf(stderr, "%s: %s '%s' (%s --help lists the options)\n", Program, what, argument,
                 Program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 0 && argv[0][0] != '\0') {
        const char* slash = std::strrchr(argv[0], '/');
        Program = slash ? slash + 1 : argv[0];
    }
    // Every argument is checked before any option acts.
    for (int i = 1; i < argc; ++i) {
        const Option* option = Find(argv[i]);
        if (!option)
            return Misused(argv[i][0] == '-' ? "unknown option" : "unexpected argument", argv[i]);
        if (option->value && ++i >= argc) return Misused("a value is missing after", argv[i - 1]);
    }
    Record = DefaultRecordPath();
    for (int i = 1; i < argc; ++i) {
        const Option* option = Find(argv[i]);
        const char* value = option->value ? argv[++i] : nullptr;
        Then then = option->apply(value);
        if (then == Then::End) return 0;
        if (then == Then::Misused)
            return value ? Misused(("wrong value for " + std::string(option->name)).c_str(), value)
                         : 1;
    }

    std::vector<std::string> folders = PackFolders();
    static std::string pack;
    pack = FindPack("shooter", folders);
    if (pack.empty()) ReportPackNotFound("shooter", folders);
    Start.packPath = pack.empty() ? nullptr : pack.c_str();
    Start.packRequired = true;
    Start.damagedEntries = ReportDamagedEntries;
    SetStartOptions(Start);
    if (Record.empty() && !RecordGiven)
        std::fprintf(stderr, "%s: neither XDG_DATA_HOME nor HOME names a folder (an absolute "
                             "path): this run keeps no record\n", Program);
    UseRecordFile(Record);
    // The score of a game that the player ends by closing the program outlasts the run too.
    KeepScoreAtExit([] { return GameState.Score; });
    // --window for this run; else as the player last left it with Alt+Return or F11.
    SdlSetWindowed(WindowAsked || RecordedWindowChoice() == WindowChoice::Window);
    GameMain();
}
