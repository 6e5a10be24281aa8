// The one way the programs write a file of the user's (the record, paktool's and make-assets'
// outputs): always under a plain name inside a folder opened once, never through a symbolic
// link. The bytes go to a new file beside the name, created exclusively under a name of its
// own; only when all of them are written and flushed to the disk is it renamed over the name,
// and the folder synced, so that the name holds either what it held before or the whole new
// file, whatever goes wrong on the way (a crash, a full disk, a kill).
//
// What is at the name is looked at first: nothing, or a regular file that we may write, is
// replaced (keeping its permissions); a symbolic link, a folder, any other kind of file, or a
// file we may not write, is left as it is and nothing is written. A failure leaves its reason
// in the OutputFile, for the caller's one line naming the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct OutputFile {
    int folder = -1;        // borrowed from the caller
    std::string name;       // inside the folder
    std::string temporary;  // the new file beside the name, while it is written
    int descriptor = -1;
    std::string error;      // why the last call failed
};

// Opens the folder at path to write files into; -1 when that cannot be done, with the errno
// value in errno.
int OpenOutputFolder(const std::string& path);

// Starts to write the file name inside folder. false when the name holds something that is
// not replaced or the new file cannot be made.
bool BeginOutput(OutputFile& output, int folder, const std::string& name);

// Appends bytes to the new file. false when the write fails; the new file is removed then and
// the name keeps what it held.
bool WriteOutput(OutputFile& output, const uint8_t* bytes, size_t size);

// Flushes the new file to the disk, closes it, renames it over the name and syncs the folder.
// false when any of that fails before the rename; the new file is removed then.
bool FinishOutput(OutputFile& output);

// Removes the new file; the name keeps what it held. Harmless when nothing is being written.
void AbandonOutput(OutputFile& output);

// Opens the folder that holds path (which must exist) and names the file inside it; -1, with
// the reason in *error, when that cannot be done or path names no file.
int OpenFolderOf(const std::string& path, std::string* name, std::string* error);

// The whole file at path (its folder must exist) in one go, as above; false with the reason
// in *error.
bool WriteWholeFile(const std::string& path, const uint8_t* bytes, size_t size,
                    std::string* error);
