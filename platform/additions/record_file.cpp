// The record kept in a file: read whole, written aside and renamed into place
// (platform/additions/file_output.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

bool WriteRecordText(const std::string& path, const std::string& text, std::string* why) {
    if (!MakeFolders(path)) {
        *why = std::strerror(errno);
        return false;
    }
    int reason = 0;
    return WriteWholeFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size(), why,
                          &reason);
}
