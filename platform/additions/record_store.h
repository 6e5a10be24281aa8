// Where the record (platform/record.h) is kept: a file of the user's on the desktop
// (platform/additions/record_file.cpp, with the play and headless backends), the browser's local
// storage on the web (platform/web/record_storage.cpp). The record names its place by a path;
// what the path means is the store's.
#pragma once

#include <cstddef>
#include <string>

// A record larger than this is damaged.
constexpr size_t LargestRecord = 4096;

// The whole record at path; false with an errno value in *reason (ENOENT: nothing kept there,
// EFBIG: larger than LargestRecord).
bool ReadRecordText(const std::string& path, std::string* text, int* reason);

// Keeps text as the record at path, replacing what was there whole or not at all; false with
// an errno value in *reason.
bool WriteRecordText(const std::string& path, const std::string& text, int* reason);
