// Sequential file reading on POSIX descriptors.
#include "platform/file.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The tag tells a file handle from anything else passed to CloseHandle.
constexpr uint32_t FileTag = 0x454C4946;  // "FILE"

struct FileObject {
    uint32_t tag;
    int descriptor;
};

FileObject* AsFile(HANDLE handle) {
    if (!handle || handle == INVALID_HANDLE_VALUE) return nullptr;
    FileObject* file = static_cast<FileObject*>(handle);
    return file->tag == FileTag ? file : nullptr;
}

}  // namespace

HANDLE CreateFileA(const char* fileName, DWORD desiredAccess, DWORD /*shareMode*/,
                   void* /*securityAttributes*/, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE /*templateFile*/) {
    if (!fileName || desiredAccess != GENERIC_READ || creationDisposition != OPEN_EXISTING)
        return INVALID_HANDLE_VALUE;
    // Without O_NONBLOCK a FIFO holds the open until a writer comes, maybe for ever; only
    // regular files are read, and a terminal must not become the controlling one on the way.
    int descriptor;
    do {
        descriptor = open(fileName, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return INVALID_HANDLE_VALUE;
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return INVALID_HANDLE_VALUE;
    }
    // Back to reads that wait, so that a file under a lock never reads as cut short.
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags == -1 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        close(descriptor);
        return INVALID_HANDLE_VALUE;
    }
    if (flagsAndAttributes & FILE_FLAG_SEQUENTIAL_SCAN)
        posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
    FileObject* file = new (std::nothrow) FileObject{FileTag, descriptor};
    if (!file) {
        close(descriptor);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

BOOL ReadFile(HANDLE handle, void* buffer, DWORD count, DWORD* bytesRead, void* /*overlapped*/) {
    if (bytesRead) *bytesRead = 0;
    FileObject* file = AsFile(handle);
    if (!file || (!buffer && count > 0)) return FALSE;
    // A short read from read(2) is not the end of the file; keep going until it is.
    DWORD total = 0;
    while (total < count) {
        ssize_t got = read(file->descriptor, static_cast<char*>(buffer) + total, count - total);
        if (got < 0) {
            if (errno == EINTR) continue;
            if (bytesRead) *bytesRead = total;
            return FALSE;
        }
        if (got == 0) break;
        total += static_cast<DWORD>(got);
    }
    if (bytesRead) *bytesRead = total;
    return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
    FileObject* file = AsFile(handle);
    if (!file) return FALSE;
    close(file->descriptor);
    file->tag = 0;
    delete file;
    return TRUE;
}
