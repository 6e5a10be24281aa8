// The record kept in a file: read whole, written through a file beside it and a rename.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/record.h"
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

bool WriteAll(int file, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(file, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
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
    int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        *reason = errno;
        return false;
    }
    struct stat info;
    errno = 0;
    if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
        *reason = errno ? errno : EINVAL;
        if (errno == 0 && S_ISDIR(info.st_mode)) *reason = EISDIR;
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

bool WriteRecordText(const std::string& path, const std::string& text, int* reason) {
    std::string aside = path + ".part-" + std::to_string(getpid());
    if (!MakeFolders(path)) {
        *reason = errno;
        return false;
    }
    int file = open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0) {
        *reason = errno;
        return false;
    }
    bool written = WriteAll(file, text) && fsync(file) == 0;
    if (!written) *reason = errno ? errno : EIO;
    if (close(file) != 0 && written) {
        written = false;
        *reason = errno;
    }
    if (written && std::rename(aside.c_str(), path.c_str()) != 0) {
        written = false;
        *reason = errno;
    }
    if (!written) unlink(aside.c_str());
    return written;
}
