// shooter: the game on the play backend. Run it in the folder that holds shooter.pak (the
// launcher sternensturm does). Its options choose how the window shows the game and end with
// the first that ends the program; the game itself takes none. Unknown arguments end it with a
// message and status 2 before anything starts.
#include <cstdio>
#include <cstring>

#include "game/startup.h"
#include "platform/sdl/sdl.h"

namespace {

const char* Program = "shooter";  // as it was called, for the messages

enum class Then { Play, End };

struct Option {
    const char* name;
    const char* help;
    Then (*apply)();
};

Then ShowHelp();

Then ShowVersion() {
    std::printf("Sternensturm %s\n", SHOOTER_VERSION);
    return Then::End;
}

// Every option, in the order --help lists them.
const Option Options[] = {
    {"--window", "start in a window (Alt+Return or F11 switches at any time)",
     [] {
         SdlSetWindowed(true);
         return Then::Play;
     }},
    {"--integer-scale", "show the picture at whole factors only, with black borders",
     [] {
         SdlScaleByWholeFactors(true);
         return Then::Play;
     }},
    {"--help", "show this help and end", ShowHelp},
    {"--version", "show the program's name and version and end", ShowVersion},
};

Then ShowHelp() {
    std::printf("Usage: %s [OPTION]...\n"
                "Sternensturm, an arcade shooter. Run it in the folder that holds shooter.pak.\n"
                "Full screen unless asked otherwise; Alt+Return or F11 switches to a window "
                "and back.\n\n",
                Program);
    for (const Option& option : Options) std::printf("  %-17s %s\n", option.name, option.help);
    return Then::End;
}

const Option* Find(const char* argument) {
    for (const Option& option : Options)
        if (std::strcmp(argument, option.name) == 0) return &option;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 0 && argv[0][0] != '\0') {
        const char* slash = std::strrchr(argv[0], '/');
        Program = slash ? slash + 1 : argv[0];
    }
    for (int i = 1; i < argc; ++i) {
        if (Find(argv[i])) continue;
        std::fprintf(stderr, "%s: %s '%s' (%s --help lists the options)\n", Program,
                     argv[i][0] == '-' ? "unknown option" : "unexpected argument", argv[i], Program);
        return 2;
    }
    for (int i = 1; i < argc; ++i)
        if (Find(argv[i])->apply() == Then::End) return 0;
    GameMain();
}
