// The files named on the runner's command line, which it reads and writes: no output may be an
// input or another output, or the run would destroy what it reads or write two things into one.
#pragma once

#include <string>
#include <vector>

struct NamedFile {
    std::string what;  // how the line names it: "--audio", "the pack"
    std::string path;
    bool written;      // an output (or both: the record)
};

// The first two of files that are one, one of them written, as a line without the program's
// name ("--audio p.pak and --pack p.pak name the same file ..."); empty when there are none.
// Files that exist are one when they share device and inode; an output not made yet is one
// with another output not made yet where both paths lead to one place. Devices such as
// /dev/null take any number of outputs.
std::string SameFileClash(const std::vector<NamedFile>& files);
