// System services. The timer resolution is only counted: nothing here sleeps, so a finer
// resolution changes nothing, but the requests must still pair up.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/backend.h"
#include "platform/soft/kernel/system_services.h"
#include "platform/system.h"

namespace {

char ProgramModule;  // its address is the program's module handle

std::map<UINT, int32_t>& TimerPeriods() {
    static std::map<UINT, int32_t> periods;
    return periods;
}

}  // namespace

HMODULE GetModuleHandleA(const char* moduleName) { return moduleName ? nullptr : &ProgramModule; }

void ExitProcess(UINT exitCode) {
    // The audio output stops pulling from the mixer before anything is torn down.
    BackendCloseAudio();
    bool written = BackendCloseDown();
    std::fflush(nullptr);
    // Decided here, before exit: the status cannot change once exit has begun.
    std::exit(exitCode == 0 && !written ? 1 : static_cast<int>(exitCode));
}

DWORD GetCurrentThreadId() {
#ifdef __EMSCRIPTEN__
    return 1;  // the browser's and node's programs have the one thread
#else
    return static_cast<DWORD>(syscall(SYS_gettid));
#endif
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

void InitCommonControls() {}

MMRESULT timeBeginPeriod(UINT period) {
    if (period == 0) return TIMERR_NOCANDO;
    ++TimerPeriods()[period];
    return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT period) {
    auto found = TimerPeriods().find(period);
    if (found == TimerPeriods().end()) return TIMERR_NOCANDO;
    if (--found->second == 0) TimerPeriods().erase(found);
    return TIMERR_NOERROR;
}

int32_t OutstandingTimerPeriods() {
    int32_t total = 0;
    for (const auto& [period, count] : TimerPeriods()) total += count;
    return total;
}

void ResetSystemServices() { TimerPeriods().clear(); }
