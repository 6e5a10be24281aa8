// The record file. Small and read whole: anything over a few hundred bytes, a line that is not
// "KEY VALUE", or a value out of range is damage, and the whole file is then ignored rather
// than half believed. Unknown keys are passed over, so that an older program reads a newer file.
#include "platform/record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// In bytes. ReadText accepts a file of exactly this size and refuses one byte more.
constexpr size_t LargestFile = 4096;

// The initial values are what the program sees when no file could be used. An empty path means
// that nothing is kept.
struct Record {
    std::string path;
    int32_t highScore = 0;
    WindowChoice window = WindowChoice::FullScreen;
};

// The one record that all functions here share, built on first use.
Record& State() {
    static Record record;
    return record;
}

// Parses the file's text into *record; false with what is wrong in *problem.
bool Parse(const std::string& text, Record* record, std::string* problem) {
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        std::istringstream words(line);
        std::string key, value, more;
        // Blank lines are skipped but still counted, so the numbers in the messages match the
        // file.
        if (!(words >> key)) continue;
        // Exactly two words are required: "highscore 10 20" fails just as "highscore" does.
        if (!(words >> value) || (words >> more)) {
            *problem = "line " + std::to_string(number) + " is not KEY VALUE";
            return false;
        }
        if (key == "highscore") {
            char* end = nullptr;
            // strtoll sets errno on overflow but never clears it, so an older error would
            // otherwise condemn a good number.
            errno = 0;
            long long score = std::strtoll(value.c_str(), &end, 10);
            // The test of *end rejects "12x", and also "abc", where no digit was read and end
            // still points at the first letter.
            if (errno || *end || score < 0 || score > INT32_MAX) {
                *problem = "line " + std::to_string(number) + ": no score \"" + value + "\"";
                return false;
            }
            // If a key appears twice, the later line wins.
            record->highScore = static_cast<int32_t>(score);
        } else if (key == "window") {
            if (value != "fullscreen" && value != "window") {
                *problem =
                    "line " + std::to_string(number) + ": no window choice \"" + value + "\"";
                return false;
            }
            record->window = value == "window" ? WindowChoice::Window : WindowChoice::FullScreen;
        }
    }
    return true;
}

// Reads the whole file; false with the reason in *reason (0 for a file too large).
bool ReadText(const std::string& path, std::string* text, int* reason) {
    // O_NONBLOCK keeps the open from waiting on a named pipe without a writer; the check for a
    // regular file then turns the pipe away.
    int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        *reason = errno;
        return false;
    }
    struct stat info;
    // Cleared so that afterwards a zero errno means that fstat worked and the path is simply not a
    // regular file.
    errno = 0;
    if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
        *reason = errno ? errno : EINVAL;
        if (errno == 0 && S_ISDIR(info.st_mode)) *reason = EISDIR;
        close(file);
        return false;
    }
    // The spare byte is how a file over the limit shows itself.
    char buffer[LargestFile + 1];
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
        // Leaving here also means that read is never asked for zero bytes, whose result of 0 would
        // look like the end of the file.
        if (got > LargestFile) {
            *reason = EFBIG;
            close(file);
            return false;
        }
    }
    close(file);
    text->assign(buffer, got);
    return true;
}

// Makes the folders that lead to path (not the file itself); true when they are there.
bool MakeFolders(const std::string& path) {
    // The search starts at 1 to pass over the leading slash. For /a/b/record it makes /a and then
    // /a/b, and folders that exist already are fine.
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// write may take only part of the text, so the loop goes on from where it stopped. A result of 0
// counts as failure, which rules out an endless loop.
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

// Writes a new file beside the old one and renames it into place, so that a failure midway leaves
// the old record whole. Failures go to stderr only, and the values in memory stay.
void Write() {
    const Record& record = State();
    if (record.path.empty()) return;
    std::string text = "highscore " + std::to_string(record.highScore) + "\nwindow " +
                       (record.window == WindowChoice::Window ? "window" : "fullscreen") + "\n";
    // In the same folder, because rename cannot cross file systems. The process id keeps two
    // running programs from writing to one file.
    std::string aside = record.path + ".part-" + std::to_string(getpid());
    int reason = 0;
    if (!MakeFolders(record.path)) {
        reason = errno;
    } else {
        int file = open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (file < 0) {
            reason = errno;
        } else {
            // The data must reach the disk before the rename, or a crash could leave the new name
            // on an incomplete file.
            bool written = WriteAll(file, text) && fsync(file) == 0;
            if (!written) reason = errno ? errno : EIO;
            // close can report a late write error. An earlier failure keeps its own reason.
            if (close(file) != 0 && written) {
                written = false;
                reason = errno;
            }
            if (written && std::rename(aside.c_str(), record.path.c_str()) != 0) {
                written = false;
                reason = errno;
            }
            if (!written) unlink(aside.c_str());
        }
    }
    if (reason)
        std::fprintf(stderr, "record: cannot write %s: %s\n", record.path.c_str(),
                     std::strerror(reason));
}

}  // namespace

// Relative or empty variables are passed over. With neither usable the path is empty, and
// UseRecordFile then keeps nothing.
std::string DefaultRecordPath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return std::string(data) + "/sternensturm/record";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/sternensturm/record";
    return "";
}

void UseRecordFile(const std::string& path) {
    // The defaults and the path are set before reading, so after a missing or damaged file the
    // next Keep call writes a fresh one.
    State() = Record();
    State().path = path;
    if (path.empty()) return;
    std::string text;
    int reason = 0;
    if (!ReadText(path, &text, &reason)) {
        // A missing file is normal on a first start and is not reported.
        if (reason != ENOENT)
            std::fprintf(stderr, "record: cannot read %s: %s; starting without a record\n",
                         path.c_str(), std::strerror(reason));
        return;
    }
    // Parse may already have stored some values when it fails, so it fills a separate record that
    // is taken over only when whole.
    Record read;
    read.path = path;
    std::string problem;
    if (!Parse(text, &read, &problem)) {
        std::fprintf(stderr, "record: %s is damaged (%s); starting without a record\n",
                     path.c_str(), problem.c_str());
        return;
    }
    State() = read;
}

int32_t RecordedHighScore() { return State().highScore; }

// Stores the score without comparing it to the old one, so the caller decides whether it is
// higher. Without a path the value is not kept even in memory.
void KeepHighScore(int32_t score) {
    if (State().path.empty()) return;
    State().highScore = score;
    Write();
}

WindowChoice RecordedWindowChoice() { return State().window; }

void KeepWindowChoice(WindowChoice choice) {
    if (State().path.empty()) return;
    State().window = choice;
    Write();
}

// Clears the path too, so later Keep calls do nothing until UseRecordFile names a file again. The
// file on disk is untouched.
void ResetRecord() { State() = Record(); }
