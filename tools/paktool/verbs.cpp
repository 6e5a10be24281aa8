// paktool's commands (see verbs.h). Packs are walked entry by entry; files are written aside
// and renamed into place.
#include "tools/paktool/verbs.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "pack/pack_reader.h"
#include "pack/pack_writer.h"
#include "platform/additions/file_output.h"
#include "tools/paktool/input_file.h"
#include "tools/paktool/pack_walk.h"

namespace {

// The file shown as the messages name it: one line with the reason when the output failed.
bool Said(bool ok, const OutputFile& output, const std::string& shown, FILE* messages) {
    if (!ok && !output.error.empty())
        std::fprintf(messages, "paktool: %s: %s\n", shown.c_str(), output.error.c_str());
    return ok;
}

// Opens the folder to write into; -1, with a message, when that cannot be done.
int OpenFolder(const std::string& path, FILE* messages) {
    const int folder = OpenOutputFolder(path);
    if (folder < 0) std::fprintf(messages, "paktool: %s: %s\n", path.c_str(), std::strerror(errno));
    return folder;
}

uint32_t Word(const uint8_t* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}
uint16_t Half(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// What an entry holds, judged from its first bytes.
std::string Describe(const std::vector<uint8_t>& b) {
    if (b.size() >= 30 && b[0] == 'B' && b[1] == 'M') {
        const int32_t width = static_cast<int32_t>(Word(&b[18]));
        // A negative height is a top-down picture; the widest one has no positive twin in 32 bits.
        int64_t height = static_cast<int32_t>(Word(&b[22]));
        if (height < 0) height = -height;
        std::string text = "BMP " + std::to_string(width) + "\u00d7" + std::to_string(height) +
                           " " + std::to_string(Half(&b[28])) + "-bit";
        if (b.size() >= 34 && Word(&b[30]) == 1) text += " RLE8";
        return text;
    }
    if (b.size() >= 12 && std::memcmp(&b[0], "RIFF", 4) == 0 && std::memcmp(&b[8], "WAVE", 4) == 0) {
        for (size_t at = 12; b.size() - at >= 8;) {
            const uint32_t length = Word(&b[at + 4]);
            if (std::memcmp(&b[at], "fmt ", 4) == 0 && length >= 16 && b.size() - at - 8 >= 16) {
                const uint8_t* f = &b[at + 8];
                return "WAVE " + std::to_string(Word(f + 4)) + " Hz " + std::to_string(Half(f + 2)) +
                       " ch " + std::to_string(Half(f + 14)) + "-bit";
            }
            const uint64_t next = uint64_t(at) + 8 + length + (length & 1);
            if (next > b.size()) break;
            at = static_cast<size_t>(next);
        }
        return "WAVE";
    }
    return "data";
}

const char* Extension(const std::vector<uint8_t>& b) {
    if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return "bmp";
    if (b.size() >= 12 && std::memcmp(&b[0], "RIFF", 4) == 0 && std::memcmp(&b[8], "WAVE", 4) == 0)
        return "wav";
    return "bin";
}

void Report(const std::string& pack, const PackEntry& entry, const char* after, FILE* messages) {
    std::fprintf(messages, "paktool: %s: entry %u: %s%s\n", pack.c_str(), entry.index,
                 entry.problem.c_str(), after);
}

// The folder that holds path, and the name of path in it.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
        return;
    }
    folder = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
}

int PackTooBig(const std::string& out, FILE* messages) {
    std::fprintf(messages, "paktool: %s: the files make more than %s, the most that a pack may hold\n",
                 out.c_str(), SizeText(MaxPackBytes).c_str());
    return ExitBadPack;
}

}  // namespace

int ListPack(const std::string& pack, FILE* out, FILE* messages) {
    PackWalk walk;
    if (!OpenPackWalk(walk, pack, messages)) return ExitBadPack;
    std::fprintf(out, "%5s %10s %10s  %-10s  %-28s  %s\n", "entry", "unpacked", "stored", "kind",
                 "content", "checksum");
    int status = ExitOk;
    PackEntry entry;
    WalkStep step;
    while ((step = NextPackEntry(walk, entry, messages)) == WalkStep::Entry) {
        const bool sound = entry.problem.empty();
        const std::string check = !sound              ? entry.problem
                                  : !entry.compressed ? "-"
                                  : entry.hasChecksum ? "holds"
                                                      : "none";
        std::string what = sound ? Describe(entry.content) : "?";
        // Pad by characters, not bytes: the size sign is two bytes of UTF-8.
        size_t shown = 0;
        for (unsigned char c : what) shown += (c & 0xC0) != 0x80;
        if (shown < 28) what.append(28 - shown, ' ');
        std::fprintf(out, "%5u %10u %10u  %-10s  %s  %s\n", entry.index, entry.unpacked,
                     entry.stored, entry.compressed ? "compressed" : "stored", what.c_str(),
                     check.c_str());
        if (!sound) {
            Report(pack, entry, "", messages);
            status = ExitBadPack;
        }
    }
    ClosePackWalk(walk);
    return step == WalkStep::Stopped ? ExitBadPack : status;
}

