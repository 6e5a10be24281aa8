// Where the programs look for the data pack "shooter.pak": the working folder, the program's
// own folder, then the installed data folder (found from the program's place in an installed
// tree, so that the tree can move, and under the prefix the build was made for). The first
// folder whose shooter.pak can be read as a pack wins; anything else under the name (a folder,
// a FIFO, a link to nothing, an empty or unreadable file) is passed over with a line, so that
// it cannot hide a good pack further along.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr char PackFileName[] = "shooter.pak";

// The folders searched, in order, without repeats; the working folder as ".".
std::vector<std::string> PackFolders();

// Why path cannot be read as a pack ("a folder", "empty", the system's reason); empty when it
// can: a regular file with something in it that opens for reading. Never waits, not even on a
// FIFO.
std::string WhyNotAPack(const std::string& path);

// The pack's path in the first folder that holds a usable one ("shooter.pak" for the working
// folder); empty when none does. Each candidate passed over gets one line on standard error,
// after program, naming it and why.
std::string FindPack(const char* program, const std::vector<std::string>& folders);

// Whether the pack named on the command line can be read; when not, one line on standard error
// naming it and why.
bool NamedPackUsable(const char* program, const char* path);

// One line on standard error: no pack, and the folders searched.
void ReportPackNotFound(const char* program, const std::vector<std::string>& folders);

// One line on standard error naming the pack's entries (1 = the first) that failed their check.
void ReportDamagedEntries(const char* packPath, const std::vector<int32_t>& entries);
