// Puts the entries into a data pack (see pack_output.h).
#include "tools/make_assets/pack_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "pack/pack_writer.h"

namespace {

bool Failed(const std::string& path, int reason) {
    std::fprintf(stderr, "make-assets: cannot write %s: %s\n", path.c_str(), std::strerror(reason));
    return false;
}

}  // namespace

std::vector<uint8_t> PackBytes(const std::vector<std::vector<uint8_t>>& entries) {
    return BuildPack(entries, false);
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::error_code ignored;
    std::filesystem::file_status status = std::filesystem::status(path, ignored);
    if (std::filesystem::is_directory(status)) return Failed(path, EISDIR);
    // Written aside and renamed into place, so that a failed run leaves no half file behind
    // that a build would take for finished. A device or a pipe is written as it stands: a
    // rename would put a plain file in the place of the node.
    bool aside = !std::filesystem::exists(status) || std::filesystem::is_regular_file(status);
    std::string target = aside ? path + ".part" : path;
    std::FILE* file = std::fopen(target.c_str(), "wb");
    if (!file) return Failed(path, errno);
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    int reason = errno;
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        reason = errno;
    }
    if (ok && aside && std::rename(target.c_str(), path.c_str()) != 0) {
        ok = false;
        reason = errno;
    }
    if (ok) return true;
    if (aside) std::remove(target.c_str());
    return Failed(path, reason);
}
