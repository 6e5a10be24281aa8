// The modal message box of the start-up: while it is up, the program's other usable top-level
// windows of the calling thread are disabled, and the foreground window (if it is ours) owns
// the box.
#pragma once

#include <cstdint>

#include "core/chain.h"
#include "platform/win_types.h"

// The windows this module disabled and must enable again, newest first; each node's payload
// is a DisabledWindow.
struct DisabledWindow {
    uint32_t Thread;  // the thread that disabled it
    HWND Window;
};
extern ChainNode* DisabledWindowList;

// Shows the box and returns the platform's button code (IDOK, IDYES, IDNO; 0 when no box could
// be shown). flags: MB_OK or MB_YESNO.
int32_t ShowMessageBox(const char* caption, const char* text, uint32_t flags);

// Disables the calling thread's visible, enabled top-level windows except the foreground one,
// and records them.
void DisableThreadWindows();

// Enables again every window that the calling thread recorded, and forgets them.
void ReenableThreadWindows();

// The foreground window if this process created it, else null.
HWND FindOwnerWindow();
