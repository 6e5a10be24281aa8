// The handful of plain types and values that the system's calls into the platform use:
// 32-bit flags and counts, opaque handles and the 64-bit counter value.
#pragma once

#include <cstdint>

using BOOL = int32_t;
using DWORD = uint32_t;
using HANDLE = void*;

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

struct LARGE_INTEGER {
    int64_t QuadPart;
};

// The result of a failed CreateFileA.
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

// Signed 32-bit values and handles of the window system and the graphics interface. The handles
// are opaque; the platform checks every handle it is given against what it handed out.
using LONG = int32_t;
using HWND = HANDLE;
using HDC = HANDLE;
using COLORREF = DWORD;

struct RECT {
    LONG left;
    LONG top;
    LONG right;   // exclusive
    LONG bottom;  // exclusive
};

struct POINT {
    LONG x;
    LONG y;
};

// The program's module, the resources of a window class, and unsigned 32-bit values.
using HINSTANCE = HANDLE;
using HBRUSH = HANDLE;
using HICON = HANDLE;
using HCURSOR = HANDLE;
using HMENU = HANDLE;
using UINT = uint32_t;
