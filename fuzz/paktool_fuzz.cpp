// Fuzz target: paktool's list, verify and extract over any file as a pack, their listings and
// messages silenced. Beyond the sanitizers, checks that the three agree on whether the pack is
// sound, that extract writes nothing beside its folder and only regular files of its own names
// in it (no temporary file left), and that no file descriptor is left open.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/paktool/verbs.h"

namespace fs = std::filesystem;

namespace {

std::string Root, PackPath, Folder;
FILE* Silence = nullptr;
int FirstFreeDescriptor = -1;

int NextDescriptor() {
    const int descriptor = open("/dev/null", O_RDONLY);
    if (descriptor >= 0) close(descriptor);
    return descriptor;
}

// NN.bmp, NN.wav or NN.bin, NN from 01: the only names extract may give.
bool OurName(const std::string& name) {
    const size_t dot = name.find('.');
    if (dot < 2 || dot == std::string::npos || name.size() - dot != 4) return false;
    for (size_t i = 0; i < dot; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    const std::string extension = name.substr(dot + 1);
    return extension == "bmp" || extension == "wav" || extension == "bin";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Memory-backed where there is such a folder: extract flushes every file it writes.
    std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    pattern += "/shooter-fuzz-paktool-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    Root = pattern;
    PackPath = Root + "/fuzz.pak";
    Folder = Root + "/out";
    Silence = std::fopen("/dev/null", "w");
    if (!Silence) std::abort();
    std::atexit([] { fs::remove_all(Root); });
    FirstFreeDescriptor = NextDescriptor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(PackPath.c_str(), "wb");
    if (!file) std::abort();
    if (size && std::fwrite(data, 1, size, file) != size) std::abort();
    if (std::fclose(file) != 0) std::abort();
    fs::remove_all(Folder);

    const int listed = ListPack(PackPath, Silence, Silence);
    const int verified = VerifyPack(PackPath, Silence, Silence);
    const int extracted = ExtractPack(PackPath, Folder, Silence);
    if (listed != verified || verified != extracted) __builtin_trap();

    for (const fs::directory_entry& entry : fs::directory_iterator(Root)) {
        const std::string name = entry.path().filename().string();
        if (name != "fuzz.pak" && name != "out") __builtin_trap();
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(Folder)) {
        struct stat status;
        if (lstat(entry.path().c_str(), &status) != 0 || !S_ISREG(status.st_mode)) __builtin_trap();
        if (!OurName(entry.path().filename().string())) __builtin_trap();
    }
    if (NextDescriptor() != FirstFreeDescriptor) __builtin_trap();
    return 0;
}
