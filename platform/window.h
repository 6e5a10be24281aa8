// The window system: window classes, top-level windows, the thread's message queue with the
// window procedure, activation, the cursor, window enumeration and message boxes.
//
// Windows have no pixels of their own here: everything the program shows goes through the
// display device, so a window is a title, a size, a few flags and a procedure. Only top-level
// windows exist. The backend's events (focus, keys, mouse buttons, the desktop's close request)
// arrive in the queue in the order they happened; paint requests come after them. Used from
// the program's thread; a window created on another thread keeps that thread as its owner.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

using ATOM = uint16_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
using WNDENUMPROC = BOOL (*)(HWND window, LPARAM lParam);

// Class styles.
constexpr UINT CS_DBLCLKS = 0x0008;  // a second click in time and place is a double click

// Window styles.
constexpr DWORD WS_POPUP = 0x80000000;

// Messages.
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;

// Low word of the WM_ACTIVATE word parameter.
constexpr UINT WA_INACTIVE = 0;
constexpr UINT WA_ACTIVE = 1;

// Word parameter of the mouse-button messages: the buttons held.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_MBUTTON = 0x0010;

// Virtual keys, the word parameter of the key messages.
constexpr WPARAM VK_TAB = 0x09;
constexpr WPARAM VK_MENU = 0x12;  // either Alt key

// PeekMessageA.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// ShowWindow.
constexpr int32_t SW_HIDE = 0;
constexpr int32_t SW_SHOWNORMAL = 1;
constexpr int32_t SW_SHOWMAXIMIZED = 3;
constexpr int32_t SW_SHOW = 5;

// Message boxes: the button sets and the answers.
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_YESNO = 0x00000004;
constexpr int32_t IDOK = 1;
constexpr int32_t IDYES = 6;
constexpr int32_t IDNO = 7;

constexpr uint16_t LOWORD(uintptr_t value) { return static_cast<uint16_t>(value & 0xFFFF); }
constexpr uint16_t HIWORD(uintptr_t value) { return static_cast<uint16_t>((value >> 16) & 0xFFFF); }

// A resource named by number instead of by text.
inline const char* MAKEINTRESOURCEA(uint16_t number) {
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(number));
}

struct WNDCLASSEXA {
    UINT cbSize;  // sizeof(WNDCLASSEXA)
    UINT style;
    WNDPROC lpfnWndProc;
    int32_t cbClsExtra;  // extra bytes are not offered: 0
    int32_t cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
    HICON hIconSm;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;  // tick count when the message was queued
    POINT pt;    // cursor position then
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;  // non-zero when the background was not erased by WM_ERASEBKGND
    RECT rcPaint;
};

// Registers a window class under its name (case does not matter). 0 when the record is
// incomplete (size, procedure, name), asks for extra bytes, or the name is taken.
ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);

// The program's icons: it has no icon resources, so always null.
HICON LoadIconA(HINSTANCE instance, const char* iconName);

// A hidden (or, with WS_VISIBLE, shown) top-level window of a registered class, owned by the
// calling thread. Null for an unknown class or when a parent is given.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                     int32_t x, int32_t y, int32_t width, int32_t height, HWND parent, HMENU menu,
                     HINSTANCE instance, void* param);

// Shows (SW_SHOW, SW_SHOWNORMAL, SW_SHOWMAXIMIZED: the window becomes the active one) or hides
// (SW_HIDE) a window. Non-zero when it was visible before.
BOOL ShowWindow(HWND window, int32_t command);

// Sets position and size; with repaint, a visible window is painted again. FALSE for a
// window that does not exist.
BOOL MoveWindow(HWND window, int32_t x, int32_t y, int32_t width, int32_t height, BOOL repaint);

// Sets the title. FALSE for a window that does not exist.
BOOL SetWindowTextA(HWND window, const char* text);

// Takes the next message of the calling thread's windows (window null: any of them) whose
// number lies in min..max (both 0: any), removing it with PM_REMOVE. Queued events come first,
// then WM_PAINT for a window that needs painting (left in place until the window is painted).
// FALSE when there is none.
BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);

// Key messages would give character messages; the program reads no text, so none are made.
// Non-zero for key messages, as they count as translated.
BOOL TranslateMessage(const MSG* message);

// Hands the message to its window's procedure and answers its result (0 for no window).
LRESULT DispatchMessageA(const MSG* message);

// The default handling: WM_CLOSE destroys the window, WM_PAINT paints it (nothing is drawn),
// WM_ERASEBKGND answers 1 when the class has a background brush; everything else answers 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Starts painting: erases the background through WM_ERASEBKGND if it is due and marks the
// window painted. The context is null: a window has no pixels of its own.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);

// Ends painting. FALSE for a window that does not exist.
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// Raises (show) or lowers the cursor's display count; the cursor shows while the count is 0 or
// more. The new count.
int32_t ShowCursor(BOOL show);

// Keeps the cursor inside a rectangle; null lifts the confinement and ends any mouse capture
// of the input devices until the mouse is acquired again. Always TRUE.
BOOL ClipCursor(const RECT* rect);

// The active window while the program is in the foreground; null while it is in the background
// or no window of it is active.
HWND GetForegroundWindow();

// Calls the callback for each top-level window in the order they were created, until it answers
// FALSE. FALSE when the callback stopped the walk.
BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam);

// The identifier of the thread that created the window, and in *processId (when not null) its
// process. 0 for a window that does not exist.
DWORD GetWindowThreadProcessId(HWND window, DWORD* processId);

BOOL IsWindowVisible(HWND window);
BOOL IsWindowEnabled(HWND window);

// Enables or disables the window; a disabled window gets no key or mouse messages. Non-zero
// when it was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);

// A modal box with the caption and the text (Latin-1) and the buttons of MB_OK or MB_YESNO;
// returns IDOK, IDYES or IDNO, or 0 when no box can be shown (also for other button sets).
// Every box is written to standard error as: message box: "CAPTION" "TEXT" -> CODE
int32_t MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);
