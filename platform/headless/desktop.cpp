// What a desktop would show of the program, kept for the tests: the window, the cursor, the
// mouse capture; and the close-down at process exit.
#include <cstdio>
#include <string>

#include "platform/backend.h"
#include "platform/headless/backend.h"
#include "platform/headless/headless.h"
#include "platform/soft/system_services.h"

namespace {

struct Desktop {
    bool windowShown = false;
    std::string title;
    bool cursorVisible = true;
    bool mouseCaptured = false;
    int32_t closeDowns = 0;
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

void BackendCloseDown() {
    State().mouseCaptured = false;
    ++State().closeDowns;
    std::fflush(nullptr);
}

bool HeadlessWindowShown() { return State().windowShown; }

std::string HeadlessWindowTitle() { return State().title; }

bool HeadlessCursorVisible() { return State().cursorVisible; }

bool HeadlessMouseCaptured() { return State().mouseCaptured; }

int32_t HeadlessTimerPeriods() { return OutstandingTimerPeriods(); }

int32_t HeadlessCloseDowns() { return State().closeDowns; }

void ResetHeadlessDesktop() { State() = Desktop(); }
