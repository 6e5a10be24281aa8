/*
 * Builds temporary texts at the end of one growing buffer and copies those worth keeping into
 * blocks of their own. Functions that produce text reserve space first, write the characters and
 * close with a zero byte that the reserved length does not count. Since a reservation may move the
 * buffer, a source inside it is remembered by offset and its address rebuilt afterwards.
 * AssignString ends the cycle by copying the text out and setting the length back.
 */
#include "core/text.h"

#include <cstring>

#include "platform/heap.h"

HANDLE StringHeap = nullptr;
StringArenaRecord StringArena = {};

namespace {

constexpr int32_t ArenaStart = 16;
constexpr int32_t ArenaHeadroom = 0x4000;
// Allocated beyond Capacity, which leaves room for the zero byte behind a text.
constexpr int32_t SpareBytes = 5;

// The offset of text if it lies inside the arena's used part, else -1.
int64_t ArenaOffsetOf(const char* text) {
    if (!text || !StringArena.Buffer) return -1;
    // The address at Length itself counts as inside, because an empty text can start there.
    if (text < StringArena.Buffer || text > StringArena.Buffer + StringArena.Length) return -1;
    return text - StringArena.Buffer;
}

}  // namespace

void InitStringArena() {
    StringHeap = HeapCreate(HEAP_NO_SERIALIZE, 4096, 0);
    StringArena.Buffer =
        static_cast<char*>(HeapAlloc(StringHeap, HEAP_NO_SERIALIZE, ArenaStart + SpareBytes));
    StringArena.Length = 0;
    StringArena.Capacity = StringArena.Buffer ? ArenaStart : 0;
}

char* ReserveArenaText(int32_t size, int32_t offset) {
    if (!StringArena.Buffer || size < 0 || offset < 0) return nullptr;
    // The offset is the current length in every call of the game; the larger of the two keeps
    // any other call inside the buffer.
    int64_t end = int64_t{offset > StringArena.Length ? offset : StringArena.Length} + size;
    // At the starting capacity of 16 an end of 11 still fits; an end of 12 grows the capacity to
    // 12 + 16384 = 16396.
    if (end >= StringArena.Capacity - 4) {
        int64_t capacity = end + ArenaHeadroom;
        if (capacity > INT32_MAX - SpareBytes) return nullptr;
        void* grown = HeapReAlloc(StringHeap, HEAP_NO_SERIALIZE, StringArena.Buffer,
                                  static_cast<size_t>(capacity + SpareBytes));
        // A failed reallocation leaves the old buffer in place, so texts already in it remain
        // readable.
        if (!grown) return nullptr;
        StringArena.Buffer = static_cast<char*>(grown);
        StringArena.Capacity = static_cast<int32_t>(capacity);
    }
    StringArena.Length = offset + size;
    return StringArena.Buffer + offset;
}

void ReleaseArenaText(int32_t n) {
    StringArena.Length = n < StringArena.Length ? StringArena.Length - n : 0;
}

char* IntToText(int32_t value, int32_t offset) {
    constexpr int32_t Room = 32;
    // The longest result, -2147483648, takes 11 characters and a zero byte. Unused room is given
    // back at the end: -42 writes 3 characters and returns 29, so the length lies on the zero
    // byte.
    char* out = ReserveArenaText(Room, offset);
    if (!out) return nullptr;
    int32_t written = 0;
    if (value == 0) {
        out[written++] = '0';
    } else {
        if (value < 0) out[written++] = '-';
        // The magnitude as unsigned covers -2147483648 as well.
        uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value)
                                       : static_cast<uint32_t>(value);
        // Digits come out lowest first and are copied in reverse; ten places suffice for a 32-bit
        // magnitude.
        char digits[10];
        int count = 0;
        while (magnitude != 0) {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        }
        while (count > 0) out[written++] = digits[--count];
    }
    out[written] = '\0';
    ReleaseArenaText(Room - written);
    return out;
}

char* RightText(const char* text, int32_t n, int32_t offset) {
    int32_t length = TextLength(text);
    int32_t count = n < 0 ? 0 : (n < length ? n : length);
    // Must be taken before the reservation, after which the old address may no longer be valid.
    int64_t inArena = ArenaOffsetOf(text);
    char* out = ReserveArenaText(count, offset);
    if (!out) return nullptr;
    if (inArena >= 0) text = StringArena.Buffer + inArena;
    // For "hello" and n = 3, count is 3 and the copy starts at index 2, giving "llo".
    if (text) std::memmove(out, text + length - count, static_cast<size_t>(count));
    out[count] = '\0';
    return out;
}

char* AppendText(const char* text) {
    if (!StringArena.Buffer) return nullptr;
    char* at = StringArena.Buffer + StringArena.Length;
    if (!text) {
        *at = '\0';
        return at;
    }
    int32_t length = TextLength(text);
    // The text may lie in the arena, which the reservation can move.
    int64_t inArena = ArenaOffsetOf(text);
    at = ReserveArenaText(length, StringArena.Length);
    if (!at) return nullptr;
    if (inArena >= 0) text = StringArena.Buffer + inArena;
    // Copies exactly the measured bytes: when the source ends at the arena's length, its own zero
    // byte is the first place overwritten.
    std::memmove(at, text, static_cast<size_t>(length));
    at[length] = '\0';
    return at;
}

int32_t TextToInt(const char* text) {
    if (!text) return 0;
    while (*text == ' ' || *text == '\t') ++text;
    bool negative = false;
    if (*text == '-') {
        negative = true;
        ++text;
    } else if (*text == '+') {
        ++text;
    }
    // Unsigned arithmetic makes overflow wrap: "4294967297" gives 1, and "-12ab" gives -12.
    uint32_t value = 0;
    while (*text >= '0' && *text <= '9') value = value * 10 + static_cast<uint32_t>(*text++ - '0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}

int32_t TextLength(const char* text) {
    return text ? static_cast<int32_t>(std::strlen(text)) : 0;
}

void AssignString(char*& variable, int32_t offset) {
    int32_t n = StringArena.Length - offset;
    // An offset beyond the current length leaves both the variable and the arena unchanged.
    if (offset < 0 || n < 0 || !StringArena.Buffer) return;
    size_t size = static_cast<size_t>(n) + SpareBytes;
    char* block = static_cast<char*>(
        variable ? HeapReAlloc(StringHeap, HEAP_NO_SERIALIZE, variable, size)
                 : HeapAlloc(StringHeap, HEAP_NO_SERIALIZE, size));
    if (block) {
        std::memcpy(block, StringArena.Buffer + offset, static_cast<size_t>(n));
        block[n] = '\0';
        variable = block;
    }
    // The space is given back even when no block was obtained.
    StringArena.Length = offset;
}

void FreeString(char* block) {
    // The caller's variable keeps the old address and must be set to null before AssignString uses
    // it again.
    if (block) HeapFree(StringHeap, HEAP_NO_SERIALIZE, block);
}

void CopyText(char* destination, const char* source, int32_t n) {
    if (!destination || n < 0) return;
    // The destination needs n + 1 bytes. A null source leaves the first n bytes as they were.
    if (source) std::memmove(destination, source, static_cast<size_t>(n));
    destination[n] = '\0';
}
