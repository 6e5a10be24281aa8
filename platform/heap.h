// Private heaps: growable pools of blocks that can be released all at once.
//
// A heap created with a maximum size refuses any allocation that would take the bytes it hands
// out beyond that size; 0 means no maximum. The initial size is only a hint. Without
// HEAP_NO_SERIALIZE a heap may be used from several threads.
#pragma once

#include <cstddef>

#include "platform/win_types.h"

constexpr DWORD HEAP_NO_SERIALIZE = 0x00000001;
constexpr DWORD HEAP_ZERO_MEMORY = 0x00000008;

// A new heap, or null when none can be had.
HANDLE HeapCreate(DWORD options, size_t initialSize, size_t maximumSize);

// Releases the heap and every block still allocated from it. FALSE for a null heap.
BOOL HeapDestroy(HANDLE heap);

// A block of size bytes, zero-filled with HEAP_ZERO_MEMORY; null when the heap cannot supply it.
void* HeapAlloc(HANDLE heap, DWORD flags, size_t size);

// Resizes a block, keeping its contents; with HEAP_ZERO_MEMORY a grown block's added part is
// zero-filled. The block may move. On failure the result is null and the old block stays valid.
void* HeapReAlloc(HANDLE heap, DWORD flags, void* block, size_t size);

// Returns a block to its heap. FALSE for a null heap or block.
BOOL HeapFree(HANDLE heap, DWORD flags, void* block);

// The size of a block as last allocated or resized; (size_t)-1 for a null heap or block.
size_t HeapSize(HANDLE heap, DWORD flags, const void* block);
