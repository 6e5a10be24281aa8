// paktool's walk through a pack: one entry at a time, front to back, read and decoded, so that
// only one entry is ever in memory.
//
// The walk has bounds of its own besides the entry's MaxEntrySize, so that no file, however
// made, costs more than a few hundred megabytes or a few seconds: the pack file may be at most
// MaxPackBytes long and hold at most MaxPackEntries entries, and its entries may unpack to at
// most MaxPackBytes in all. An entry over MaxEntrySize is damaged and passed over unread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/paktool/input_file.h"

constexpr uint64_t MaxPackBytes = 256u << 20;
constexpr uint32_t MaxPackEntries = 1024;

struct PackEntry {
    uint32_t index = 0;  // from 1
    uint32_t unpacked = 0;
    uint32_t stored = 0;
    bool compressed = false;
    bool hasChecksum = false;
    std::vector<uint8_t> content;  // what the entry holds, when it is sound
    std::string problem;           // what is wrong with it; empty when it is sound
};

struct PackWalk {
    InputFile input;
    uint32_t entries = 0;  // read so far
    uint64_t unpacked = 0;  // their unpacked sizes in all
};

// Opens the pack at path. false, with a message, when it cannot be read or is too long.
bool OpenPackWalk(PackWalk& walk, const std::string& path, FILE* messages);

enum class WalkStep {
    Entry,    // the next entry, sound or with its problem
    End,      // the end of the pack, on an entry boundary
    Stopped,  // the pack cannot be read on: cut short, a read error, or over a bound
};

// Reads and decodes the next entry. Stopped comes with a message naming the pack and the entry;
// an entry's own problem is left to the caller to report.
WalkStep NextPackEntry(PackWalk& walk, PackEntry& entry, FILE* messages);

void ClosePackWalk(PackWalk& walk);
