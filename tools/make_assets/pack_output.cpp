// Puts the entries into a data pack (see pack_output.h).
#include "tools/make_assets/pack_output.h"

#include <cstdio>

#include "pack/pack_writer.h"
#include "platform/additions/file_output.h"

std::vector<uint8_t> PackBytes(const std::vector<std::vector<uint8_t>>& entries) {
    return BuildPack(entries, false);
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Written aside and renamed into place, so that a failed run leaves no half file behind
    // that a build would take for finished.
    std::string error;
    if (WriteWholeFile(path, bytes.data(), bytes.size(), &error)) return true;
    std::fprintf(stderr, "make-assets: cannot write %s: %s\n", path.c_str(), error.c_str());
    return false;
}
