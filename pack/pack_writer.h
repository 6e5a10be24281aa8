// The packer: compressed blocks that UnpackBlock reads, and whole packs of entries.
//
// Used by the tools (paktool, the asset generator), never by the game. Blocks are chosen by the
// cost in bits of every token over a near-optimal parse; the result is deterministic.
#pragma once

#include <cstdint>
#include <vector>

// One whole compressed block of size bytes: "QZ", size, checksum, code stream, end marker.
std::vector<uint8_t> PackBlock(const uint8_t* data, uint32_t size);

// The bytes of a pack holding the entries in order: each compressed when that makes it smaller,
// else stored; every one stored with store.
std::vector<uint8_t> BuildPack(const std::vector<std::vector<uint8_t>>& entries, bool store);

// Writes BuildPack(entries, store) to the file at path, aside and renamed into place when
// whole (platform/additions/file_output.h). false when the file cannot be written (path then keeps what it held) or an entry
// is over MaxEntrySize, which the reader refuses.
bool WritePack(const char* path, const std::vector<std::vector<uint8_t>>& entries, bool store);
