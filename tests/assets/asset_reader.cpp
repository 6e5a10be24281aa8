// A small reader of the pack, BMP and WAVE files (see asset_reader.h).
#include "tests/assets/asset_reader.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "pack/unpack.h"

namespace {

// Neither reader checks bounds: the caller makes sure that at + 1, or at + 3 for U32, lies inside
// b.
uint32_t U16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (uint32_t{b[at + 1]} << 8); }
uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return U16(b, at) | (U16(b, at + 2) << 16); }

}  // namespace

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened gives the same empty result as an empty file.
    if (!file) return bytes;
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(file);
    return bytes;
}

// Walks the pack entry by entry: an 8-byte header with the unpacked and the stored size, then the
// stored bytes. Compressed entries are unpacked here, so bytes holds the content either way.
// complete turns true only when the walk ends exactly at the end of the data, which also holds for
// an empty file, so the entry count needs its own check.
std::vector<PackEntry> ReadPack(const std::string& path, bool* complete) {
    std::vector<uint8_t> pack = ReadFile(path);
    std::vector<PackEntry> entries;
    *complete = false;
    size_t at = 0;
    while (at < pack.size()) {
        if (pack.size() - at < 8) {
            // ADD_FAILURE marks the test as failed but does not leave the function, hence the
            // explicit return with complete still false.
            ADD_FAILURE() << path << ": header of entry " << entries.size() + 1 << " cut short";
            return entries;
        }
        PackEntry entry;
        entry.unpackedSize = U32(pack, at);
        entry.storedSize = U32(pack, at + 4);
        at += 8;
        // at never passes pack.size(), so the subtraction cannot wrap, however large the stored
        // size is.
        if (pack.size() - at < entry.storedSize) {
            ADD_FAILURE() << path << ": entry " << entries.size() + 1 << " cut short";
            return entries;
        }
        // Equal sizes mean the entry was stored as it is; any difference means it is compressed.
        if (entry.unpackedSize == entry.storedSize) {
            entry.bytes.assign(pack.begin() + static_cast<std::ptrdiff_t>(at),
                               pack.begin() + static_cast<std::ptrdiff_t>(at + entry.storedSize));
        } else {
            entry.bytes.resize(entry.unpackedSize);
            if (UnpackBlock(pack.data() + at, entry.storedSize, entry.bytes.data(),
                            entry.unpackedSize) != entry.unpackedSize) {
                ADD_FAILURE() << path << ": entry " << entries.size() + 1 << " does not unpack";
                return entries;
            }
        }
        at += entry.storedSize;
        entries.push_back(std::move(entry));
    }
    *complete = true;
    return entries;
}

