// System services: the program's module, process exit, thread and process identifiers, the
// common controls and the timer resolution.
#pragma once

#include "platform/library.h"
#include "platform/win_types.h"

using MMRESULT = UINT;
constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;

// With no name, the handle of the program itself (never null); a named module is not found.
HMODULE GetModuleHandleA(const char* moduleName);

// Ends the process with the exit code, after the backend has closed its window, audio and mouse
// capture and written out what it still holds; with 1 in place of 0 when some of that could not
// be written.
[[noreturn]] void ExitProcess(UINT exitCode);

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();

// Nothing to set up: the program uses no common controls beyond the message box.
void InitCommonControls();

// Asks for a timer resolution of period milliseconds until the matching timeEndPeriod.
// TIMERR_NOCANDO for a period of 0.
MMRESULT timeBeginPeriod(UINT period);

// Gives back one timeBeginPeriod of that period. TIMERR_NOCANDO when none is outstanding.
MMRESULT timeEndPeriod(UINT period);
