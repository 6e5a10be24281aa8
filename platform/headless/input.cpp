// Input in the headless backend: scripted events keyed by pass, and the same events on
// request; "moveto" reads the pointer where the program's reader of the mouse keeps it. Everything goes through the window system's delivery, the
// path a desktop's events take.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/headless/backend.h"
#include "platform/headless/headless.h"
#include "platform/soft/input/mouse_device.h"
#include "platform/soft/kernel/shown_text.h"
#include "platform/soft/window/window_system.h"

namespace {

enum class Command { Move, MoveTo, Press, Release, KeyDown, KeyUp, FocusLost, FocusGained, Close };

struct ScriptEvent {
    int32_t frame;
    Command command;
    int32_t first;
    int32_t second;
};

struct Input {
    std::vector<ScriptEvent> events;  // by pass, lines of one pass in order
    size_t next = 0;
};

Input& State() {
    static Input input;
    return input;
}

// Where the pointer that the program sees is read: none until someone names it.
void NoPointer(int32_t* x, int32_t* y) { *x = *y = 0; }
void (*PointerSource)(int32_t* x, int32_t* y) = &NoPointer;

void Deliver(const ScriptEvent& event) {
    switch (event.command) {
    case Command::Move: DeliverMouseMotion(event.first, event.second); break;
    case Command::MoveTo: HeadlessMouseMoveTo(event.first, event.second); break;
    case Command::Press: DeliverMouseButton(event.first, true); break;
    case Command::Release: DeliverMouseButton(event.first, false); break;
    case Command::KeyDown: DeliverKey(static_cast<uint8_t>(event.first), true); break;
    case Command::KeyUp: DeliverKey(static_cast<uint8_t>(event.first), false); break;
    case Command::FocusLost: HeadlessSwitchAway(); break;
    case Command::FocusGained: HeadlessSwitchBack(); break;
    case Command::Close: DeliverCloseRequest(); break;
    }
}

// A whole token as a number in low..high: decimal, or hexadecimal after "0x" when allowed.
bool ParseNumber(const std::string& token, int64_t low, int64_t high, bool hex, int32_t* value) {
    if (token.empty()) return false;
    bool isHex = hex && token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X');
    const char* digits = token.c_str() + (isHex ? 2 : 0);
    char* end = nullptr;
    errno = 0;
    long long number = std::strtoll(digits, &end, isHex ? 16 : 10);
    if (errno != 0 || end == digits || *end != '\0' || number < low || number > high) return false;
    *value = static_cast<int32_t>(number);
    return true;
}

bool EarlierFrame(const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; }

// Bounds of a script, so that a file without end (/dev/zero) or a line without end is refused
// before it takes the memory.
constexpr size_t LongestScript = 64 * 1024 * 1024;
constexpr size_t LongestLine = 4096;

// A word of the script as a message shows it, in quotes: control bytes, bytes outside ASCII,
// quotes and backslashes escaped, so that the line cannot steer the terminal.
std::string Quoted(const std::string& word) {
    return "\"" + ShownText(word, QuotesEscaped | AsciiOnly) + "\"";
}


bool ParseLine(const std::string& line, ScriptEvent* event, bool* empty, std::string* problem) {
    if (line.size() > LongestLine) {
        *problem = "longer than " + std::to_string(LongestLine) + " bytes";
        return false;
    }
    // Refused wherever it stands, in a comment too: the numbers are read as C strings, which
    // end at a NUL, so what follows it would be dropped without a word.
    if (line.find('\0') != std::string::npos) {
        *problem = "a NUL byte in the line";
        return false;
    }
    std::istringstream words(line.substr(0, line.find('#')));
    std::vector<std::string> tokens;
    for (std::string token; words >> token;) tokens.push_back(token);
    *empty = tokens.empty();
    if (*empty) return true;
    if (!ParseNumber(tokens[0], 1, INT32_MAX, false, &event->frame)) {
        *problem = "the frame must be a whole number from 1 on, not " + Quoted(tokens[0]);
        return false;
    }
    if (tokens.size() < 2) {
        *problem = "a command must follow the frame";
        return false;
    }
    const std::string& name = tokens[1];
    size_t arguments = tokens.size() - 2;
    auto wrongArguments = [&](const char* expected) {
        *problem = name + " takes " + expected;  // a known command: nothing to escape
        return false;
    };
    event->first = event->second = 0;
    if (name == "move" || name == "moveto") {
        event->command = name == "move" ? Command::Move : Command::MoveTo;
        if (arguments != 2 || !ParseNumber(tokens[2], INT32_MIN, INT32_MAX, false, &event->first) ||
            !ParseNumber(tokens[3], INT32_MIN, INT32_MAX, false, &event->second))
            return wrongArguments(name == "move" ? "DX DY" : "X Y");
    } else if (name == "press" || name == "release") {
        event->command = name == "press" ? Command::Press : Command::Release;
        if (arguments != 1 || !ParseNumber(tokens[2], 1, 3, false, &event->first))
            return wrongArguments("a button 1, 2 or 3");
    } else if (name == "keydown" || name == "keyup") {
        event->command = name == "keydown" ? Command::KeyDown : Command::KeyUp;
        if (arguments != 1 || !ParseNumber(tokens[2], 0, 255, true, &event->first))
            return wrongArguments("a scan code 0..255");
    } else if (name == "focus") {
        if (arguments != 1 || (tokens[2] != "lost" && tokens[2] != "gained"))
            return wrongArguments("\"lost\" or \"gained\"");
        event->command = tokens[2] == "lost" ? Command::FocusLost : Command::FocusGained;
    } else if (name == "close") {
        if (arguments != 0) return wrongArguments("no arguments");
        event->command = Command::Close;
    } else {
        *problem = "unknown command " + Quoted(name);
        return false;
    }
    return true;
}

}  // namespace

