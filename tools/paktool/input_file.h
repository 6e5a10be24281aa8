// paktool's inputs, read front to back and never past a bound: a regular file longer than the
// bound is refused from its size before anything is read; anything else (a pipe, a device) is
// read only up to the bound and one byte more, so that /dev/zero costs no more than a file of
// the bound's length.
//
// Every failure is reported on the message stream as one line "paktool: PATH: reason".
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct InputFile {
    std::string path;
    int descriptor = -1;
    bool regular = false;
    uint64_t size = 0;   // of a regular file
    uint64_t taken = 0;  // bytes read or skipped so far
    uint64_t bound = 0;
    const char* what = "";  // what the bound is for, in the message that refuses it
};

// Opens path for reading with at most bound bytes, for what (for example "a pack"). false, with
// a message, when it cannot be opened, is a folder, or is a regular file longer than the bound.
bool OpenInput(InputFile& input, const std::string& path, uint64_t bound, const char* what,
               FILE* messages);

// The size of the file at path for a regular file, 0 for anything else, looked up without
// opening it (opening a named pipe would be felt by its writer). false, with a message, as
// OpenInput.
bool InputSize(const std::string& path, uint64_t bound, const char* what, uint64_t& size,
               FILE* messages);

// Reads up to count more bytes onto the end of bytes; returns how many came. Fewer than count
// at the end of the file; the message is only for a read error or reading past the bound, which
// set failed.
uint64_t ReadInput(InputFile& input, uint64_t count, std::vector<uint8_t>& bytes, bool& failed,
                   FILE* messages);

// Moves past up to count bytes; returns how many there were, as ReadInput.
uint64_t SkipInput(InputFile& input, uint64_t count, bool& failed, FILE* messages);

// Harmless when nothing is open.
void CloseInput(InputFile& input);

// The whole file at path, of at most bound bytes. false with a message when it cannot be read
// or is longer.
bool ReadWholeInput(const std::string& path, uint64_t bound, const char* what,
                    std::vector<uint8_t>& bytes, FILE* messages);

// "8 MiB": a bound as the messages and the usage text show it.
std::string SizeText(uint64_t bytes);
