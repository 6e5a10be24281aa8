// Message boxes in the headless backend: answered at once from the set answer and recorded.
#include "platform/backend.h"
#include "platform/headless/backend.h"
#include "platform/headless/headless.h"
#include "platform/window.h"

namespace {

bool AnswerYes = true;

std::vector<HeadlessMessageBox>& Shown() {
    static std::vector<HeadlessMessageBox> shown;
    return shown;
}

}  // namespace

int32_t BackendMessageBox(const char* caption, const char* text, uint32_t buttons) {
    int32_t answer = buttons == MB_YESNO ? (AnswerYes ? IDYES : IDNO) : IDOK;
    Shown().push_back({caption, text, buttons, answer});
    return answer;
}

void HeadlessSetMessageBoxAnswer(bool yes) { AnswerYes = yes; }

const std::vector<HeadlessMessageBox>& HeadlessMessageBoxes() { return Shown(); }

void ResetHeadlessMessageBoxes() {
    AnswerYes = true;
    Shown().clear();
}
