// Puts the entries into a data pack (see pack_output.h).
#include "tools/make_assets/pack_output.h"

#include <cstdio>

#include "pack/pack_writer.h"

std::vector<uint8_t> PackBytes(const std::vector<std::vector<uint8_t>>& entries) {
    return BuildPack(entries, false);
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Written aside and renamed into place, so that a failed run leaves no half file behind
    // that a build would take for finished.
    std::string part = path + ".part";
    std::FILE* file = std::fopen(part.c_str(), "wb");
    bool ok = file != nullptr;
    if (ok && !bytes.empty()) ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file && std::fclose(file) != 0) ok = false;
    if (ok) ok = std::rename(part.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::remove(part.c_str());
        std::fprintf(stderr, "make-assets: cannot write %s\n", path.c_str());
    }
    return ok;
}
