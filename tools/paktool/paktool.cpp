// paktool: lists, extracts, verifies and creates data packs, so that the game's art and sounds
// can be replaced. Entry names come from their position alone; nothing is ever written outside
// the folder given to extract, nor through a symbolic link.
//
// Exit status: 0 on success, 1 for a bad or damaged pack (or a file that cannot be read or
// written), 2 for wrong usage.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "pack/pack_reader.h"
#include "tools/paktool/input_file.h"
#include "tools/paktool/pack_walk.h"
#include "tools/paktool/verbs.h"

namespace {

const char Usage[] =
    "usage: paktool list PACK\n"
    "       paktool extract PACK DIR\n"
    "       paktool create [--store] OUT FILE...\n"
    "       paktool verify PACK\n"
    "       paktool --help\n"
    "\n"
    "list     one line per entry: index, unpacked and stored size, stored or compressed,\n"
    "         what it holds, and whether its checksum holds\n"
    "extract  writes the entries into DIR (made when missing) as NN.bmp, NN.wav or NN.bin,\n"
    "         NN from 01; a regular file of that name, as from an earlier extract, is\n"
    "         replaced; a symbolic link or anything else there is left as it is and its\n"
    "         entry not extracted\n"
    "create   packs the files in the order given, each compressed when that makes it\n"
    "         smaller; --store stores them all as they are. OUT is replaced only by the\n"
    "         whole pack, written beside it first, so a failed create leaves it as it was;\n"
    "         a symbolic link, a folder or a file that may not be written at OUT is left\n"
    "         as it is\n"
    "verify   checks that every entry reads, decodes and matches its checksum\n"
    "--help   shows this help and ends\n"
    "\n"
    "Packs are read entry by entry, one entry in memory at a time. An entry may hold at\n"
    "most %s (a bigger one is damage); a pack at most %u entries, and at most %s\n"
    "both as a file and unpacked in all; a file given to create at most %s.\n"
    "\n"
    "exit status: 0 success, 1 bad or damaged pack, or a file that cannot be read or\n"
    "written; 2 wrong usage\n";

void PrintUsage(FILE* to) {
    std::fprintf(to, Usage, SizeText(MaxEntrySize).c_str(), MaxPackEntries,
                 SizeText(MaxPackBytes).c_str(), SizeText(MaxEntrySize).c_str());
}

int Misused(const std::string& why) {
    std::fprintf(stderr, "paktool: %s\n", why.c_str());
    PrintUsage(stderr);
    return ExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    // A file size limit then fails the write, which is reported, instead of killing paktool.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& arg : args)
        if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            return ExitOk;
        }
    if (args.empty()) return Misused("no command");
    const std::string command = args[0];
    args.erase(args.begin());
    if (command == "list" && args.size() == 1) return ListPack(args[0], stdout, stderr);
    if (command == "verify" && args.size() == 1) return VerifyPack(args[0], stdout, stderr);
    if (command == "extract" && args.size() == 2) return ExtractPack(args[0], args[1], stderr);
    if (command == "create") {
        bool store = false;
        std::vector<std::string> rest;
        for (const std::string& arg : args) {
            if (arg == "--store")
                store = true;
            else if (arg.size() > 1 && arg[0] == '-')
                return Misused("unknown option " + arg);
            else
                rest.push_back(arg);
        }
        if (rest.size() < 2) return Misused("create needs OUT and at least one FILE");
        return CreatePack(rest[0], std::vector<std::string>(rest.begin() + 1, rest.end()), store,
                          stderr);
    }
    if (command == "list" || command == "verify" || command == "extract")
        return Misused("wrong arguments for " + command);
    return Misused("unknown command " + command);
}
