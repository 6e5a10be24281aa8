// The record kept in a file: read whole, written aside and renamed into place
// (platform/additions/file_output.h). Several programs may keep the same record: each write
// takes a lock beside it, reads the record again and keeps the higher high score, so that no
// program's high score is lost to another that read the record earlier. Only a missing file or
// a record is ever replaced; a symbolic link to a record is written at the record it names.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/record.h"
#include "platform/additions/file_output.h"
#include "platform/backend.h"

namespace {

// Makes the folders that lead to path (not the file itself); true when they are there.
bool MakeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// Whether what is at a name may be read as a record; the errno value for it otherwise.
int Unfit(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) return EISDIR;
    if (!S_ISREG(info.st_mode)) return EINVAL;
    if (info.st_size > static_cast<off_t>(LargestRecord)) return EFBIG;
    return 0;
}

// Takes the lock that the writers of the record named name in folder share: a file of its own
// beside it, never the record, which each write replaces. -1 when that cannot be done.
int LockRecord(int folder, const std::string& name, std::string* why) {
    const std::string lockName = "." + name + ".lock";
    struct stat info;
    if (fstatat(folder, lockName.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(info.st_mode)) {
        *why = "its lock " + lockName + " is not a regular file";
        return -1;
    }
    const int lock = openat(folder, lockName.c_str(),
                            O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                            0600);
    if (lock < 0) {
        *why = "cannot open its lock " + lockName + ": " + std::strerror(errno);
        return -1;
    }
    while (flock(lock, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        *why = "cannot lock " + lockName + ": " + std::strerror(errno);
        close(lock);
        return -1;
    }
    return lock;
}

// Removes what killed runs left aside of the record: their temporary files (file_output.h
// names them ".NAME.part-PID-N"). Under the lock no other writer of the record is under way.
void RemoveLeftovers(int folder, const std::string& name) {
    const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* entries = fdopendir(listing);
    if (!entries) {
        close(listing);
        return;
    }
    const std::string stem = "." + name + ".part-";
    std::vector<std::string> left;
    while (const dirent* entry = readdir(entries))
        if (std::strncmp(entry->d_name, stem.c_str(), stem.size()) == 0)
            left.push_back(entry->d_name);
    closedir(entries);
    for (const std::string& leftover : left) {
        struct stat info;
        if (fstatat(folder, leftover.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode))
            unlinkat(folder, leftover.c_str(), 0);
    }
}

// Under the lock: what the record holds now, merged with text, written aside and renamed over
// it, and the leftovers of killed runs removed.
bool WriteLocked(int folder, const std::string& path, const std::string& name,
                 const std::string& text, std::string* why) {
    std::string merged;
    if (!RecordTextToWrite(path, text, &merged, why)) return false;
    OutputFile output;
    const bool written =
        BeginOutput(output, folder, name) &&
        WriteOutput(output, reinterpret_cast<const uint8_t*>(merged.data()), merged.size()) &&
        FinishOutput(output);
    AbandonOutput(output);
    if (!written) {
        *why = output.error;
        return false;
    }
    RemoveLeftovers(folder, name);
    return true;
}

}  // namespace

std::string DefaultRecordPath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return std::string(data) + "/sternensturm/record";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/sternensturm/record";
    return "";
}

bool ReadRecordText(const std::string& path, std::string* text, int* reason) {
    // Looked at before it is opened: opening a device may do something, and a FIFO would wait.
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        *reason = errno;
        struct stat link;
        if (*reason == ENOENT && lstat(path.c_str(), &link) == 0) *reason = ENOLINK;
        return false;
    }
    if ((*reason = Unfit(info)) != 0) return false;
    int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) {
        *reason = errno;
        return false;
    }
    // Again on what was opened: the name may have been given to something else meanwhile.
    if (fstat(file, &info) != 0 || (*reason = Unfit(info)) != 0) {
        if (*reason == 0) *reason = errno;
        close(file);
        return false;
    }
    char buffer[LargestRecord + 1];
    size_t got = 0;
    for (;;) {
        ssize_t n = read(file, buffer + got, sizeof buffer - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *reason = errno;
            close(file);
            return false;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
        if (got > LargestRecord) {
            *reason = EFBIG;
            close(file);
            return false;
        }
    }
    close(file);
    text->assign(buffer, got);
    return true;
}

bool WriteRecordText(const std::string& path, const std::string& text, std::string* why) {
    if (!MakeFolders(path)) {
        *why = std::strerror(errno);
        return false;
    }
    // A link to a record: the record it names is written, through a file beside it; the link
    // stays.
    std::string target = path;
    struct stat link;
    if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char* resolved = realpath(path.c_str(), nullptr);
        if (!resolved) {
            *why = errno == ENOENT ? "a symbolic link to nothing, left as it is and not written"
                                   : std::strerror(errno);
            return false;
        }
        target = resolved;
        std::free(resolved);
    }
    std::string name;
    const int folder = OpenFolderOf(target, &name, why);
    if (folder < 0) return false;
    const int lock = LockRecord(folder, name, why);
    const bool written = lock >= 0 && WriteLocked(folder, target, name, text, why);
    if (lock >= 0) close(lock);
    close(folder);
    return written;
}