void BackendPumpEvents() {
    EndPassIfDrained();
    Input& input = State();
    int32_t due = PassUnderWay();
    while (input.next < input.events.size() && input.events[input.next].frame <= due)
        Deliver(input.events[input.next++]);
}

void HeadlessSwitchAway() { DeliverFocusChange(false); }

void HeadlessSwitchBack() { DeliverFocusChange(true); }

void HeadlessMouseMotion(int32_t dx, int32_t dy) { DeliverMouseMotion(dx, dy); }

void HeadlessMouseMoveTo(int32_t x, int32_t y) {
    int32_t pointerX, pointerY, bufferedX, bufferedY;
    PointerSource(&pointerX, &pointerY);
    MouseBufferedMotion(&bufferedX, &bufferedY);
    // Wrapping arithmetic: the reader adds the same 32-bit values.
    uint32_t dx = static_cast<uint32_t>(x) - static_cast<uint32_t>(pointerX) -
                  static_cast<uint32_t>(bufferedX);
    uint32_t dy = static_cast<uint32_t>(y) - static_cast<uint32_t>(pointerY) -
                  static_cast<uint32_t>(bufferedY);
    DeliverMouseMotion(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
}

void HeadlessMouseButton(int32_t button, bool down) { DeliverMouseButton(button, down); }

void HeadlessKey(uint8_t scanCode, bool down) { DeliverKey(scanCode, down); }

void HeadlessRequestClose() { DeliverCloseRequest(); }

void HeadlessSetPointerSource(void (*pointer)(int32_t* x, int32_t* y)) {
    PointerSource = pointer ? pointer : &NoPointer;
}

namespace {

// The events of a script text, by frame, lines of one frame in order; false with the line and
// its fault in *error (when not null) on a malformed line.
bool ParseScript(std::string_view text, std::vector<ScriptEvent>* events, std::string* error) {
    int lineNumber = 0;
    // Line by line, as getline reads them: a last line needs no newline.
    for (size_t at = 0; at < text.size();) {
        size_t end = std::min(text.find('\n', at), text.size());
        // A line past the bound is refused without being copied whole.
        std::string line(text.substr(at, std::min(end - at, LongestLine + 1)));
        at = end + 1;
        ++lineNumber;
        ScriptEvent event;
        bool empty;
        std::string problem;
        if (!ParseLine(line, &event, &empty, &problem)) {
            if (error) *error = "line " + std::to_string(lineNumber) + ": " + problem;
            return false;
        }
        if (!empty) events->push_back(event);
    }
    std::stable_sort(events->begin(), events->end(), EarlierFrame);
    return true;
}

}  // namespace

bool HeadlessSetInputScript(std::string_view text, std::string* error) {
    std::vector<ScriptEvent> events;
    if (!ParseScript(text, &events, error)) return false;
    State().events = std::move(events);
    State().next = 0;
    return true;
}

bool HeadlessAddInputEvents(std::string_view text, std::string* error) {
    std::vector<ScriptEvent> added;
    if (!ParseScript(text, &added, error)) return false;
    Input& input = State();
    // Delivered events are dropped, so that a script fed for ever stays small.
    input.events.erase(input.events.begin(), input.events.begin() + input.next);
    input.next = 0;
    size_t pending = input.events.size();
    input.events.insert(input.events.end(), added.begin(), added.end());
    std::inplace_merge(input.events.begin(), input.events.begin() + pending, input.events.end(),
                       EarlierFrame);
    return true;
}

bool HeadlessLoadInputScript(const char* path, std::string* error) {
    std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
    int reason = errno;
    if (file) {
        std::string contents;
        char block[4096];
        size_t count;
        while (contents.size() <= LongestScript &&
               (count = std::fread(block, 1, sizeof block, file)) > 0)
            contents.append(block, count);
        bool failed = std::ferror(file) != 0;  // a folder opens, but reading it fails
        reason = errno;
        std::fclose(file);
        if (!failed && contents.size() > LongestScript) {
            if (error)
                *error = "larger than " + std::to_string(LongestScript >> 20) +
                         " MiB, more than a script may hold";
            return false;
        }
        if (!failed) return HeadlessSetInputScript(contents, error);
    }
    if (error)
        *error = path ? "cannot read " + ShownText(path) + ": " + std::strerror(reason)
                      : "cannot read (no file)";
    return false;
}

int32_t HeadlessPendingInputEvents() {
    return static_cast<int32_t>(State().events.size() - State().next);
}

void ResetHeadlessInput() {
    Input& input = State();
    input.events.clear();
    input.next = 0;
}