// Checks the headers, makes a black picture of the full size, then fills it from RLE8 codes or
// from plain rows. A failure found later leaves the picture partly filled, so its pixels count
// only when the result is true.
bool DecodeBmp(const std::vector<uint8_t>& file, Picture* picture, std::string* error) {
    auto fail = [&](const char* why) {
        *error = why;
        return false;
    };
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') return fail("not a BMP");
    uint32_t offset = U32(file, 10), infoSize = U32(file, 14);
    int32_t width = static_cast<int32_t>(U32(file, 18)), height = static_cast<int32_t>(U32(file, 22));
    int bits = static_cast<int>(U16(file, 28));
    uint32_t compression = U32(file, 30);
    // A negative height, which marks a BMP stored top row first, is refused too, so the row flip
    // below holds for every accepted file. The limit keeps the pixel store to 48 MiB.
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return fail("odd size");
    size_t paletteAt = 14 + infoSize;
    picture->width = width;
    picture->height = height;
    picture->bits = bits;
    picture->compression = compression;
    // Black from the start, because an RLE8 row may end early and leave pixels unwritten.
    picture->rgb.assign(static_cast<size_t>(width) * height * 3, 0);
    // Writes one palette colour. File rows run from the bottom up, so in a picture 600 high row 0
    // lands on y 599. The caller must have checked x and row.
    auto colour = [&](uint32_t index, int x, int row) {
        size_t at = paletteAt + 4 * static_cast<size_t>(index);
        uint8_t* p = &picture->rgb[(static_cast<size_t>(height - 1 - row) * width + x) * 3];
        // The palette ends at the latest where the pixels begin. With a 40-byte info header and
        // pixels at 118 there is room for 16 entries: index 15 starts at 114 and fits, index 16
        // starts at 118 and fails.
        if (at + 3 > offset) return false;  // index past the palette
        p[0] = file[at + 2];
        p[1] = file[at + 1];
        p[2] = file[at];
        return true;
    };
    if (bits == 8 && compression == 1) {
        size_t at = offset;
        int x = 0, row = 0;
        while (true) {
            // Each step needs a pair of bytes: a count above 0 repeats the code as an index, while
            // a count of 0 makes the code a command or the length of a literal run.
            if (at + 2 > file.size()) return fail("RLE8 data runs out");
            uint8_t count = file[at], code = file[at + 1];
            at += 2;
            if (count > 0) {
                if (x + count > width || row >= height) return fail("RLE8 run past the row");
                for (int i = 0; i < count; ++i)
                    if (!colour(code, x++, row)) return fail("RLE8 index past the palette");
            } else if (code == 0) {
                // Only this command moves to the next row; a full row does not wrap by itself, and
                // a run that would spill over is refused.
                x = 0;
                ++row;
            } else if (code == 1) {
                break;
            } else if (code == 2) {
                return fail("RLE8 delta not expected");
            } else {
                if (at + code > file.size() || x + code > width || row >= height) return fail("RLE8 absolute run too long");
                for (int i = 0; i < code; ++i)
                    if (!colour(file[at + i], x++, row)) return fail("RLE8 index past the palette");
                // Literal runs are padded to an even length, so 5 indices take 6 bytes.
                at += code + (code % 2);
            }
        }
        return true;
    }
    if (compression != 0) return fail("unexpected compression");
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 15 bytes and take 16.
    size_t rowBytes = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    // This one check covers the pixel reads of all the bit counts handled below.
    if (offset + rowBytes * height > file.size()) return fail("pixel rows run out");
    for (int row = 0; row < height; ++row) {
        size_t base = offset + rowBytes * row;
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &picture->rgb[(static_cast<size_t>(height - 1 - row) * width + x) * 3];
            switch (bits) {
            case 24:
                // The file stores blue, green, red; the picture wants red first.
                p[0] = file[base + 3 * x + 2];
                p[1] = file[base + 3 * x + 1];
                p[2] = file[base + 3 * x];
                break;
            case 16: {
                uint32_t v = U16(file, base + 2 * x);
                // The shift leaves the low three bits 0, so a full channel of 31 shows as 248, not
                // 255.
                p[0] = static_cast<uint8_t>(((v >> 10) & 31) << 3);
                p[1] = static_cast<uint8_t>(((v >> 5) & 31) << 3);
                p[2] = static_cast<uint8_t>((v & 31) << 3);
                break;
            }
            case 8:
                if (!colour(file[base + x], x, row)) return fail("index past the palette");
                break;
            case 4: {
                // Two pixels share a byte, the left one in the high half.
                uint8_t byte = file[base + x / 2];
                if (!colour(x % 2 == 0 ? byte >> 4 : byte & 15, x, row)) return fail("index past the palette");
                break;
            }
            default:
                return fail("unexpected bit count");
            }
        }
    }
    return true;
}

// Reads the format fields, then walks the chunks up to "data" and turns its samples into
// fractions. Samples and chunk ids are appended, so the caller passes an empty Sound.
bool DecodeWav(const std::vector<uint8_t>& file, Sound* sound, std::string* error) {
    auto fail = [&](const char* why) {
        *error = why;
        return false;
    };
    auto id = [&](size_t at) { return std::string(file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at + 4)); };
    if (file.size() < 20 || id(0) != "RIFF" || id(12) != "fmt ") return fail("not RIFF with fmt first");
    uint32_t riffEnd = U32(file, 4) + 8;
    // Stricter than ParseWave, which cuts a too large RIFF size down to the image instead of
    // refusing it.
    if (riffEnd > file.size()) return fail("RIFF size past the file");
    uint32_t formatSize = U32(file, 16);
    if (formatSize < 16 || 20 + formatSize > riffEnd) return fail("short format chunk");
    sound->formatTag = static_cast<int>(U16(file, 20));
    sound->channels = static_cast<int>(U16(file, 22));
    sound->rate = static_cast<int>(U32(file, 24));
    sound->bytesPerSecond = U32(file, 28);
    sound->blockAlign = static_cast<int>(U16(file, 32));
    sound->bits = static_cast<int>(U16(file, 34));
    size_t at = 20 + formatSize;
    while (true) {
        if (at + 8 > riffEnd) return fail("no data chunk");
        uint32_t size = U32(file, at + 4);
        if (id(at) == "data") {
            if (at + 8 + size > riffEnd) return fail("data past the RIFF end");
            int bytes = sound->bits / 8;
            if (bytes != 1 && bytes != 2) return fail("unexpected sample size");
            // A last byte that makes no whole sample is left out: 5 bytes of 16-bit data give two
            // samples. 16-bit samples are signed, while 8-bit ones are centred on 128, so 0
            // becomes -1 and 128 becomes 0.
            for (size_t i = at + 8; i + bytes <= at + 8 + size; i += bytes)
                sound->samples.push_back(bytes == 2 ? static_cast<int16_t>(U16(file, i)) / 32768.0 : (file[i] - 128) / 128.0);
            return true;
        }
        sound->chunksBeforeData.push_back(id(at));
        // The size is used as stored, as in ParseWave: a chunk of 5 bytes moves on by 13.
        at += 8 + size;
    }
}