int VerifyPack(const std::string& pack, FILE* out, FILE* messages) {
    PackWalk walk;
    if (!OpenPackWalk(walk, pack, messages)) return ExitBadPack;
    int status = ExitOk;
    PackEntry entry;
    WalkStep step;
    while ((step = NextPackEntry(walk, entry, messages)) == WalkStep::Entry)
        if (!entry.problem.empty()) {
            Report(pack, entry, "", messages);
            status = ExitBadPack;
        }
    ClosePackWalk(walk);
    if (step == WalkStep::Stopped) return ExitBadPack;
    if (status == ExitOk) std::fprintf(out, "%s: %u entries, all sound\n", pack.c_str(), walk.entries);
    return status;
}

int ExtractPack(const std::string& pack, const std::string& folder, FILE* messages) {
    PackWalk walk;
    if (!OpenPackWalk(walk, pack, messages)) return ExitBadPack;
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        std::fprintf(messages, "paktool: %s: %s\n", folder.c_str(), std::strerror(errno));
        ClosePackWalk(walk);
        return ExitBadPack;
    }
    // Every file goes into this one folder, by a name of ours; nothing in the pack picks a path.
    const int into = OpenFolder(folder, messages);
    if (into < 0) {
        ClosePackWalk(walk);
        return ExitBadPack;
    }
    int status = ExitOk;
    PackEntry entry;
    WalkStep step;
    while ((step = NextPackEntry(walk, entry, messages)) == WalkStep::Entry) {
        if (!entry.problem.empty()) {
            Report(pack, entry, "; not extracted", messages);
            status = ExitBadPack;
            continue;
        }
        char name[32];
        std::snprintf(name, sizeof name, "%02u.%s", entry.index, Extension(entry.content));
        OutputFile output;
        const bool written =
            Said(BeginOutput(output, into, name) &&
                     WriteOutput(output, entry.content.data(), entry.content.size()) &&
                     FinishOutput(output),
                 output, folder + "/" + name, messages);
        if (!written) status = ExitBadPack;
    }
    close(into);
    ClosePackWalk(walk);
    return step == WalkStep::Stopped ? ExitBadPack : status;
}

int CreatePack(const std::string& out, const std::vector<std::string>& files, bool store,
               FILE* messages) {
    if (files.size() > MaxPackEntries) {
        std::fprintf(messages, "paktool: %s: %zu files, more than the %u entries that a pack may hold\n",
                     out.c_str(), files.size(), MaxPackEntries);
        return ExitBadPack;
    }
    // Every file is looked at before the first is packed, so that one that cannot be had is
    // refused at once rather than after minutes of packing. What a pack costs to read is bounded
    // by its sizes; each entry stored is no bigger than its file, with its 8-byte header.
    const uint64_t headers = 8 * uint64_t(files.size());
    uint64_t total = headers;
    for (const std::string& file : files) {
        uint64_t size = 0;
        if (!InputSize(file, MaxEntrySize, "an entry", size, messages)) return ExitBadPack;
        total += size;
    }
    if (total > MaxPackBytes) return PackTooBig(out, messages);

    std::string folderPath, name;
    SplitPath(out, folderPath, name);
    if (name.empty() || name == "." || name == "..") {
        std::fprintf(messages, "paktool: %s: %s\n", out.c_str(), std::strerror(EISDIR));
        return ExitBadPack;
    }
    const int folder = OpenFolder(folderPath, messages);
    if (folder < 0) return ExitBadPack;
    OutputFile output;
    bool ok = Said(BeginOutput(output, folder, name), output, out, messages);
    total = headers;
    std::vector<std::vector<uint8_t>> one(1);
    for (size_t i = 0; ok && i < files.size(); ++i) {
        ok = ReadWholeInput(files[i], MaxEntrySize, "an entry", one[0], messages);
        // A pipe or a device may deliver more than its size said.
        total += one[0].size();
        if (ok && total > MaxPackBytes) {
            PackTooBig(out, messages);
            ok = false;
        }
        // A pack of one entry is that entry's header and stored bytes.
        if (ok) {
            const std::vector<uint8_t> bytes = BuildPack(one, store);
            ok = Said(WriteOutput(output, bytes.data(), bytes.size()), output, out, messages);
        }
    }
    ok = ok && Said(FinishOutput(output), output, out, messages);
    AbandonOutput(output);
    close(folder);
    return ok ? ExitOk : ExitBadPack;
}
