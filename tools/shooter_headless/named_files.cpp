// Outputs kept apart from the inputs and from each other (see named_files.h).
#include "tools/shooter_headless/named_files.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/soft/kernel/shown_text.h"

namespace {

namespace fs = std::filesystem;

// Where a file not made yet would be made: a link to nothing is followed, as opening the name
// follows it; then every link and ".." on the way there is resolved.
std::string Resolved(const std::string& path) {
    std::error_code error;
    fs::path at = fs::absolute(path, error);
    if (error) return path;
    for (int links = 0; links < 40 && fs::is_symlink(at, error); ++links) {
        fs::path target = fs::read_symlink(at, error);
        if (error) break;
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    fs::path resolved = fs::weakly_canonical(at, error);
    return error ? at.lexically_normal().string() : resolved.string();
}

bool SameFile(const NamedFile& a, const NamedFile& b) {
    struct stat first, second;
    bool firstExists = stat(a.path.c_str(), &first) == 0;
    bool secondExists = stat(b.path.c_str(), &second) == 0;
    if (firstExists && secondExists)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino &&
               !S_ISCHR(first.st_mode);
    // An input that is missing is reported when it is read.
    if ((!firstExists && !a.written) || (!secondExists && !b.written)) return false;
    return Resolved(a.path) == Resolved(b.path);
}

}  // namespace

std::string SameFileClash(const std::vector<NamedFile>& files) {
    for (size_t i = 0; i < files.size(); ++i)
        for (size_t j = i + 1; j < files.size(); ++j) {
            const NamedFile& a = files[i];
            const NamedFile& b = files[j];
            if (!a.written && !b.written) continue;
            if (!SameFile(a, b)) continue;
            return a.what + " " + ShownText(a.path) + " and " + b.what + " " + ShownText(b.path) +
                   " name the same file; an output needs a file of its own";
        }
    return "";
}
