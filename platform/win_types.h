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

// Handles of the window system, the device contexts and the modules: opaque to the system.
using HINSTANCE = HANDLE;
using HWND = HANDLE;
using HDC = HANDLE;
using HBRUSH = HANDLE;
using HICON = HANDLE;
using HCURSOR = HANDLE;
using HMENU = HANDLE;

using UINT = uint32_t;
using ULONG = uint32_t;
// Result codes of the device interfaces: 0 or more is success, negative is failure.
using HRESULT = int32_t;

struct POINT {
    int32_t x;
    int32_t y;
};

// Right and bottom are exclusive.
struct RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Names a device kind, an interface or a property.
struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
    bool operator==(const GUID&) const = default;
};
using REFGUID = const GUID&;
using REFIID = const GUID&;

// The outer object of an aggregation; the devices take none.
struct IUnknown;
