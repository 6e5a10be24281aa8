/*
 * Surrounds a modal box with a disable pass and an enable pass over the calling thread's windows.
 * The first pass records what it disables in DisabledWindowList; the second works from those
 * records, so a window that was already disabled beforehand is not enabled by mistake.
 */
#include "core/message_box.h"

#include "platform/system.h"
#include "platform/window.h"

ChainNode* DisabledWindowList = nullptr;

namespace {

BOOL DisableIfUsable(HWND window, LPARAM /*context*/) {
    DWORD thread = GetCurrentThreadId();
    if (GetWindowThreadProcessId(window, nullptr) == thread && IsWindowVisible(window) &&
        IsWindowEnabled(window) && window != GetForegroundWindow()) {
        // Without a node nothing could enable the window again, so it is left enabled.
        auto* node = static_cast<DisabledWindow*>(
            AddChainNode(DisabledWindowList, sizeof(DisabledWindow)));
        if (!node) return TRUE;
        *node = {thread, window};
        EnableWindow(window, FALSE);
    }
    return TRUE;  // every window is looked at
}

}  // namespace

int32_t ShowMessageBox(const char* caption, const char* text, uint32_t flags) {
    // Disabling comes before the box and enabling after it, since MessageBoxA returns only once
    // the box is closed.
    DisableThreadWindows();
    HWND owner = FindOwnerWindow();
    int32_t result = MessageBoxA(owner, text, caption, flags);
    ReenableThreadWindows();
    return result;
}

void DisableThreadWindows() { EnumWindows(DisableIfUsable, 0); }

void ReenableThreadWindows() {
    DWORD thread = GetCurrentThreadId();
    ChainNode* node = DisabledWindowList;
    while (node) {
        // Read before the removal below, which frees this node.
        ChainNode* older = node->Next;
        auto* entry = reinterpret_cast<DisabledWindow*>(node + 1);
        if (entry->Thread == thread) {
            EnableWindow(entry->Window, TRUE);
            RemoveChainNode(DisabledWindowList, entry);
        }
        node = older;
    }
}

HWND FindOwnerWindow() {
    HWND foreground = GetForegroundWindow();
    if (!foreground) return nullptr;
    DWORD process = 0;
    GetWindowThreadProcessId(foreground, &process);
    // A foreground window of another process is not used as owner; the box then has none.
    return process == GetCurrentProcessId() ? foreground : nullptr;
}
