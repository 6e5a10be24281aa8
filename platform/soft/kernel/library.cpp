// The built-in libraries: a fixed table of names and entry points. A library is offered when
// the backend offers the service behind it.
#include "platform/library.h"

#include <cstring>
#include <strings.h>

#include "platform/backend.h"
#include "platform/ddraw.h"
#include "platform/dinput.h"
#include "platform/dsound.h"

namespace {

// Resolves library and function names from constant tables; nothing is loaded. The handle that
// LoadLibraryA returns is the address of a table entry, and GetProcAddress and FreeLibrary accept
// it only after AsLibrary finds it there. FreeLibrary releases nothing, so entry points stay
// usable after it.
struct EntryPoint {
    const char* name;
    // Held as a general function pointer; the caller must cast it back to the function's real type
    // before calling.
    FARPROC address;
};

struct Library {
    const char* fileName;
    const char* service;  // what the backend must offer
    const EntryPoint* entries;
    // Must equal the length of entries, as GetProcAddress reads that many.
    int entryCount;
};

const EntryPoint DisplayEntries[] = {
    {"DirectDrawCreateEx", reinterpret_cast<FARPROC>(&DirectDrawCreateEx)},
};
const EntryPoint SoundEntries[] = {
    {"DirectSoundCreate", reinterpret_cast<FARPROC>(&DirectSoundCreate)},
};
const EntryPoint InputEntries[] = {
    {"DirectInputCreateEx", reinterpret_cast<FARPROC>(&DirectInputCreateEx)},
};

const Library Libraries[] = {
    {"DDRAW.DLL", "display", DisplayEntries, 1},
    {"DSOUND.DLL", "sound", SoundEntries, 1},
    {"DINPUT.DLL", "input", InputEntries, 1},
};

const Library* AsLibrary(HMODULE module) {
    // Compares addresses without reading through the handle, so null or a foreign value just gives
    // null.
    for (const Library& library : Libraries)
        if (module == &library) return &library;
    return nullptr;
}

}  // namespace

HMODULE LoadLibraryA(const char* fileName) {
    if (!fileName) return nullptr;
    for (const Library& library : Libraries) {
        // Case is ignored but the whole name must match: "ddraw.dll" is found, "ddraw" is not.
        if (strcasecmp(fileName, library.fileName) == 0)
            return BackendHasService(library.service)
                       ? const_cast<Library*>(&library)
                       : nullptr;
    }
    return nullptr;
}

FARPROC GetProcAddress(HMODULE module, const char* procName) {
    const Library* library = AsLibrary(module);
    if (!library || !procName) return nullptr;
    for (int i = 0; i < library->entryCount; ++i)
        if (strcmp(procName, library->entries[i].name) == 0) return library->entries[i].address;
    return nullptr;
}

BOOL FreeLibrary(HMODULE module) { return AsLibrary(module) ? TRUE : FALSE; }
