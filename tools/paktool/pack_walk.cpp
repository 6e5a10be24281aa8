// paktool's walk through a pack, entry by entry (see pack_walk.h).
#include "tools/paktool/pack_walk.h"

#include <cstring>

#include "pack/pack_reader.h"
#include "pack/unpack.h"

namespace {

// Copies because p may be unaligned, as the checksum at offset 6 of a block is; the bytes are
// taken in the machine's own order.
uint32_t Word(const uint8_t* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// Puts the content of the entry whose stored bytes these are into entry, or its problem.
void Decode(PackEntry& entry, std::vector<uint8_t>& stored) {
    // The swap hands over the bytes without copying; stored is used up by this call and must not
    // be read afterwards.
    if (!entry.compressed) {
        entry.content.swap(stored);
        return;
    }
    if (stored.size() < BlockHeaderSize || stored[0] != 'Q' || stored[1] != 'Z') {
        entry.problem = "not a compressed block";
        return;
    }
    // A block starts with 'Q', 'Z', then its unpacked size at offset 2 and its checksum at offset
    // 6.
    const uint32_t size = Word(&stored[2]);
    const uint32_t checksum = Word(&stored[6]);
    // Zero stands for no checksum; such a block is judged by its decoded length alone.
    entry.hasChecksum = checksum != 0;
    // Both headers must agree before anything is allocated. NextPackEntry has already held
    // entry.unpacked to MaxEntrySize.
    if (size != entry.unpacked) {
        entry.problem = "block size " + std::to_string(size) + " differs from entry size " +
                        std::to_string(entry.unpacked);
        return;
    }
    // The checksum is tested here rather than by the decoder, to tell a block that does not
    // decode from one that decodes to the wrong bytes.
    std::memset(&stored[6], 0, 4);
    entry.content.resize(entry.unpacked);
    const uint32_t written = UnpackBlock(stored.data(), uint32_t(stored.size()),
                                         entry.content.data(), entry.unpacked);
    // The length comes first: comparing checksums means something only when the whole content was
    // written.
    if (written != entry.unpacked)
        entry.problem = "damaged block";
    else if (entry.hasChecksum && BlockChecksum(entry.content.data(), entry.unpacked) != checksum)
        entry.problem = "checksum does not hold";
    // Drops what was partly or wrongly decoded, so an entry with a problem never carries content.
    if (!entry.problem.empty()) entry.content.clear();
}

// The index is passed in because a broken header belongs to an entry that walk.entries does not
// count yet.
WalkStep Stop(const PackWalk& walk, uint32_t index, const std::string& why, FILE* messages) {
    std::fprintf(messages, "paktool: %s: entry %u: %s\n", walk.input.path.c_str(), index,
                 why.c_str());
    return WalkStep::Stopped;
}

std::string CutShort(uint64_t got, uint32_t stored) {
    return "stored bytes cut short by the end of the file (" + std::to_string(got) + " of " +
           std::to_string(stored) + ")";
}

}  // namespace

bool OpenPackWalk(PackWalk& walk, const std::string& path, FILE* messages) {
    // Must come before the reset, which would otherwise lose an open descriptor. The reset also
    // zeroes the totals that the limits are tested against.
    ClosePackWalk(walk);
    walk = PackWalk{};
    return OpenInput(walk.input, path, MaxPackBytes, "a pack", messages);
}

// Each entry is an 8-byte header, its unpacked and stored sizes, followed by the stored bytes.
// Every return of Entry leaves the input at the next header, so a damaged entry does not end the
// walk; after Stopped the position is no longer an entry boundary to go on from.
WalkStep NextPackEntry(PackWalk& walk, PackEntry& entry, FILE* messages) {
    entry = PackEntry{};
    const uint32_t index = walk.entries + 1;
    std::vector<uint8_t> header;
    bool failed = false;
    const uint64_t got = ReadInput(walk.input, 8, header, failed, messages);
    if (failed) return WalkStep::Stopped;
    // No bytes at all is a proper end, while 1 to 7 bytes are a broken header.
    if (got == 0) return WalkStep::End;
    if (got < 8) return Stop(walk, index, "header cut short by the end of the file", messages);
    // Tested after the end, so a pack of exactly 1024 entries ends normally and only a header for
    // number 1025 stops the walk.
    if (index > MaxPackEntries)
        return Stop(walk, index,
                    "more than " + std::to_string(MaxPackEntries) +
                        " entries, the most that a pack may hold; the rest is not read",
                    messages);
    walk.entries = index;
    entry.index = index;
    entry.unpacked = Word(&header[0]);
    entry.stored = Word(&header[4]);
    // No flag marks compression; differing sizes do. An entry with equal sizes is taken as plain
    // bytes, even if they begin with 'Q' and 'Z'.
    entry.compressed = entry.unpacked != entry.stored;

    if (entry.unpacked > MaxEntrySize || entry.stored > MaxEntrySize) {
        // Damage, not something to make room for; the entries behind it are still on their
        // boundaries.
        entry.problem = std::to_string(entry.unpacked) + " bytes (" + std::to_string(entry.stored) +
                        " stored), more than the " + SizeText(MaxEntrySize) +
                        " that an entry may hold";
        // Passed over in small pieces, never held whole, and its unpacked size is not added to the
        // total.
        const uint64_t skipped = SkipInput(walk.input, entry.stored, failed, messages);
        if (failed) return WalkStep::Stopped;
        if (skipped < entry.stored) return Stop(walk, index, CutShort(skipped, entry.stored), messages);
        return WalkStep::Entry;
    }
    // Tested before the content is allocated. The sum is 64-bit, so it cannot wrap as two 32-bit
    // sizes could.
    if (walk.unpacked + entry.unpacked > MaxPackBytes)
        return Stop(walk, index,
                    "the entries unpack to more than " + SizeText(MaxPackBytes) +
                        ", the most that a pack may hold; the rest is not read",
                    messages);
    walk.unpacked += entry.unpacked;

    std::vector<uint8_t> stored;
    const uint64_t read = ReadInput(walk.input, entry.stored, stored, failed, messages);
    if (failed) return WalkStep::Stopped;
    // A short read means the file ended inside the entry, so no boundary follows and the walk
    // stops instead of reporting a damaged entry.
    if (read < entry.stored) return Stop(walk, index, CutShort(read, entry.stored), messages);
    Decode(entry, stored);
    return WalkStep::Entry;
}

// Closes only the input; the counts stay readable until the walk is opened again.
void ClosePackWalk(PackWalk& walk) { CloseInput(walk.input); }
