// Sequential reading of files by name: open an existing file, read it front to back, close.
// Only reading is offered; the system writes no files.
#pragma once

#include "platform/win_types.h"

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD FILE_SHARE_READ = 0x00000001;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000;

// Opens an existing regular file for reading (GENERIC_READ with OPEN_EXISTING; any other access
// or disposition is refused). Never waits: a FIFO, a directory or a device is refused at once.
// INVALID_HANDLE_VALUE on failure.
HANDLE CreateFileA(const char* fileName, DWORD desiredAccess, DWORD shareMode,
                   void* securityAttributes, DWORD creationDisposition, DWORD flagsAndAttributes,
                   HANDLE templateFile);

// Reads up to count bytes; *bytesRead receives how many arrived (0 at the end of the file).
// FALSE on a read error or a handle that is not an open file.
BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* bytesRead, void* overlapped);

// Closes a file opened by CreateFileA. FALSE for anything else.
BOOL CloseHandle(HANDLE object);
