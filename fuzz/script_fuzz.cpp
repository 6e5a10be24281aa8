// Fuzz target: the headless runner's script parser on any bytes, as --script reads a file and as
// the autopilot adds lines to a script in play. Checks what the parser promises: a NUL byte is
// never taken, a refused script names a line that is there and leaves the script in play as it
// was, and a script taken once is taken again when added. Then the events due at the start are
// delivered, the way a desktop's would be.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/headless/headless.h"

namespace {

void Check(bool holds) {
    if (!holds) std::abort();
}

// The number N of an error "line N: ...", or 0 when it has no such form.
size_t ErrorLine(const std::string& error) {
    if (error.rfind("line ", 0) != 0) return 0;
    size_t line = 0, at = 5;
    for (; at < error.size() && error[at] >= '0' && error[at] <= '9'; ++at)
        line = line * 10 + static_cast<size_t>(error[at] - '0');
    return error.compare(at, 2, ": ") == 0 ? line : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    HeadlessReset();
    Check(HeadlessSetInputScript("1 keydown 1\n", nullptr));

    std::string error;
    bool taken = HeadlessSetInputScript(text, &error);
    if (text.find('\0') != std::string_view::npos) Check(!taken);
    if (!taken) {
        size_t lines = 1;
        for (char c : text) lines += c == '\n';
        size_t line = ErrorLine(error);
        Check(line >= 1 && line <= lines);
        Check(HeadlessPendingInputEvents() == 1);
        std::string again;
        Check(!HeadlessAddInputEvents(text, &again) && again == error);
        Check(HeadlessPendingInputEvents() == 1);
        return 0;
    }
    int32_t events = HeadlessPendingInputEvents();
    Check(HeadlessAddInputEvents(text, nullptr));
    Check(HeadlessPendingInputEvents() == 2 * events);
    BackendPumpEvents();
    Check(HeadlessPendingInputEvents() <= 2 * events);
    return 0;
}
