// paktool's inputs, read with a bound (see input_file.h).
#include "tools/paktool/input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads are made in pieces of this size, so that stored bytes that a header claims but the file
// does not hold cost at most one piece of memory beyond what was there.
constexpr uint64_t Piece = 1u << 20;

// For an input whose excess shows only while reading, such as a pipe; no total is given because
// the rest was never read.
void TooLong(const InputFile& input, FILE* messages) {
    std::fprintf(messages, "paktool: %s: more than %s, the most that %s may hold\n",
                 input.path.c_str(), SizeText(input.bound).c_str(), input.what);
}

// false, with a message, for a folder or a regular file longer than the bound.
bool Acceptable(const std::string& path, const struct stat& status, uint64_t bound,
                const char* what, FILE* messages) {
    // Opening a folder read-only succeeds, and only a read would fail, so it is refused here with
    // the message that read would give.
    if (S_ISDIR(status.st_mode)) {
        std::fprintf(messages, "paktool: %s: %s\n", path.c_str(), std::strerror(EISDIR));
        return false;
    }
    // Only a regular file's st_size tells its length; a pipe or device passes and is held to the
    // bound by ReadInput.
    if (S_ISREG(status.st_mode) && uint64_t(status.st_size) > bound) {
        std::fprintf(messages, "paktool: %s: %llu bytes, more than %s, the most that %s may hold\n",
                     path.c_str(), static_cast<unsigned long long>(status.st_size),
                     SizeText(bound).c_str(), what);
        return false;
    }
    return true;
}

}  // namespace

std::string SizeText(uint64_t bytes) {
    // Only whole multiples are shortened: 8388608 gives "8 MiB" and 0 gives "0 MiB", but 1500000
    // gives "1500000 bytes".
    if (bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

bool OpenInput(InputFile& input, const std::string& path, uint64_t bound, const char* what,
               FILE* messages) {
    // Closes what input still had open, since the assignment below would lose that descriptor.
    // input keeps the pointer what, not a copy of the text, so it must outlive the use of input.
    CloseInput(input);
    input = InputFile{path, -1, false, 0, 0, bound, what};
    // O_NOCTTY keeps a terminal given as path from becoming the controlling terminal.
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        std::fprintf(messages, "paktool: %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    struct stat status;
    // Asks about the opened descriptor, not the path, so the file checked is the one that will be
    // read even if the name changes meanwhile.
    if (fstat(descriptor, &status) != 0) {
        std::fprintf(messages, "paktool: %s: %s\n", path.c_str(), std::strerror(errno));
        close(descriptor);
        return false;
    }
    if (!Acceptable(path, status, bound, what, messages)) {
        close(descriptor);
        return false;
    }
    input.regular = S_ISREG(status.st_mode);
    input.size = input.regular ? uint64_t(status.st_size) : 0;
    // Set only once every check has passed. After a failure it stays -1, so ReadInput yields
    // nothing and CloseInput does nothing.
    input.descriptor = descriptor;
    return true;
}

bool InputSize(const std::string& path, uint64_t bound, const char* what, uint64_t& size,
               FILE* messages) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        std::fprintf(messages, "paktool: %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    // Set before the check, so a file refused as too long still reports its size; when stat fails,
    // size is left untouched.
    size = S_ISREG(status.st_mode) ? uint64_t(status.st_size) : 0;
    return Acceptable(path, status, bound, what, messages);
}

uint64_t ReadInput(InputFile& input, uint64_t count, std::vector<uint8_t>& bytes, bool& failed,
                   FILE* messages) {
    failed = false;
    if (input.descriptor < 0) return 0;
    // One byte past the bound tells a file that is too long from one that just fits.
    const uint64_t want = std::min(count, input.bound + 1 - input.taken);
    // Reserves no more than the file still has by its size at opening, whatever count claims. The
    // test keeps the subtraction from wrapping when the file has grown since.
    if (input.regular && input.size > input.taken)
        bytes.reserve(bytes.size() + std::min(want, input.size - input.taken));
    uint64_t got = 0;
    while (got < want) {
        const size_t start = bytes.size();
        const size_t piece = static_cast<size_t>(std::min(want - got, Piece));
        bytes.resize(start + piece);
        const ssize_t n = read(input.descriptor, bytes.data() + start, piece);
        // A signal came before any data: drop the empty piece and read again.
        if (n < 0 && errno == EINTR) {
            bytes.resize(start);
            continue;
        }
        if (n < 0) {
            // Saved first, because later calls may change errno.
            const int error = errno;
            bytes.resize(start);
            std::fprintf(messages, "paktool: %s: %s\n", input.path.c_str(), std::strerror(error));
            failed = true;
            return got;
        }
        // A read may return less than asked, as pipes often do, so the unused tail is cut off and
        // the loop goes on until want is met or n is 0.
        bytes.resize(start + size_t(n));
        got += uint64_t(n);
        input.taken += uint64_t(n);
        if (n == 0) break;
    }
    if (input.taken > input.bound) {
        TooLong(input, messages);
        failed = true;
    }
    return got;
}

// Reads and discards instead of seeking, so it also works on pipes, and skipped bytes count
// towards the bound. Pieces of at most 1 MiB reuse one buffer: 2.5 MiB takes three reads.
uint64_t SkipInput(InputFile& input, uint64_t count, bool& failed, FILE* messages) {
    failed = false;
    std::vector<uint8_t> scratch;
    uint64_t skipped = 0;
    while (skipped < count) {
        scratch.clear();
        const uint64_t got = ReadInput(input, std::min(count - skipped, Piece), scratch, failed,
                                       messages);
        skipped += got;
        if (failed || got == 0) break;
    }
    return skipped;
}

void CloseInput(InputFile& input) {
    if (input.descriptor >= 0) close(input.descriptor);
    // Forgetting the number makes a second call harmless; the system may by then have given it to
    // another file.
    input.descriptor = -1;
}

bool ReadWholeInput(const std::string& path, uint64_t bound, const char* what,
                    std::vector<uint8_t>& bytes, FILE* messages) {
    bytes.clear();
    InputFile input;
    if (!OpenInput(input, path, bound, what, messages)) return false;
    bool failed = false;
    // Asks for one byte more than allowed. With just bound, a longer pipe would be cut there and
    // its beginning taken for the whole. After a failure bytes may hold a part.
    ReadInput(input, bound + 1, bytes, failed, messages);
    CloseInput(input);
    return !failed;
}
