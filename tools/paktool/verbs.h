// paktool's commands: list, verify, extract and create. Each writes what it shows to out and
// one line per problem to messages, and returns paktool's exit status.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

constexpr int ExitOk = 0;
constexpr int ExitBadPack = 1;  // a bad or damaged pack, or a file that cannot be read or written
constexpr int ExitUsage = 2;

// One line per entry: index, sizes, stored or compressed, what it holds, its checksum.
int ListPack(const std::string& pack, FILE* out, FILE* messages);

// Reads and decodes every entry and tests its checksum; says so on out when all are sound.
int VerifyPack(const std::string& pack, FILE* out, FILE* messages);

// Writes every sound entry into folder (made when missing) as NN.bmp, NN.wav or NN.bin. A
// regular file of that name is replaced; anything else there is left alone. Entries written
// stay when a later one fails.
int ExtractPack(const std::string& pack, const std::string& folder, FILE* messages);

// Packs the files in order into the pack out, each compressed when that makes it smaller, or all
// stored with store. out is replaced only by a whole pack; on failure it keeps what it held.
int CreatePack(const std::string& out, const std::vector<std::string>& files, bool store,
               FILE* messages);
