// The real clocks of the play and web backends, derived from their monotonic nanoseconds.
#include "platform/backend.h"
#include "platform/clock.h"

DWORD GetTickCount() { return static_cast<DWORD>(BackendMonotonicNanoseconds() / 1000000); }

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) return FALSE;
    frequency->QuadPart = 1000000000;
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) return FALSE;
    count->QuadPart = BackendMonotonicNanoseconds();
    return TRUE;
}
