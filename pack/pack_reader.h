// The pack reader: hands out the entries of a data pack one after the other, front to back.
//
// A pack is a plain sequence of entries (unpacked size U, stored size S, S stored bytes; stored
// as they are when U equals S, else one compressed block). No index, no names: an entry is known
// by its position. One pack at a time; the entry buffer belongs to the reader.
#pragma once

#include <cstdint>

#include "core/entry_size.h"

// Opens the pack at path, closing any pack already open first. 1 on success, 0 on failure.
int32_t OpenPack(const char* path);

// The content of the next entry, valid until the next entry is read or the pack is closed;
// null at the end of the pack, when no pack is open, when memory for the entry cannot be had
// or its unpacked or stored size is over MaxEntrySize (either way the pack moves on to the
// next entry), or when the pack is damaged (a header or stored bytes cut short by the end of
// the file; every later read is null too).
uint8_t* ReadPackEntry();

// The size in bytes of the entry that ReadPackEntry last returned; 0 when there is none.
uint32_t PackEntrySize();

// 1 when the last ReadPackEntry met an entry that failed its check: a compressed block that did
// not decode to its whole unpacked size (the entry is still handed out), an entry over the
// bound (null; the next read goes on behind it), or a pack cut short (null, and so is every
// later read); else 0. A pack that simply ends is no damage, and neither is an entry passed
// over for want of memory.
int32_t PackEntryDamaged();

// Closes the pack and frees the entry buffer. Harmless when nothing is open.
void ClosePack();
