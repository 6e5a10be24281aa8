// What a desktop would show of the program, kept for the tests: the window, the cursor, the
// mouse capture; and the close-down at process exit, with whether every output was written.
#include <cstdio>
#include <string>

#include "platform/backend.h"
#include "platform/headless/backend.h"
#include "platform/headless/headless.h"
#include "platform/soft/kernel/system_services.h"

namespace {

struct Desktop {
    bool windowShown = false;
    std::string title;
    bool cursorVisible = true;
    bool mouseCaptured = false;
    int32_t closeDowns = 0;
    bool outputFailed = false;
    void (*closeHook)() = nullptr;
};

Desktop& State() {
    static Desktop desktop;
    return desktop;
}

}  // namespace

void BackendShowWindow(const char* title, bool visible) {
    State().windowShown = visible;
    State().title = title ? title : "";
}

void BackendShowCursor(bool visible) { State().cursorVisible = visible; }

void BackendCaptureMouse(bool captured) { State().mouseCaptured = captured; }

bool BackendCloseDown() {
    State().mouseCaptured = false;
    ++State().closeDowns;
    // Once: a second close-down (tests make them) finds nothing left to finish.
    void (*close)() = State().closeHook;
    State().closeHook = nullptr;
    if (close) close();
    std::fflush(nullptr);
    return !State().outputFailed;
}

bool HeadlessWindowShown() { return State().windowShown; }

std::string HeadlessWindowTitle() { return State().title; }

bool HeadlessCursorVisible() { return State().cursorVisible; }

bool HeadlessMouseCaptured() { return State().mouseCaptured; }

int32_t HeadlessTimerPeriods() { return OutstandingTimerPeriods(); }

int32_t HeadlessCloseDowns() { return State().closeDowns; }

bool HeadlessOutputsWritten() { return !State().outputFailed; }

void HeadlessOutputFailed() { State().outputFailed = true; }

void HeadlessSetCloseHook(void (*close)()) { State().closeHook = close; }

void ResetHeadlessDesktop() { State() = Desktop(); }
