// The files that paktool writes, aside and renamed into place (see output_file.h).
#include "tools/paktool/output_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Failed(OutputFile& output, const char* why, FILE* messages) {
    std::fprintf(messages, "paktool: %s: %s\n", output.shown.c_str(), why);
    AbandonOutput(output);
    return false;
}

// Leaves the name alone: says what is there and that nothing was written.
bool LeftAlone(const OutputFile& output, const char* what, FILE* messages) {
    std::fprintf(messages, "paktool: %s: %s, left as it is and not written\n",
                 output.shown.c_str(), what);
    return false;
}

}  // namespace

int OpenFolder(const std::string& path, FILE* messages) {
    const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) std::fprintf(messages, "paktool: %s: %s\n", path.c_str(), std::strerror(errno));
    return folder;
}

bool BeginOutput(OutputFile& output, int folder, const std::string& name, const std::string& shown,
                 FILE* messages) {
    AbandonOutput(output);
    output = OutputFile{folder, name, shown, "", -1};
    mode_t mode = 0666;  // less the umask, for a new file
    bool replacing = false;
    struct stat old;
    if (fstatat(folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(old.st_mode)) return LeftAlone(output, "a symbolic link", messages);
        if (S_ISDIR(old.st_mode)) return LeftAlone(output, "a folder", messages);
        if (!S_ISREG(old.st_mode)) return LeftAlone(output, "not a regular file", messages);
        // A file that we may not write stays, though its folder would let us replace it.
        if (faccessat(folder, name.c_str(), W_OK, AT_EACCESS) != 0) {
            const std::string why = std::strerror(errno);
            return LeftAlone(output, why.c_str(), messages);
        }
        mode = old.st_mode & 0777;
        replacing = true;
    } else if (errno != ENOENT) {
        return Failed(output, std::strerror(errno), messages);
    }

    // A name of our own beside the file; one left by a run that was killed is passed over.
    const std::string stem = "." + name + ".part-" + std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < 100 && output.descriptor < 0; ++attempt) {
        output.temporary = stem + std::to_string(attempt);
        output.descriptor = openat(folder, output.temporary.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (output.descriptor < 0 && errno != EEXIST) break;
    }
    if (output.descriptor < 0) {
        output.temporary.clear();
        return Failed(output, std::strerror(errno), messages);
    }
    if (replacing && fchmod(output.descriptor, mode) != 0)
        return Failed(output, std::strerror(errno), messages);
    return true;
}

bool WriteOutput(OutputFile& output, const uint8_t* bytes, size_t size, FILE* messages) {
    if (output.descriptor < 0) return false;
    while (size > 0) {
        const ssize_t n = write(output.descriptor, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Failed(output, n < 0 ? std::strerror(errno) : "write error", messages);
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

bool FinishOutput(OutputFile& output, FILE* messages) {
    if (output.descriptor < 0) return false;
    if (fsync(output.descriptor) != 0) return Failed(output, std::strerror(errno), messages);
    const int descriptor = output.descriptor;
    output.descriptor = -1;
    if (close(descriptor) != 0) return Failed(output, std::strerror(errno), messages);
    // rename never follows a link at the name: one put there meanwhile is replaced, not written
    // through.
    if (renameat(output.folder, output.temporary.c_str(), output.folder, output.name.c_str()) != 0)
        return Failed(output, std::strerror(errno), messages);
    output.temporary.clear();
    return true;
}

void AbandonOutput(OutputFile& output) {
    if (output.descriptor >= 0) close(output.descriptor);
    output.descriptor = -1;
    if (!output.temporary.empty()) unlinkat(output.folder, output.temporary.c_str(), 0);
    output.temporary.clear();
}
