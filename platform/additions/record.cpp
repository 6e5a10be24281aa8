// The record. Small and read whole: anything over a few hundred bytes, a line that is not
// "KEY VALUE", a value out of range or no high score at all is damage, and the whole record is
// then ignored rather than half believed, and left as it is: what is not a record may be a file
// of the user's that was named by mistake. Unknown keys are passed over, so that an older
// program reads a newer one. Where it is kept is the backend's (platform/backend.h).
#include "platform/record.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/backend.h"
#include "platform/soft/kernel/shown_text.h"

namespace {

struct Record {
    std::string path;
    int32_t highScore = 0;
    WindowChoice window = WindowChoice::FullScreen;
    bool windowChosen = false;  // the player chose; only then is the choice written
};

Record& State() {
    static Record record;
    return record;
}

int32_t (*ScoreSource)() = nullptr;

// A value from the file as a damage line shows it: escaped, and cut short.
std::string Shown(const std::string& value) {
    constexpr size_t Longest = 40;
    return "\"" + ShownText(value.substr(0, Longest), QuotesEscaped | AsciiOnly) + (value.size() > Longest ? "..." : "") +
           "\"";
}

bool IsKey(const std::string& word) {
    if (word.empty() || word[0] < 'a' || word[0] > 'z') return false;
    for (char c : word)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// Parses the file's text into *record; false with what is wrong in *problem.
bool Parse(const std::string& text, Record* record, std::string* problem) {
    std::istringstream lines(text);
    int number = 0;
    bool scored = false;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        std::istringstream words(line);
        std::string key, value, more;
        if (!(words >> key)) continue;
        if (!IsKey(key) || !(words >> value) || (words >> more)) {
            *problem = "line " + std::to_string(number) + " is not KEY VALUE";
            return false;
        }
        if (key == "highscore") {
            bool digits = value.size() <= 10;
            for (char c : value) digits = digits && c >= '0' && c <= '9';
            long long score = digits ? std::atoll(value.c_str()) : -1;
            if (score < 0 || score > INT32_MAX) {
                *problem = "line " + std::to_string(number) + ": no score " + Shown(value);
                return false;
            }
            record->highScore = static_cast<int32_t>(score);
            scored = true;
        } else if (key == "window") {
            if (value != "fullscreen" && value != "window") {
                *problem = "line " + std::to_string(number) + ": no window choice " + Shown(value);
                return false;
            }
            record->window = value == "window" ? WindowChoice::Window : WindowChoice::FullScreen;
            record->windowChosen = true;
        }
    }
    // Every record this program writes names its high score; a file without one is some other
    // file.
    if (!scored) {
        *problem = "no highscore line";
        return false;
    }
    return true;
}

std::string Text(const Record& record) {
    std::string text = "highscore " + std::to_string(record.highScore) + "\n";
    if (record.windowChosen)
        text += record.window == WindowChoice::Window ? "window window\n" : "window fullscreen\n";
    return text;
}

void Write() {
    const Record& record = State();
    if (record.path.empty()) return;
    std::string why;
    if (!WriteRecordText(record.path, Text(record), &why))
        std::fprintf(stderr, "record: cannot write %s: %s\n", ShownText(record.path).c_str(),
                     ShownText(why).c_str());
}

// What stands at the record's place when it could not be read as one; empty for any other
// reason than these.
std::string Unreadable(int reason) {
    switch (reason) {
        case EISDIR: return "a folder";
        case EINVAL: return "not a regular file";
        case EFBIG: return "larger than " + std::to_string(LargestRecord) + " bytes";
        case ENOLINK: return "a symbolic link to nothing";
        default: return "";
    }
}

// Why a record could not be read, after its path: "is a folder", "cannot be read: ...".
std::string Unread(const std::string& path, int reason) {
    const std::string what = Unreadable(reason);
    return what.empty() ? "cannot read " + path + ": " + std::strerror(reason)
                        : path + " is " + what;
}

}  // namespace

void UseRecordFile(const std::string& path) {
    State() = Record();
    if (path.empty()) return;
    const std::string shownPath = ShownText(path);
    std::string text;
    int reason = 0;
    if (!ReadRecordText(path, &text, &reason)) {
        if (reason == ENOENT) {
            State().path = path;  // a first run: the record is made when there is one
            return;
        }
        std::fprintf(stderr, "record: %s; it is left as it is and this run keeps no record\n",
                     Unread(shownPath, reason).c_str());
        return;
    }
    Record read;
    read.path = path;
    std::string problem;
    if (!Parse(text, &read, &problem)) {
        std::fprintf(stderr,
                     "record: %s is damaged (%s); it is left as it is and this run keeps no "
                     "record\n",
                     shownPath.c_str(), problem.c_str());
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

bool WindowChoiceRecorded() { return State().windowChosen; }

void KeepWindowChoice(WindowChoice choice) {
    if (State().path.empty()) return;
    State().window = choice;
    State().windowChosen = true;
    Write();
}

void KeepScoreAtExit(int32_t (*score)()) {
    static bool registered = false;
    State();  // made before the handler is registered, so that it is still there at exit
    ScoreSource = score;
    if (!registered) registered = std::atexit(KeepScoreNow) == 0;
}

void KeepScoreNow() {
    if (!ScoreSource) return;
    const int32_t score = ScoreSource();
    if (score > State().highScore) KeepHighScore(score);
}

bool MergeRecordTexts(const std::string& stored, const std::string& ours, std::string* merged,
                      std::string* problem) {
    Record theirs, mine;
    if (!Parse(stored, &theirs, problem)) return false;
    if (!Parse(ours, &mine, problem)) return false;
    if (theirs.highScore > mine.highScore) mine.highScore = theirs.highScore;
    if (!mine.windowChosen) {
        mine.window = theirs.window;
        mine.windowChosen = theirs.windowChosen;
    }
    *merged = Text(mine);
    return true;
}

bool RecordTextToWrite(const std::string& path, const std::string& ours, std::string* merged,
                       std::string* why) {
    *merged = ours;
    std::string stored;
    int reason = 0;
    if (ReadRecordText(path, &stored, &reason)) {
        std::string problem;
        if (MergeRecordTexts(stored, ours, merged, &problem)) return true;
        *why = "it is damaged now (" + problem + "), left as it is and not written";
        return false;
    }
    if (reason == ENOENT) return true;
    const std::string what = Unreadable(reason);
    *why = "it cannot be read as a record now (" + (what.empty() ? std::strerror(reason) : what) +
           "), left as it is and not written";
    return false;
}

void ResetRecord() {
    State() = Record();
    ScoreSource = nullptr;
}
