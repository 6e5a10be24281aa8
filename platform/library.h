// Loading a named library and finding a named entry point in it. The libraries are our own
// built-in services, answering to the names that the system asks for; a backend can make one
// unavailable (see platform/backend.h), and then loading it fails as a missing library does.
#pragma once

#include "platform/win_types.h"

using HMODULE = HANDLE;
using FARPROC = void (*)();

// The library of that name (case does not matter), or null when there is none or the backend
// does not offer it.
HMODULE LoadLibraryA(const char* fileName);

// The entry point of that name in the library, or null.
FARPROC GetProcAddress(HMODULE module, const char* procName);

// Gives the library back. FALSE for a null or unknown module.
BOOL FreeLibrary(HMODULE module);
