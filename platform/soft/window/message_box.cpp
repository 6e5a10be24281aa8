// Message boxes: the backend shows them; every box also goes to standard error, so that a run
// without a desktop still tells what it asked and what the answer was. A close request that
// came while the box was up is handled as the box ends.
#include <cstdio>
#include <string>

#include "platform/backend.h"
#include "platform/soft/kernel/latin1.h"
#include "platform/soft/kernel/shown_text.h"
#include "platform/soft/window/window_system.h"
#include "platform/window.h"

namespace {

constexpr UINT ButtonMask = 0x0000000F;

// Quotes and backslashes escaped, control characters as \n, \t or \xNN: one box, one line.
std::string Shown(const std::string& text) { return ShownText(text, QuotesEscaped | NewlinesNamed); }

}  // namespace

int32_t MessageBoxA(HWND /*owner*/, const char* text, const char* caption, UINT type) {
    std::string captionText = Latin1ToUtf8(caption ? caption : "Error");
    std::string bodyText = Latin1ToUtf8(text);
    UINT buttons = type & ButtonMask;
    int32_t answer = buttons == MB_OK || buttons == MB_YESNO
                         ? BackendMessageBox(captionText.c_str(), bodyText.c_str(), buttons)
                         : 0;
    std::fprintf(stderr, "message box: \"%s\" \"%s\" -> %d\n", Shown(captionText).c_str(),
                 Shown(bodyText).c_str(), answer);
    std::fflush(stderr);
    // A close request that came while the box was up is the program's to handle as the box
    // ends, before its caller goes on.
    DispatchQueuedCloseRequests();
    return answer;
}
