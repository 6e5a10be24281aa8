// shooter: the game on the play backend. It finds its data pack in the working folder, beside
// the program or in the installed data folder, and keeps its record in the user's data folder.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/startup.h"
#include "platform/record.h"
#include "platform/soft/pack_search.h"
#include "platform/window.h"

namespace {

constexpr char Usage[] =
    "usage: shooter [--sound yes|no] [--record FILE] [--help]\n"
    "  --sound yes|no  answer the question \"Sound aktivieren ?\" without asking it\n"
    "  --record FILE   keep the high score and the window choice in FILE (default:\n"
    "                  $XDG_DATA_HOME/sternensturm/record, ~/.local/share/sternensturm/record)\n"
    "  --help          this text\n"
    "exit status: 0 the player ended the game (\"Beenden\" or the desktop's close request)\n"
    "             1 the game could not start (standard error says what was missing)\n"
    "             2 wrong usage\n";

[[noreturn]] void WrongUsage(const std::string& what) {
    std::fprintf(stderr, "shooter: %s\n%s", what.c_str(), Usage);
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    StartOptions options;
    std::string record = DefaultRecordPath();
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::fputs(Usage, stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (option != "--sound" && option != "--record") WrongUsage("unknown option " + option);
        if (i + 1 >= argc) WrongUsage(option + " needs a value");
        std::string value = argv[++i];
        if (option == "--sound") {
            if (value != "yes" && value != "no") WrongUsage("--sound takes yes or no");
            options.soundAnswer = value == "yes" ? IDYES : IDNO;
        } else {
            record = value;
        }
    }

    std::vector<std::string> folders = PackFolders();
    static std::string pack;
    pack = FindPack(folders);
    if (pack.empty()) ReportPackNotFound("shooter", folders);
    options.packPath = pack.empty() ? nullptr : pack.c_str();
    options.packRequired = true;
    options.damagedEntries = ReportDamagedEntries;
    SetStartOptions(options);
    UseRecordFile(record);
    GameMain();
}
