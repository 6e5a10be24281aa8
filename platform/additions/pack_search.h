// Where the programs look for the data pack "shooter.pak": the working folder, the program's
// own folder, then the installed data folder (found from the program's place in an installed
// tree, so that the tree can move, and under the prefix the build was made for). The first
// folder that holds anything under the name wins; what stands there is the pack, even when it
// reads as none (a folder, a FIFO).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr char PackFileName[] = "shooter.pak";

// The folders searched, in order, without repeats; the working folder as ".".
std::vector<std::string> PackFolders();

// The pack's path in the first folder that holds one ("shooter.pak" for the working folder);
// empty when none does.
std::string FindPack(const std::vector<std::string>& folders);

// One line on standard error: no pack, and the folders searched.
void ReportPackNotFound(const char* program, const std::vector<std::string>& folders);

// One line on standard error naming the pack's entries (1 = the first) that failed their check.
void ReportDamagedEntries(const char* packPath, const std::vector<int32_t>& entries);
