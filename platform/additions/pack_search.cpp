/*
 * Builds an ordered list of folders, tests the pack's file name in each and settles on the first
 * that passes. PackFolders makes the list, FindPack walks it, and ReportPackNotFound prints such a
 * list in a message. WhyNotAPack is the one test behind both the search and a pack named outright;
 * its empty result means usable, so callers check for emptiness. The test looks at type, size and
 * whether the file opens, and reads none of the contents. No state is kept between calls.
 */
#include "platform/additions/pack_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <filesystem>

#include "platform/soft/kernel/shown_text.h"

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
    // The script side allocated this text with _malloc, so it is released here, after the copy
    // into found. A null folder is fine too: free ignores it.
    std::free(folder);
    return found;
#else
    std::error_code error;
    // The error_code overload reports failure through error instead of throwing, so a system
    // without a readable /proc just yields no program folder.
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "";
    return program.parent_path().string();
#endif
}


// What stands at path when it is no regular file.
const char* Kind(mode_t mode) {
    // Callers have already ruled out a regular file, which would otherwise fall through to the
    // last answer.
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

}  // namespace

std::string WhyNotAPack(const std::string& path) {
    // Looked at before it is opened: opening a device may do something.
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        // Saved at once, because the lstat below may overwrite errno. ENOENT alone is ambiguous:
        // stat follows links, so a missing file and a link to a missing target both give it, and
        // lstat tells them apart.
        const int reason = errno;
        struct stat link;
        if (reason == ENOENT && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            return "a symbolic link to nothing";
        if (reason == ELOOP) return "a loop of symbolic links";
        return std::strerror(reason);
    }
    if (!S_ISREG(info.st_mode)) return Kind(info.st_mode);
    // Without O_NONBLOCK a FIFO put in its place since would hold the open.
    int descriptor;
    do {
        descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return std::strerror(errno);
    // The type and size are taken again from the open descriptor, since the name may have come to
    // mean another file after the first stat.
    const bool opened = fstat(descriptor, &info) == 0;
    // Kept before close, which may change errno; it is used only when fstat failed.
    const int reason = errno;
    close(descriptor);
    if (!opened) return std::strerror(reason);
    if (!S_ISREG(info.st_mode)) return Kind(info.st_mode);
    if (info.st_size == 0) return "empty";
    return "";
}

std::vector<std::string> PackFolders() {
    // Order is priority: FindPack stops at the first usable pack, so one in the working folder
    // wins over an installed one.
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
        // Spellings are made equal before comparing: "/a/b/../c/" becomes "/a/c/" and then "/a/c".
        // The size test keeps the root "/" from becoming empty. This works on the text alone, so
        // links are not resolved.
        std::string plain =
            folder == "." ? folder : std::filesystem::path(folder).lexically_normal().string();
        while (plain.size() > 1 && plain.back() == '/') plain.pop_back();
        // The first occurrence stays, which preserves the priority; a sort would lose it.
        if (std::find(distinct.begin(), distinct.end(), plain) == distinct.end())
            distinct.push_back(plain);
    }
    return distinct;
}

std::string FindPack(const char* program, const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        std::string path = folder == "." ? std::string(PackFileName) : folder + "/" + PackFileName;
        struct stat info;
        // lstat does not follow links, so a link to nothing gets past here and is reported below
        // instead of being skipped silently.
        if (lstat(path.c_str(), &info) != 0) continue;  // nothing under the name
        const std::string why = WhyNotAPack(path);
        if (why.empty()) return path;
        std::fprintf(stderr, "%s: passing over %s: %s\n", program, ShownText(path).c_str(),
                     why.c_str());
    }
    return "";
}

bool NamedPackUsable(const char* program, const char* path) {
    const std::string why = WhyNotAPack(path);
    if (why.empty()) return true;
    std::fprintf(stderr, "%s: cannot use the pack %s: %s\n", program, ShownText(path).c_str(),
                 why.c_str());
    return false;
}

void ReportPackNotFound(const char* program, const std::vector<std::string>& folders) {
    std::string list;
    for (const std::string& folder : folders) list += (list.empty() ? "" : ", ") + ShownText(folder);
    std::fprintf(stderr, "%s: %s not found in %s\n", program, PackFileName, list.c_str());
}

// The numbers are joined in the order given: entries 3 and 7 are printed as "3, 7".
void ReportDamagedEntries(const char* packPath, const std::vector<int32_t>& entries) {
    std::string list;
    for (int32_t entry : entries) list += (list.empty() ? "" : ", ") + std::to_string(entry);
    std::fprintf(stderr, "%s: damaged entries (the game goes on without what they hold): %s\n",
                 ShownText(packPath).c_str(), list.c_str());
}
