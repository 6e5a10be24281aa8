// A command prefix under which a program is held to the modes of files and folders. Root writes
// into a read-only folder all the same; without the capabilities that allow it, it is held like
// anyone else. For tests of what a program does with a place it may not write.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

// " " for a user who is held anyway, the prefix for root, or empty when no such run can be made
// here (the caller skips its case). Tried once, on a read-only folder of its own.
inline const std::string& HeldToModes() {
    static const std::string prefix = [] {
        if (geteuid() != 0) return std::string(" ");
        const std::string dropping = "setpriv --bounding-set=-dac_override,-dac_read_search -- ";
        std::string pattern = ::testing::TempDir() + "held-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) return std::string();
        std::string folder = name.data();
        chmod(folder.c_str(), 0555);
        std::string command = dropping + "sh -c ': > \"" + folder + "/probe\"' 2>/dev/null";
        int status = std::system(command.c_str());
        chmod(folder.c_str(), 0755);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        return WIFEXITED(status) && WEXITSTATUS(status) != 0 ? dropping : std::string();
    }();
    return prefix;
}
