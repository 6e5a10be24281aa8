// Files written aside and renamed into place (see file_output.h).
#include "platform/additions/file_output.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Failed(OutputFile& output, int reason, const char* why = nullptr) {
    output.error = why ? why : std::strerror(reason);
    AbandonOutput(output);
    return false;
}

// Leaves the name alone: says what is there and that nothing was written.
bool LeftAlone(OutputFile& output, const std::string& what) {
    output.error = what + ", left as it is and not written";
    return false;
}

}  // namespace

int OpenOutputFolder(const std::string& path) {
    return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool BeginOutput(OutputFile& output, int folder, const std::string& name) {
    AbandonOutput(output);
    output = OutputFile{folder, name, "", -1, ""};
    mode_t mode = 0666;  // less the umask, for a new file
    bool replacing = false;
    struct stat old;
    if (fstatat(folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(old.st_mode)) return LeftAlone(output, "a symbolic link");
        if (S_ISDIR(old.st_mode)) return LeftAlone(output, "a folder");
        if (!S_ISREG(old.st_mode)) return LeftAlone(output, "not a regular file");
        // A file that we may not write stays, though its folder would let us replace it.
        if (faccessat(folder, name.c_str(), W_OK, AT_EACCESS) != 0)
            return LeftAlone(output, std::strerror(errno));
        mode = old.st_mode & 0777;
        replacing = true;
    } else if (errno != ENOENT) {
        return Failed(output, errno);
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
        return Failed(output, errno);
    }
    if (replacing && fchmod(output.descriptor, mode) != 0) return Failed(output, errno);
    return true;
}

bool WriteOutput(OutputFile& output, const uint8_t* bytes, size_t size) {
    if (output.descriptor < 0) return false;
    while (size > 0) {
        const ssize_t n = write(output.descriptor, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Failed(output, errno);
        if (n == 0) return Failed(output, EIO, "write error");
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

bool FinishOutput(OutputFile& output) {
    if (output.descriptor < 0) return false;
    if (fsync(output.descriptor) != 0) return Failed(output, errno);
    const int descriptor = output.descriptor;
    output.descriptor = -1;
    if (close(descriptor) != 0) return Failed(output, errno);
    // rename never follows a link at the name: one put there meanwhile is replaced, not written
    // through.
    if (renameat(output.folder, output.temporary.c_str(), output.folder, output.name.c_str()) != 0)
        return Failed(output, errno);
    output.temporary.clear();
    // The rename itself lasts only once the folder is on the disk too. The file is in place
    // whatever this says, so a folder that cannot be synced (some file systems) is no failure.
    fsync(output.folder);
    return true;
}

void AbandonOutput(OutputFile& output) {
    if (output.descriptor >= 0) close(output.descriptor);
    output.descriptor = -1;
    if (!output.temporary.empty()) unlinkat(output.folder, output.temporary.c_str(), 0);
    output.temporary.clear();
}

int OpenFolderOf(const std::string& path, std::string* name, std::string* error) {
    const size_t slash = path.find_last_of('/');
    const std::string folderPath =
        slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name->empty() || *name == "." || *name == "..") {
        *error = std::strerror(EISDIR);
        return -1;
    }
    const int folder = OpenOutputFolder(folderPath);
    if (folder < 0) *error = std::strerror(errno);
    return folder;
}

bool WriteWholeFile(const std::string& path, const uint8_t* bytes, size_t size,
                    std::string* error) {
    std::string name;
    const int folder = OpenFolderOf(path, &name, error);
    if (folder < 0) return false;
    OutputFile output;
    const bool ok = BeginOutput(output, folder, name) && WriteOutput(output, bytes, size) &&
                    FinishOutput(output);
    AbandonOutput(output);
    close(folder);
    if (!ok) *error = output.error;
    return ok;
}
