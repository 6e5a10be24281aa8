// The bound on what one entry of the pack may cost, shared by the pack reader and the loaders
// that turn entries into sprites and sounds.
#pragma once

#include <cstdint>

// The largest unpacked size an entry may have: more than five times the game's largest entry
// (1.4 MB). A bigger one is taken as damage, so that no pack of a few bytes can ask for
// gigabytes; the same holds for the stored size. The loaders hold the pixels and samples they
// make to the same bound, so a pack whose every entry is at the bound costs a few hundred MB.
constexpr uint32_t MaxEntrySize = 8u << 20;
