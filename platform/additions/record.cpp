// The record. Small and read whole: anything over a few hundred bytes, a line that is not
// "KEY VALUE", or a value out of range is damage, and the whole record is then ignored rather
// than half believed. Unknown keys are passed over, so that an older program reads a newer one.
// Where it is kept is the backend's (platform/additions/record_store.h).
#include "platform/record.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/backend.h"

namespace {

struct Record {
    std::string path;
    int32_t highScore = 0;
    WindowChoice window = WindowChoice::FullScreen;
};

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
        if (!(words >> key)) continue;
        if (!(words >> value) || (words >> more)) {
            *problem = "line " + std::to_string(number) + " is not KEY VALUE";
            return false;
        }
        if (key == "highscore") {
            char* end = nullptr;
            errno = 0;
            long long score = std::strtoll(value.c_str(), &end, 10);
            if (errno || *end || score < 0 || score > INT32_MAX) {
                *problem = "line " + std::to_string(number) + ": no score \"" + value + "\"";
                return false;
            }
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

void Write() {
    const Record& record = State();
    if (record.path.empty()) return;
    std::string text = "highscore " + std::to_string(record.highScore) + "\nwindow " +
                       (record.window == WindowChoice::Window ? "window" : "fullscreen") + "\n";
    std::string why;
    if (!WriteRecordText(record.path, text, &why))
        std::fprintf(stderr, "record: cannot write %s: %s\n", record.path.c_str(), why.c_str());
}

}  // namespace

void UseRecordFile(const std::string& path) {
    State() = Record();
    State().path = path;
    if (path.empty()) return;
    std::string text;
    int reason = 0;
    if (!ReadRecordText(path, &text, &reason)) {
        if (reason != ENOENT)
            std::fprintf(stderr, "record: cannot read %s: %s; starting without a record\n",
                         path.c_str(), std::strerror(reason));
        return;
    }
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

void ResetRecord() { State() = Record(); }
