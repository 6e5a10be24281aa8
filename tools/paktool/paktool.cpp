// paktool: lists, extracts, verifies and creates data packs, so that the game's art and sounds
// can be replaced. Entry names come from their position alone; nothing is ever written outside
// the folder given to extract.
//
// Exit status: 0 on success, 1 for a bad or damaged pack (or a file that cannot be read or
// written), 2 for wrong usage.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "pack/pack_writer.h"
#include "pack/unpack.h"

namespace {

constexpr int ExitOk = 0;
constexpr int ExitBadPack = 1;
constexpr int ExitUsage = 2;

const char Usage[] =
    "usage: paktool list PACK\n"
    "       paktool extract PACK DIR\n"
    "       paktool create [--store] OUT FILE...\n"
    "       paktool verify PACK\n"
    "\n"
    "list     one line per entry: index, unpacked and stored size, stored or compressed,\n"
    "         what it holds, and whether its checksum holds\n"
    "extract  writes the entries into DIR as NN.bmp, NN.wav or NN.bin, NN from 01\n"
    "create   packs the files in the order given, each compressed when that makes it\n"
    "         smaller; --store stores them all as they are\n"
    "verify   checks that every entry reads, decodes and matches its checksum\n"
    "\n"
    "exit status: 0 success, 1 bad or damaged pack, 2 wrong usage\n";

uint32_t Word(const uint8_t* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}
uint16_t Half(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        std::fprintf(stderr, "paktool: %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    bytes.clear();
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    if (!ok) std::fprintf(stderr, "paktool: %s: read error\n", path.c_str());
    return ok;
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "paktool: %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fclose(file) == 0 && ok;
    if (!ok) std::fprintf(stderr, "paktool: %s: write error\n", path.c_str());
    return ok;
}

// One entry of a pack as found in its bytes.
struct Entry {
    uint32_t index;     // from 1
    uint32_t unpacked;
    uint32_t stored;
    const uint8_t* bytes;  // the stored bytes
    bool compressed;
};

// Splits a pack into its entries; false (with a message naming the entry) when a header or the
// stored bytes are cut short by the end of the file.
bool SplitPack(const std::string& path, const std::vector<uint8_t>& pack,
               std::vector<Entry>& entries) {
    size_t offset = 0;
    for (uint32_t index = 1; offset < pack.size(); ++index) {
        if (pack.size() - offset < 8) {
            std::fprintf(stderr, "paktool: %s: entry %u: header cut short by the end of the file\n",
                         path.c_str(), index);
            return false;
        }
        Entry entry{index, Word(&pack[offset]), Word(&pack[offset + 4]), nullptr, false};
        offset += 8;
        if (pack.size() - offset < entry.stored) {
            std::fprintf(stderr,
                         "paktool: %s: entry %u: stored bytes cut short by the end of the file "
                         "(%u of %u)\n",
                         path.c_str(), index, uint32_t(pack.size() - offset), entry.stored);
            return false;
        }
        entry.bytes = pack.data() + offset;
        entry.compressed = entry.unpacked != entry.stored;
        offset += entry.stored;
        entries.push_back(entry);
    }
    return true;
}

// The content of an entry; for a compressed one, what its block decodes to. The message says
// what is wrong, empty when nothing is.
struct Content {
    std::vector<uint8_t> bytes;
    std::string problem;
    bool hasChecksum = false;
};

Content Decode(const Entry& entry) {
    Content content;
    if (!entry.compressed) {
        content.bytes.assign(entry.bytes, entry.bytes + entry.stored);
        return content;
    }
    if (entry.stored < BlockHeaderSize || entry.bytes[0] != 'Q' || entry.bytes[1] != 'Z') {
        content.problem = "not a compressed block";
        return content;
    }
    const uint32_t size = Word(entry.bytes + 2);
    content.hasChecksum = Word(entry.bytes + 6) != 0;
    if (size != entry.unpacked) {
        content.problem = "block size " + std::to_string(size) + " differs from entry size " +
                          std::to_string(entry.unpacked);
        return content;
    }
    content.bytes.assign(entry.unpacked, 0);
    const uint32_t written =
        UnpackBlock(entry.bytes, entry.stored, content.bytes.data(), entry.unpacked);
    if (written == entry.unpacked) return content;
    // Tell a checksum that fails from a block that does not decode.
    std::vector<uint8_t> scratch(entry.unpacked);
    std::vector<uint8_t> unchecked(entry.bytes, entry.bytes + entry.stored);
    std::memset(unchecked.data() + 6, 0, 4);
    const uint32_t plain =
        UnpackBlock(unchecked.data(), entry.stored, scratch.data(), entry.unpacked);
    if (content.hasChecksum && plain == entry.unpacked)
        content.problem = "checksum does not hold";
    else
        content.problem = "damaged block";
    return content;
}

// What an entry holds, judged from its first bytes.
std::string Describe(const std::vector<uint8_t>& b) {
    if (b.size() >= 30 && b[0] == 'B' && b[1] == 'M') {
        int32_t width = static_cast<int32_t>(Word(&b[18]));
        int32_t height = static_cast<int32_t>(Word(&b[22]));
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

bool LoadPack(const std::string& path, std::vector<uint8_t>& pack, std::vector<Entry>& entries) {
    return ReadWholeFile(path, pack) && SplitPack(path, pack, entries);
}

int List(const std::string& path) {
    std::vector<uint8_t> pack;
    std::vector<Entry> entries;
    if (!ReadWholeFile(path, pack)) return ExitBadPack;
    const bool whole = SplitPack(path, pack, entries);
    std::printf("%5s %10s %10s  %-10s  %-28s  %s\n", "entry", "unpacked", "stored", "kind",
                "content", "checksum");
    int status = whole ? ExitOk : ExitBadPack;
    for (const Entry& entry : entries) {
        const Content content = Decode(entry);
        std::string check = !entry.compressed     ? "-"
                            : !content.problem.empty() ? content.problem
                            : content.hasChecksum ? "holds"
                                                  : "none";
        std::string what = content.problem.empty() ? Describe(content.bytes) : "?";
        // Pad by characters, not bytes: the size sign is two bytes of UTF-8.
        size_t shown = 0;
        for (unsigned char c : what) shown += (c & 0xC0) != 0x80;
        if (shown < 28) what.append(28 - shown, ' ');
        std::printf("%5u %10u %10u  %-10s  %s  %s\n", entry.index, entry.unpacked, entry.stored,
                    entry.compressed ? "compressed" : "stored", what.c_str(), check.c_str());
        if (!content.problem.empty()) {
            std::fprintf(stderr, "paktool: %s: entry %u: %s\n", path.c_str(), entry.index,
                         content.problem.c_str());
            status = ExitBadPack;
        }
    }
    return status;
}

int Verify(const std::string& path) {
    std::vector<uint8_t> pack;
    std::vector<Entry> entries;
    if (!LoadPack(path, pack, entries)) return ExitBadPack;
    int status = ExitOk;
    for (const Entry& entry : entries) {
        const Content content = Decode(entry);
        if (!content.problem.empty()) {
            std::fprintf(stderr, "paktool: %s: entry %u: %s\n", path.c_str(), entry.index,
                         content.problem.c_str());
            status = ExitBadPack;
        }
    }
    if (status == ExitOk) std::printf("%s: %zu entries, all sound\n", path.c_str(), entries.size());
    return status;
}

int Extract(const std::string& path, const std::string& folder) {
    std::vector<uint8_t> pack;
    std::vector<Entry> entries;
    if (!LoadPack(path, pack, entries)) return ExitBadPack;
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "paktool: %s: %s\n", folder.c_str(), std::strerror(errno));
        return ExitBadPack;
    }
    int status = ExitOk;
    for (const Entry& entry : entries) {
        const Content content = Decode(entry);
        if (!content.problem.empty()) {
            std::fprintf(stderr, "paktool: %s: entry %u: %s; not extracted\n", path.c_str(),
                         entry.index, content.problem.c_str());
            status = ExitBadPack;
            continue;
        }
        char name[32];
        std::snprintf(name, sizeof name, "%02u.%s", entry.index, Extension(content.bytes));
        if (!WriteWholeFile(folder + "/" + name, content.bytes)) status = ExitBadPack;
    }
    return status;
}

int Create(const std::string& out, const std::vector<std::string>& files, bool store) {
    std::vector<std::vector<uint8_t>> entries(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        if (!ReadWholeFile(files[i], entries[i])) return ExitBadPack;
        if (entries[i].size() > 0xFFFFFFF0u) {
            std::fprintf(stderr, "paktool: %s: too big for a pack entry\n", files[i].c_str());
            return ExitBadPack;
        }
    }
    if (!WriteWholeFile(out, BuildPack(entries, store))) {
        std::remove(out.c_str());
        return ExitBadPack;
    }
    return ExitOk;
}

int Misused(const char* why) {
    std::fprintf(stderr, "paktool: %s\n%s", why, Usage);
    return ExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& arg : args)
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            return ExitOk;
        }
    if (args.empty()) return Misused("no command");
    const std::string command = args[0];
    args.erase(args.begin());
    if (command == "list" && args.size() == 1) return List(args[0]);
    if (command == "verify" && args.size() == 1) return Verify(args[0]);
    if (command == "extract" && args.size() == 2) return Extract(args[0], args[1]);
    if (command == "create") {
        bool store = false;
        std::vector<std::string> rest;
        for (const std::string& arg : args) {
            if (arg == "--store")
                store = true;
            else if (arg.size() > 1 && arg[0] == '-')
                return Misused(("unknown option " + arg).c_str());
            else
                rest.push_back(arg);
        }
        if (rest.size() < 2) return Misused("create needs OUT and at least one FILE");
        return Create(rest[0], std::vector<std::string>(rest.begin() + 1, rest.end()), store);
    }
    if (command == "list" || command == "verify" || command == "extract")
        return Misused(("wrong arguments for " + command).c_str());
    return Misused(("unknown command " + command).c_str());
}
