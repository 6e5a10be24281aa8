// The pack reader. Entries are read strictly front to back; the entry buffer and the staging
// buffer of a compressed entry come from AppHeap. An entry over MaxEntrySize is passed over on
// its boundary without asking for memory that no entry of the game needs; a pack cut short
// stops the reader for good rather than handing out bytes that were never read.
#include "pack/pack_reader.h"

#include <cstring>

#include "core/app_handles.h"
#include "pack/unpack.h"
#include "platform/file.h"
#include "platform/heap.h"

namespace {

HANDLE PackFile = INVALID_HANDLE_VALUE;
uint8_t* EntryBuffer = nullptr;
uint32_t EntrySize = 0;
bool PackDamaged = false;
bool EntryDamaged = false;  // the last read met damage or a block that did not decode whole

void FreeEntry() {
    if (EntryBuffer) HeapFree(AppHeap, 0, EntryBuffer);
    EntryBuffer = nullptr;
    EntrySize = 0;
}

// Reads exactly count bytes; false on a read error or the end of the file coming first.
bool ReadExactly(void* buffer, uint32_t count) {
    DWORD got = 0;
    return ReadFile(PackFile, buffer, count, &got, nullptr) && got == count;
}

// Moves past count stored bytes that have nowhere to go.
bool SkipBytes(uint32_t count) {
    uint8_t scratch[16384];
    while (count > 0) {
        const uint32_t piece = count < sizeof scratch ? count : uint32_t(sizeof scratch);
        if (!ReadExactly(scratch, piece)) return false;
        count -= piece;
    }
    return true;
}

uint8_t* Damaged() {
    PackDamaged = true;
    EntryDamaged = true;
    return nullptr;
}

}  // namespace

int32_t OpenPack(const char* path) {
    ClosePack();
    if (!path) return 0;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    PackFile = file;
    return 1;
}

uint8_t* ReadPackEntry() {
    EntryDamaged = false;
    if (PackFile == INVALID_HANDLE_VALUE || PackDamaged) return nullptr;
    uint8_t header[8];
    DWORD got = 0;
    if (!ReadFile(PackFile, header, sizeof header, &got, nullptr)) return Damaged();
    if (got == 0) return nullptr;  // the end of the pack; the last entry stays valid
    if (got != sizeof header) return Damaged();
    uint32_t unpacked, stored;
    std::memcpy(&unpacked, header, 4);
    std::memcpy(&stored, header + 4, 4);

    FreeEntry();
    // No entry of ours comes near the bound: a bigger one is damage, refused before anything
    // is allocated for it (the stored size too, which a block never needs beyond its content).
    // Its header still tells where the next entry begins, so only this one is lost.
    if (unpacked > MaxEntrySize || stored > MaxEntrySize) {
        if (!SkipBytes(stored)) return Damaged();
        EntryDamaged = true;
        return nullptr;
    }
    // Bytes that a damaged block leaves unwritten read as zero, not as whatever the heap held.
    const DWORD flags = unpacked == stored ? 0 : HEAP_ZERO_MEMORY;
    uint8_t* entry = static_cast<uint8_t*>(HeapAlloc(AppHeap, flags, unpacked));
    if (!entry) return SkipBytes(stored) ? nullptr : Damaged();

    if (unpacked == stored) {
        // A stored entry: its bytes are the content, whatever they begin with.
        if (!ReadExactly(entry, stored)) {
            HeapFree(AppHeap, 0, entry);
            return Damaged();
        }
    } else {
        uint8_t* staging = static_cast<uint8_t*>(HeapAlloc(AppHeap, 0, stored));
        if (!staging) {
            HeapFree(AppHeap, 0, entry);
            return SkipBytes(stored) ? nullptr : Damaged();
        }
        if (!ReadExactly(staging, stored)) {
            HeapFree(AppHeap, 0, staging);
            HeapFree(AppHeap, 0, entry);
            return Damaged();
        }
        // The entry is handed out whatever the block reports, as the game has always had it.
        EntryDamaged = UnpackBlock(staging, stored, entry, unpacked) != unpacked;
        HeapFree(AppHeap, 0, staging);
    }
    EntryBuffer = entry;
    EntrySize = unpacked;
    return entry;
}

uint32_t PackEntrySize() { return EntryBuffer ? EntrySize : 0; }

int32_t PackEntryDamaged() { return EntryDamaged ? 1 : 0; }

void ClosePack() {
    if (PackFile != INVALID_HANDLE_VALUE) CloseHandle(PackFile);
    PackFile = INVALID_HANDLE_VALUE;
    PackDamaged = false;
    EntryDamaged = false;
    FreeEntry();
}
