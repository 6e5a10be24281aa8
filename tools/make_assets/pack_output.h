// Puts the entries into a data pack.
//
// A pack is a plain sequence of entries, each an 8-byte header (unpacked size, stored size;
// little-endian 32-bit) followed by the stored bytes: compressed by our packer when that makes
// the entry smaller, else as it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The pack's bytes for these entries, in order.
std::vector<uint8_t> PackBytes(const std::vector<std::vector<uint8_t>>& entries);

// Writes bytes to path, replacing a regular file there whole or not at all; a link, a folder,
// a device or a pipe there is left as it is (platform/additions/file_output.h). false, with
// "make-assets: cannot write PATH: REASON" on standard error, if that fails.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
