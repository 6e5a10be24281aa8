// The play backend's window, input and message boxes, until the SDL window arrives: no events,
// and no box can be shown (it answers 0, as a failed box does; the box still goes to standard
// error).
#include "platform/backend.h"

void BackendPumpEvents() {}

int32_t BackendMessageBox(const char* /*caption*/, const char* /*text*/, uint32_t /*buttons*/) {
    return 0;
}

void BackendShowWindow(const char* /*title*/, bool /*visible*/) {}

void BackendShowCursor(bool /*visible*/) {}

void BackendCaptureMouse(bool /*captured*/) {}

void BackendCloseDown() {}
