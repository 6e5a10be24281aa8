// The files that paktool writes: always under a plain name inside a folder opened once, never
// through a symbolic link. The bytes go to a new file beside the name, created exclusively; only
// when all of them are written and flushed to the disk is it renamed over the name, so that the
// name holds either what it held before or the whole new file, whatever goes wrong on the way.
//
// What is at the name is looked at first: nothing, or a regular file that we may write, is
// replaced (keeping its permissions); a symbolic link, a folder, any other kind of file, or a
// file we may not write, is left as it is and nothing is written. Every failure is reported on
// the message stream as one line naming the file and the reason.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct OutputFile {
    int folder = -1;        // borrowed from the caller
    std::string name;       // inside the folder
    std::string shown;      // the file as the messages name it
    std::string temporary;  // the new file beside the name, while it is written
    int descriptor = -1;
};

// Opens the folder at path to write files into; -1, with a message, when that cannot be done.
int OpenFolder(const std::string& path, FILE* messages);

// Starts to write the file name inside folder. false, with a message, when the name holds
// something that is not replaced or the new file cannot be made.
bool BeginOutput(OutputFile& output, int folder, const std::string& name, const std::string& shown,
                 FILE* messages);

// Appends bytes to the new file. false, with a message, when the write fails; the new file is
// removed then and the name keeps what it held.
bool WriteOutput(OutputFile& output, const uint8_t* bytes, size_t size, FILE* messages);

// Flushes the new file to the disk, closes it and renames it over the name. false, with a
// message, when any of that fails; the new file is removed then.
bool FinishOutput(OutputFile& output, FILE* messages);

// Removes the new file; the name keeps what it held. Harmless when nothing is being written.
void AbandonOutput(OutputFile& output);
