#include "platform/additions/pack_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <filesystem>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

#ifdef __EMSCRIPTEN__
// Under node the program is its script, not node itself; a page has no folder of its own (its
// pack is fetched into the working folder).
EM_JS(char*, ScriptFolder, (), {
    if (typeof process === 'undefined' || !process.argv || !process.argv[1]) return 0;
    var folder = require('path').dirname(require('path').resolve(process.argv[1]));
    var size = lengthBytesUTF8(folder) + 1;
    var text = _malloc(size);
    stringToUTF8(folder, text, size);
    return text;
});
#endif

// The program's folder, from /proc/self/exe; empty when it cannot be read.
std::string ProgramFolder() {
#ifdef __EMSCRIPTEN__
    char* folder = ScriptFolder();
    std::string found = folder ? folder : "";
    std::free(folder);
    return found;
#else
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "";
    return program.parent_path().string();
#endif
}

}  // namespace

std::vector<std::string> PackFolders() {
    std::vector<std::string> folders = {"."};
    std::string program = ProgramFolder();
    // The web build is not installed: it has no data folder.
    bool installed = std::string_view(SHOOTER_DATA_DIR) != "";
    if (!program.empty()) {
        folders.push_back(program);
        if (installed)
            folders.push_back((std::filesystem::path(program) / SHOOTER_PROGRAM_TO_DATA)
                                  .lexically_normal()
                                  .string());
    }
    if (installed) folders.push_back(SHOOTER_DATA_DIR);
    std::vector<std::string> distinct;
    for (const std::string& folder : folders) {
        std::string plain =
            folder == "." ? folder : std::filesystem::path(folder).lexically_normal().string();
        while (plain.size() > 1 && plain.back() == '/') plain.pop_back();
        if (std::find(distinct.begin(), distinct.end(), plain) == distinct.end())
            distinct.push_back(plain);
    }
    return distinct;
}

std::string FindPack(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        std::string path = folder == "." ? std::string(PackFileName) : folder + "/" + PackFileName;
        struct stat info;
        if (lstat(path.c_str(), &info) == 0) return path;
    }
    return "";
}

void ReportPackNotFound(const char* program, const std::vector<std::string>& folders) {
    std::string list;
    for (const std::string& folder : folders) list += (list.empty() ? "" : ", ") + folder;
    std::fprintf(stderr, "%s: %s not found in %s\n", program, PackFileName, list.c_str());
}

void ReportDamagedEntries(const char* packPath, const std::vector<int32_t>& entries) {
    std::string list;
    for (int32_t entry : entries) list += (list.empty() ? "" : ", ") + std::to_string(entry);
    std::fprintf(stderr, "%s: damaged entries (the game goes on without what they hold): %s\n",
                 packPath, list.c_str());
}
