// The real clocks of the web backend, both from the page's monotonic clock (performance.now()).
#include <emscripten.h>

#include "platform/clock.h"
#include "platform/web/web.h"

double NowMs() { return emscripten_get_now(); }

DWORD GetTickCount() { return static_cast<DWORD>(static_cast<int64_t>(NowMs())); }

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) return FALSE;
    frequency->QuadPart = 1000000000;
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) return FALSE;
    count->QuadPart = static_cast<int64_t>(NowMs() * 1000000.0);
    return TRUE;
}
