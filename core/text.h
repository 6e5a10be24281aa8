// Temporary texts and number text.
//
// Every text operation writes its result into one shared, growable scratch buffer, the arena,
// at the offset it is given (always the arena's current length), and leaves the length right
// behind the result; the result's zero byte lies at the length. A caller notes the length L
// before a text expression, reads the result at L, and gives the space back by setting the
// length to L again. Only a text kept in a string variable gets a block of its own. The arena
// moves when it grows, so an address inside it is valid only until the next reservation; texts
// in it are kept by their offsets. Single thread only: StringHeap is unsynchronised.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

struct StringArenaRecord {
    char* Buffer;      // always 5 bytes larger than Capacity
    int32_t Length;    // bytes in use, from the buffer's start
    int32_t Capacity;
};

// The heap of the arena and of string variables; null until InitStringArena.
extern HANDLE StringHeap;
extern StringArenaRecord StringArena;

// Creates StringHeap and an empty arena of capacity 16.
void InitStringArena();

// Makes room for size bytes at offset (growing the arena by size + 16384 when it is short),
// sets the length to offset + size, and returns the address of offset. Null, with the arena
// unchanged, when it cannot grow.
char* ReserveArenaText(int32_t size, int32_t offset);

// Gives the last n bytes of the arena back (never below length 0).
void ReleaseArenaText(int32_t n);

// The decimal text of value at offset: digits, a leading minus sign when negative.
char* IntToText(int32_t value, int32_t offset);

// The last n characters of text at offset (the whole text when shorter; none for n <= 0 or a
// null text). The source may itself lie in the arena.
char* RightText(const char* text, int32_t n, int32_t offset);

// Appends text with its zero byte at the current length; a null text only writes the zero byte.
// Returns where the text was put.
char* AppendText(const char* text);

// The value of a decimal text: leading blanks and tabs skipped, one optional sign, then digits
// up to the first other character, modulo 2^32. 0 for a null text.
int32_t TextToInt(const char* text);

// Bytes before the zero byte; 0 for a null text.
int32_t TextLength(const char* text);

// Moves the temporary text from offset to the current length into the string variable (a block
// of the text's length plus 5) and gives its arena space back. When no block can be had the
// variable keeps its old text.
void AssignString(char*& variable, int32_t offset);

// Frees a string variable's block; nothing for null.
void FreeString(char* block);

// Copies n bytes and writes a zero byte behind them.
void CopyText(char* destination, const char* source, int32_t n);
