// Private heaps on top of the C allocator. Each block carries a small header that links it
// into its heap, so that destroying the heap can release every block still allocated. An
// observer, for tests, hears of every block asked for.
#include "platform/heap.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/soft/kernel/system_services.h"

namespace {

// Puts a header in front of each block's user bytes and finds it again by stepping back from the
// user's pointer. HeapAlloc, HeapReAlloc and HeapFree keep the heap's linked list and its byte
// count in step while a HeapGuard is held; HeapDestroy walks that list to free what remains. The
// observer is called before the lock is taken and before the size is checked, so it also hears of
// requests that then fail.
struct Heap;

HeapObserver Observer = nullptr;

struct BlockHeader {
    // Written by Link; HeapReAlloc and HeapFree compare it to refuse a block that belongs to
    // another heap.
    Heap* owner;
    BlockHeader* next;
    BlockHeader* prev;
    size_t size;
};
// Keeps the user's bytes aligned as the C allocator aligns them.
static_assert(sizeof(BlockHeader) % alignof(std::max_align_t) == 0);

struct Heap {
    DWORD options;
    size_t maximumSize;  // 0: no maximum
    // The sum of the sizes asked for; headers are not counted against the maximum.
    size_t bytesInUse;
    BlockHeader* blocks;
    std::mutex lock;
};

// Takes the heap's lock unless the heap or the call asks for no serialisation.
class HeapGuard {
public:
    // The flag counts from either side, the heap's options or this call's flags. A null heap_
    // records that no lock was taken, so the destructor releases none.
    HeapGuard(Heap* heap, DWORD flags)
        : heap_(((heap->options | flags) & HEAP_NO_SERIALIZE) ? nullptr : heap) {
        if (heap_) heap_->lock.lock();
    }
    ~HeapGuard() {
        if (heap_) heap_->lock.unlock();
    }
    // A copy would unlock the same mutex a second time.
    HeapGuard(const HeapGuard&) = delete;
    HeapGuard& operator=(const HeapGuard&) = delete;

private:
    Heap* heap_;
};

// Valid only for a pointer that UserBytes gave out; the header is the BlockHeader just before it.
BlockHeader* HeaderOf(const void* block) {
    return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(block))) - 1;
}

void* UserBytes(BlockHeader* header) { return header + 1; }

// Subtracts instead of adding, so that large sizes cannot wrap round. With a maximum of 100, 80 in
// use and an old block of 30, the others hold 50: a new size of 50 fits, 51 does not. A fresh
// allocation passes 0 as the old size.
bool Fits(const Heap* heap, size_t oldSize, size_t newSize) {
    if (newSize > SIZE_MAX - sizeof(BlockHeader)) return false;
    if (heap->maximumSize == 0) return true;
    size_t others = heap->bytesInUse - oldSize;
    return newSize <= heap->maximumSize && others <= heap->maximumSize - newSize;
}

void Link(Heap* heap, BlockHeader* header) {
    header->owner = heap;
    header->prev = nullptr;
    header->next = heap->blocks;
    if (heap->blocks) heap->blocks->prev = header;
    heap->blocks = header;
}

// A block without a predecessor is the head, so the heap's own pointer moves on instead.
void Unlink(Heap* heap, BlockHeader* header) {
    if (header->prev)
        header->prev->next = header->next;
    else
        heap->blocks = header->next;
    if (header->next) header->next->prev = header->prev;
}

}  // namespace

void SetHeapObserver(HeapObserver observer) { Observer = observer; }

HANDLE HeapCreate(DWORD options, size_t /*initialSize*/, size_t maximumSize) {
    Heap* heap = new (std::nothrow) Heap{};
    if (!heap) return nullptr;
    heap->options = options;
    heap->maximumSize = maximumSize;
    return heap;
}

// Takes no lock, and the mutex goes with the heap: no other call may be using the heap by now.
// Blocks still allocated become invalid.
BOOL HeapDestroy(HANDLE handle) {
    Heap* heap = static_cast<Heap*>(handle);
    if (!heap) return FALSE;
    BlockHeader* header = heap->blocks;
    while (header) {
        // Read before the free, since the link lies inside the block being released.
        BlockHeader* next = header->next;
        std::free(header);
        header = next;
    }
    delete heap;
    return TRUE;
}

void* HeapAlloc(HANDLE handle, DWORD flags, size_t size) {
    Heap* heap = static_cast<Heap*>(handle);
    if (!heap) return nullptr;
    // Return address 0 is the place that called HeapAlloc; taken inside a helper it could name
    // this function instead.
    if (Observer) Observer(handle, size, __builtin_return_address(0));
    HeapGuard guard(heap, flags);
    if (!Fits(heap, 0, size)) return nullptr;
    // A size of 0 still allocates the header, so success gives a non-null pointer.
    void* raw = (flags & HEAP_ZERO_MEMORY) ? std::calloc(1, sizeof(BlockHeader) + size)
                                           : std::malloc(sizeof(BlockHeader) + size);
    if (!raw) return nullptr;
    BlockHeader* header = static_cast<BlockHeader*>(raw);
    header->size = size;
    Link(heap, header);
    heap->bytesInUse += size;
    return UserBytes(header);
}

void* HeapReAlloc(HANDLE handle, DWORD flags, void* block, size_t size) {
    Heap* heap = static_cast<Heap*>(handle);
    if (!heap || !block) return nullptr;
    if (Observer) Observer(handle, size, __builtin_return_address(0));
    HeapGuard guard(heap, flags);
    BlockHeader* header = HeaderOf(block);
    if (header->owner != heap) return nullptr;
    size_t oldSize = header->size;
    if (!Fits(heap, oldSize, size)) return nullptr;
    // Unlinked while realloc may move it; linked again whatever the outcome.
    Unlink(heap, header);
    BlockHeader* moved = static_cast<BlockHeader*>(std::realloc(header, sizeof(BlockHeader) + size));
    if (!moved) {
        // A failed realloc leaves the old block as it was, so it goes back in the list with its
        // size and the byte count unchanged.
        Link(heap, header);
        return nullptr;
    }
    Link(heap, moved);
    moved->size = size;
    heap->bytesInUse = heap->bytesInUse - oldSize + size;
    // Only the growth is cleared: from 16 to 24 bytes, bytes 16 to 23.
    if ((flags & HEAP_ZERO_MEMORY) && size > oldSize)
        std::memset(static_cast<char*>(UserBytes(moved)) + oldSize, 0, size - oldSize);
    return UserBytes(moved);
}

BOOL HeapFree(HANDLE handle, DWORD flags, void* block) {
    Heap* heap = static_cast<Heap*>(handle);
    if (!heap || !block) return FALSE;
    HeapGuard guard(heap, flags);
    BlockHeader* header = HeaderOf(block);
    if (header->owner != heap) return FALSE;
    Unlink(heap, header);
    heap->bytesInUse -= header->size;
    std::free(header);
    return TRUE;
}

size_t HeapSize(HANDLE handle, DWORD flags, const void* block) {
    Heap* heap = static_cast<Heap*>(handle);
    // Failure is the largest size_t, because 0 is a possible size of a block.
    if (!heap || !block) return static_cast<size_t>(-1);
    HeapGuard guard(heap, flags);
    return HeaderOf(block)->size;
}
