// Message boxes in the headless backend: answered at once from the set answer, or closed by a
// close request of the desktop, and recorded.
#include "platform/backend.h"
#include "platform/headless/backend.h"
#include "platform/headless/headless.h"
#include "platform/soft/window/window_system.h"
#include "platform/window.h"

namespace {

bool AnswerYes = true;
bool Closed = false;

std::vector<HeadlessMessageBox>& Shown() {
    static std::vector<HeadlessMessageBox> shown;
    return shown;
}

}  // namespace

int32_t BackendMessageBox(const char* caption, const char* text, uint32_t buttons) {
    int32_t answer = buttons == MB_YESNO ? (AnswerYes && !Closed ? IDYES : IDNO) : IDOK;
    if (Closed) DeliverCloseRequest();
    Shown().push_back({caption, text, buttons, answer});
    return answer;
}

void HeadlessSetMessageBoxAnswer(bool yes) { AnswerYes = yes; }

void HeadlessSetMessageBoxClosed(bool closed) { Closed = closed; }

const std::vector<HeadlessMessageBox>& HeadlessMessageBoxes() { return Shown(); }

void ResetHeadlessMessageBoxes() {
    AnswerYes = true;
    Closed = false;
    Shown().clear();
}
